#pragma once

#include <gtk/gtk.h>

namespace zorel::window {

// Ctrl+W closes a secondary window (the monitor, the user IR list), as it
// does elsewhere on the desktop: `close(self)` is called on the key.
inline void CloseOnCtrlW(GtkWidget* window, void (*close)(gpointer self), gpointer self) {
  struct Closer {
    void (*close)(gpointer);
    gpointer self;
  };
  g_signal_connect_data(
      window, "key-press-event",
      G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer data) -> gboolean {
        if ((key->state & GDK_CONTROL_MASK) == 0 || gdk_keyval_to_lower(key->keyval) != GDK_KEY_w)
          return FALSE;
        const auto* closer = static_cast<Closer*>(data);
        closer->close(closer->self);
        return TRUE;
      }),
      new Closer{close, self}, +[](gpointer data, GClosure*) { delete static_cast<Closer*>(data); },
      static_cast<GConnectFlags>(0));
}

} // namespace zorel::window
