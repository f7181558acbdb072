/*
 * Saving and restoring both run a line of script in kShellWorld, where the script added by
 * keep_page_state must already have set numoraPageState; while it is not there, `?.` turns either
 * call into a no-op.
 */
#include "gtk/page_state.h"

#include <memory>

#include "gtk/gobject_ptr.h"
#include "gtk/shell_script.h"

namespace numora {
namespace {

struct Pending {
  GObjectPtr<GObject> owner;
  std::function<void(GObject*, std::string)> done;
};

void on_saved(GObject* view, GAsyncResult* result, gpointer data) {
  // Takes back what save_page_state released to the call, so the request and its reference on the
  // owner are freed on return, after `done` has run.
  const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  GError* error = nullptr;
  const GObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
  const ErrorPtr owned(error);
  pending->done(pending->owner.get(), webkit_compat::string_of(value.get()).value_or(""));
}

}  // namespace

void keep_page_state(WebKitWebView* view) { add_shell_script(view, "/page_state.js"); }

void save_page_state(WebKitWebView* view, GObject* owner,
                     std::function<void(GObject*, std::string)> done) {
  auto* pending = new Pending{.owner = GObjectPtr<GObject>(G_OBJECT(g_object_ref(owner))),
                              .done = std::move(done)};
  webkit_web_view_evaluate_javascript(view, "globalThis.numoraPageState?.save()", -1, kShellWorld,
                                      nullptr, nullptr, on_saved, pending);
}

void restore_page_state(WebKitWebView* view, const std::string& saved) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  // Passed as a named argument, not pasted into the script's text, so quotes or line breaks in it
  // cannot change the script.
  g_variant_builder_add(&arguments, "{sv}", "saved", g_variant_new_string(saved.c_str()));
  // The floating argument list is taken by the call.
  webkit_web_view_call_async_javascript_function(
      view, "globalThis.numoraPageState?.restore(saved);", -1, g_variant_builder_end(&arguments),
      kShellWorld, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace numora
