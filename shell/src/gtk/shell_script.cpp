/*
 * Feeds a script from the resource table to the view's content manager, which runs it in the top
 * frame only, before the document's own scripts.
 */
#include "gtk/shell_script.h"

#include <string>

#include "resource_table.h"

namespace numora {

void add_shell_script(WebKitWebView* view, const char* resource) {
  const std::string script = find_resource(shell_resources(), resource).value();
  WebKitUserScript* user_script = webkit_user_script_new_for_world(
      script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kShellWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view),
                                         user_script);
  // The content manager keeps its own reference.
  webkit_user_script_unref(user_script);
}

}  // namespace numora
