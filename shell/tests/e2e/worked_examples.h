// The worked examples of tests/cases/worked-examples.json, shared with the JavaScript tests, and
// the page's outputs in the same form, for comparing the two.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace numora::e2e {

// Values by name, in order; a list gives one entry per item, named like "matrix[2]" or
// "personalYears[0][1]".
using NamedValues = std::vector<std::pair<std::string, std::string>>;

struct WorkedExample {
  size_t index = 0;                       // its place in its group
  NamedValues fields;                     // by element id, filled in in this order
  std::vector<std::string> output_names;  // the outputs it checks
  NamedValues outputs;                    // what they must show
};

// The rows of one group of the table (say "letters"); throws std::runtime_error when the table
// cannot be read.
std::vector<WorkedExample> worked_examples(std::string_view group);

// The outputs called `names` from the page's JSON text of every output (what the test reader's
// readPageOutputs gives); empty, with `error` set, when it is not such a text.
NamedValues named_outputs(const std::string& json, const std::vector<std::string>& names,
                          std::string& error);

// The test reader of the page (tests/read-page.js), as script text.
std::string page_reader_script();

}  // namespace numora::e2e
