#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace zorel::window {

// The menu bar of MainMenuSpec() for `window`: every item (chosen by mouse,
// mnemonic or its Ctrl shortcut, which `accelerators` carries) activates the
// window's one "win.command" action with the item's command number, which
// calls `onCommand`. `onCommand` must outlive the window.
GtkWidget* BuildMenuBar(GtkWidget* window, GtkAccelGroup* accelerators,
                        const std::function<void(int)>* onCommand);

} // namespace zorel::window
