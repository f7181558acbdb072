// GDK's X11 part, where GTK was built with it; the header path moved with GTK 4.
#pragma once

#include <gtk/gtk.h>

#ifdef GDK_WINDOWING_X11
#if GTK_MAJOR_VERSION >= 4
#include <gdk/x11/gdkx.h>
#else
#include <gdk/gdkx.h>
#endif
#endif
