/*
 * Builds the window's menu bar from the MainMenuSpec table, sending every item through one
 * "win.command" action whose int32 target is the item's command number, so activating any item
 * calls onCommand with that number. BuildMenuBar installs the action group on the window before
 * adding the menus, and each item adds its shortcuts to the shared accelerator group. The
 * onCommand pointer becomes the action's user data and is dereferenced at each activation, so the
 * function it points to must outlive the window's actions.
 */
#include "app/window/MainMenu.h"

#include "app/window/MenuCommands.h"

namespace zorel::window {

namespace {

// One action for all items, its parameter the command number: the numbers
// stay the menu table's data, and an item's enabled state is its action's.
constexpr const char* kActionGroup = "win";
constexpr const char* kCommandAction = "win.command";

void OnCommandAction(GSimpleAction*, GVariant* command, gpointer data) {
  const auto* onCommand = static_cast<const std::function<void(int)>*>(data);
  // An empty std::function is skipped, so items do nothing until a callback is assigned.
  if (*onCommand) (*onCommand)(g_variant_get_int32(command));
}

void AddActions(GtkWidget* window, const std::function<void(int)>* onCommand) {
  static const GActionEntry kEntries[] = {
      {"command", &OnCommandAction, "i", nullptr, nullptr, {}},
  };
  GSimpleActionGroup* actions = g_simple_action_group_new();
  g_action_map_add_action_entries(G_ACTION_MAP(actions), kEntries, G_N_ELEMENTS(kEntries),
                                  const_cast<std::function<void(int)>*>(onCommand));
  gtk_widget_insert_action_group(window, kActionGroup, G_ACTION_GROUP(actions));
  // The window keeps its own reference to the group, so dropping ours here does not free the
  // action.
  g_object_unref(actions);
}

void AddShortcut(GtkWidget* item, GtkAccelGroup* accelerators, char key, bool shift) {
  // Control is always held; Shift is added only when asked, e.g. 'S' with shift gives
  // Ctrl+Shift+S.
  const auto mods = static_cast<GdkModifierType>(GDK_CONTROL_MASK | (shift ? GDK_SHIFT_MASK : 0));
  gtk_widget_add_accelerator(item, "activate", accelerators,
                             gdk_unicode_to_keyval(static_cast<guint>(key)), mods,
                             GTK_ACCEL_VISIBLE);
}

GtkWidget* MakeItem(const MenuItemSpec& entry, GtkAccelGroup* accelerators) {
  // Command 0 marks a separator, so no real command may use 0.
  if (entry.command == 0) return gtk_separator_menu_item_new();
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(MnemonicText(entry.text).c_str());
  gtk_actionable_set_action_name(GTK_ACTIONABLE(item), kCommandAction);
  gtk_actionable_set_action_target(GTK_ACTIONABLE(item), "i", entry.command);
  if (entry.shortcutKey != 0)
    AddShortcut(item, accelerators, entry.shortcutKey, entry.shortcutShift);
  // The second key never takes Shift, whatever shortcutShift says.
  if (entry.secondKey != 0) AddShortcut(item, accelerators, entry.secondKey, false);
  if (entry.accelerator != nullptr) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(entry.accelerator, &key, &mods);
    // A string gtk_accelerator_parse cannot read leaves key at 0, and the item then gets no third
    // shortcut.
    if (key != 0)
      gtk_widget_add_accelerator(item, "activate", accelerators, key, mods, GTK_ACCEL_VISIBLE);
  }
  return item;
}

} // namespace

GtkWidget* BuildMenuBar(GtkWidget* window, GtkAccelGroup* accelerators,
                        const std::function<void(int)>* onCommand) {
  AddActions(window, onCommand);
  GtkWidget* bar = gtk_menu_bar_new();
  for (const MenuSpec& spec : MainMenuSpec()) {
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(MnemonicText(spec.title).c_str());
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
    for (const MenuItemSpec& entry : spec.items)
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), MakeItem(entry, accelerators));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

} // namespace zorel::window
