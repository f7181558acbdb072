/*
 * Answers WebKit's requests on the application scheme from a `SchemeSource`. Each request is
 * turned into a portable response, whose body is then wrapped as a stream without a copy and sent
 * back with its status and headers. Failures become a response too, so a request is not left
 * hanging.
 */
#include "gtk/scheme_bridge.h"

#include <exception>
#include <iostream>
#include <memory>

namespace numora {
namespace {

// Hands the body to GLib without copying it; GLib frees it once the web view has read it.
BytesPtr take_bytes(std::string body) {
  // The string goes to the heap before its data pointer is taken: a short string keeps its
  // characters inside the object, and moving it later would leave the pointer dangling.
  auto owned = std::make_unique<std::string>(std::move(body));
  const void* data = owned->data();
  const gsize size = owned->size();
  BytesPtr bytes(g_bytes_new_with_free_func(
      data, size, [](gpointer p) { delete static_cast<std::string*>(p); }, owned.get()));
  // Given up only now that the bytes own the string through their free function.
  owned.release();
  return bytes;
}

// A missing method counts as GET. Exceptions stop here because the caller is a callback run from
// WebKit's C code.
SchemeResponse answer(const SchemeSource& source, WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (uri == nullptr) return failure_response();
  try {
    return respond_to_scheme_request(source, {uri, method ? method : "GET"}, std::cerr);
  } catch (const std::exception&) {
    return failure_response();  // every request gets an answer, whatever happened
  }
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  SchemeResponse response = answer(*static_cast<const SchemeSource*>(data), request);
  // Read before the body is moved away on the next line.
  const gint64 length = static_cast<gint64>(response.body.size());
  BytesPtr bytes = take_bytes(std::move(response.body));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> reply(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(reply.get(), response.status, nullptr);

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    // The type is set on the response itself as well as among the headers; the match is exact, so
    // the name must be lower case.
    if (name == "content-type") {
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
    }
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

}  // namespace

void register_application_scheme(WebKitWebContext* context, const std::string& scheme,
                                 const SchemeSource& source) {
  // Only the address is registered, with no destroy function; the cast drops const for the C
  // signature, and on_scheme_request restores it.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request,
                                         const_cast<SchemeSource*>(&source), nullptr);
}

}  // namespace numora
