#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zorel::window {

class MainWindow;

// The main menu's command numbers; a port keeps them as they are.
enum MenuCommand {
  kCmdAbout = 40005,
  kCmdMidiSettings = 40006,
  kCmdQuit = 40007,
  kCmdReadManual = 40008,
  kCmdFirmwareUpdate = 40029,
  kCmdGlobalSettings = 40030,
  kCmdClearCache = 40031,
  kCmdImportAll = 40033,
  kCmdExportAll = 40034,
  // Beyond the original menu, in a section of their own after it.
  kCmdSnapshots = 40100,
  // The editing comforts, in a menu of their own after the others.
  kCmdUndo = 40101,
  kCmdRedo = 40102,
  kCmdCompare = 40103,
  kCmdMidiMonitor = 40104,
  // Rearranging the pedal's presets (Edit menu), acting on the selected row.
  kCmdCopyPresetTo = 40120,
  kCmdSwapPresetWith = 40121,
  kCmdMovePresetTo = 40122,
  kCmdMovePresetUp = 40123,
  kCmdMovePresetDown = 40124,
  kCmdInsertPresetFile = 40125,
  // Tools > User IRs...
  kCmdUserIRs = 40130,
  // Tools > Library...
  kCmdLibrary = 40135,
  // Tools > Sync with Offline Copy...
  kCmdSync = 40136,
  // File > Work Offline: the window switches between the pedal and the
  // library's offline copy of it.
  kCmdWorkOffline = 40140,
};

struct MenuItemSpec;

// What choosing an item does, on the open window; `item` is the item's own
// row (the editor's number of a File-menu command travels in it).
using MenuHandler = void (*)(MainWindow& window, const MenuItemSpec& item);

// One row of the menu table, from which the menu bar, its shortcuts and the
// window's dispatch are all made. `command` is 0 for a separator, which has
// no text. `menu` is the title of the menu the row belongs to; a menu's rows
// stand together, and menus come in the order of their first row. The
// shortcut is Ctrl (with Shift when `shortcutShift`) plus `shortcutKey` (0
// for none), and Ctrl plus `secondKey` a second one. `editorCommand` is the
// editor's own number for the commands it carries out, 0 for the others.
// `accelerator` is a shortcut of a key that is no character, in GTK's
// notation ("<Primary>Up"), or null.
struct MenuItemSpec {
  int command = 0;
  const char* menu = nullptr;
  const char* text = nullptr;
  char shortcutKey = 0;
  bool shortcutShift = false;
  char secondKey = 0;
  int editorCommand = 0;
  MenuHandler handler = nullptr;
  const char* accelerator = nullptr;
};

struct MenuSpec {
  const char* title;
  std::span<const MenuItemSpec> items;
};

// Every row of the main menu, menu by menu, in order.
std::span<const MenuItemSpec> MainMenuRows();

// The rows of MainMenuRows() as menus: "_File" and "_Help" with their items,
// in order; then "_Edit" and "_Tools", the window's own additions in menus
// of their own.
std::span<const MenuSpec> MainMenuSpec();

// The row of `command`, or null when the menu has none.
const MenuItemSpec* FindMenuItem(int command);

// A menu text with "&" mnemonics in GTK's form: "&File" -> "_File"; a
// literal "_" is doubled and "&&" stands for "&".
std::string MnemonicText(std::string_view text);

// The editor's number for a File-menu command (1 firmware update, 2 global
// settings, 3 clear cache, 5 import all, 6 export all), 0 for the commands
// the window handles itself.
int EditorMenuCommand(int command);

} // namespace zorel::window
