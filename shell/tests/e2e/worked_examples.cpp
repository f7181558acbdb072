/*
 * Turns JSON, from the table of worked examples or from the page, into flat lists of names and
 * texts that can be compared position by position. Both sources go through the same flattening,
 * and the page's outputs are picked in the order of the names given, so the two lists line up. An
 * unreadable or malformed table throws, while malformed text from the page is reported through the
 * error argument with an empty result.
 */
#include "worked_examples.h"

#include <json-glib/json-glib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "gtk/gobject_ptr.h"

namespace numora::e2e {
namespace {

const std::string kTestsDir = NUMORA_TESTS_DIR;

// Returns null and fills `error` on failure. The nodes reached through the parser belong to it, so
// callers keep it alive while they read them.
GObjectPtr<JsonParser> parse(const std::string& text, std::string& error) {
  GObjectPtr<JsonParser> parser(json_parser_new());
  GError* raw_error = nullptr;
  if (!json_parser_load_from_data(parser.get(), text.c_str(), -1, &raw_error)) {
    ErrorPtr owned(raw_error);
    error = owned ? owned->message : "not JSON";
    return nullptr;
  }
  return parser;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Appends the strings in `node`, a string or nested lists of strings, named after `name`.
void append_values(NamedValues& values, const std::string& name, JsonNode* node) {
  // A list named sums holding [["1","2"],"3"] gives sums[0][0] = 1, sums[0][1] = 2 and sums[1] =
  // 3. An empty list adds nothing.
  if (JSON_NODE_HOLDS_ARRAY(node)) {
    JsonArray* array = json_node_get_array(node);
    for (guint i = 0; i < json_array_get_length(array); ++i) {
      append_values(values, name + "[" + std::to_string(i) + "]", json_array_get_element(array, i));
    }
  } else if (JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == G_TYPE_STRING) {
    values.emplace_back(name, json_node_get_string(node));
  } else {
    values.emplace_back(name, "(not a text)");
  }
}

std::vector<std::string> member_names(JsonObject* object) {
  std::vector<std::string> names;
  // The list is the caller's to free but the names in it belong to the object, so they are copied
  // and only the list is released.
  GList* members = json_object_get_members(object);  // in the table's order
  for (GList* member = members; member != nullptr; member = member->next) {
    names.emplace_back(static_cast<const char*>(member->data));
  }
  g_list_free(members);
  return names;
}

}  // namespace

std::vector<WorkedExample> worked_examples(std::string_view group) {
  const std::string path = kTestsDir + "/cases/worked-examples.json";
  std::string error;
  GObjectPtr<JsonParser> parser = parse(read_file(path), error);
  if (!parser) throw std::runtime_error(path + ": " + error);
  JsonNode* root = json_parser_get_root(parser.get());
  JsonObject* table = JSON_NODE_HOLDS_OBJECT(root) ? json_node_get_object(root) : nullptr;
  const std::string name(group);
  // A missing group is an error, since an empty result would let a test loop over no examples and
  // pass.
  if (table == nullptr || !json_object_has_member(table, name.c_str())) {
    throw std::runtime_error(path + " has no group " + name);
  }
  JsonArray* rows = json_object_get_array_member(table, name.c_str());
  std::vector<WorkedExample> examples;
  for (guint i = 0; i < json_array_get_length(rows); ++i) {
    JsonObject* row = json_array_get_object_element(rows, i);
    WorkedExample& example = examples.emplace_back();
    example.index = i;
    JsonObject* fields = json_object_get_object_member(row, "fields");
    for (const std::string& id : member_names(fields)) {
      append_values(example.fields, id, json_object_get_member(fields, id.c_str()));
    }
    JsonObject* outputs = json_object_get_object_member(row, "outputs");
    // The plain names are kept beside the flattened values because one output may become several
    // entries, and named_outputs() looks outputs up by their plain names.
    example.output_names = member_names(outputs);
    for (const std::string& output : example.output_names) {
      append_values(example.outputs, output, json_object_get_member(outputs, output.c_str()));
    }
  }
  return examples;
}

NamedValues named_outputs(const std::string& json, const std::vector<std::string>& names,
                          std::string& error) {
  GObjectPtr<JsonParser> parser = parse(json, error);
  if (!parser) return {};
  JsonNode* root = json_parser_get_root(parser.get());
  if (root == nullptr || !JSON_NODE_HOLDS_OBJECT(root)) {
    error = "not an object of outputs: " + json;
    return {};
  }
  JsonObject* outputs = json_node_get_object(root);
  NamedValues values;
  // Goes by the names asked for, so other members of the object are ignored. A missing output
  // still takes one entry, which lets a comparison show it.
  for (const std::string& name : names) {
    JsonNode* node = json_object_get_member(outputs, name.c_str());
    if (node == nullptr) {
      values.emplace_back(name, "(no such output)");
    } else {
      append_values(values, name, node);
    }
  }
  return values;
}

std::string page_reader_script() { return read_file(kTestsDir + "/read-page.js"); }

}  // namespace numora::e2e
