// Owning pointers for GLib's reference-counted and allocated types.
#pragma once

#include <glib-object.h>

#include <memory>

namespace numora {

// Takes a gpointer, so one deleter serves every GObject type; unique_ptr does not call it for
// null.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
// Takes over a reference the caller already owns and adds none; wrapping a borrowed pointer would
// release someone else's.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Frees a single block: the strings inside a gchar** array need g_strfreev instead.
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using CharPtr = std::unique_ptr<gchar, GFree>;

}  // namespace numora
