/*
 * Checks the command table behind the main menu bar against fixed expectations: the conversion of
 * '&' mnemonics to GTK's '_' form, the order of menus and items, the shortcut keys, which numeric
 * commands route to the editor, and that each number appears once. MainMenuSpec groups the rows
 * into menus, while MainMenuRows is the flat list of the same rows that FindMenuItem searches. The
 * uniqueness test rebuilds each mnemonic through MnemonicText, so it depends on the conversion
 * checked first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/window/MenuCommands.h"

namespace zorel::window {
namespace {

TEST(MenuCommands, MnemonicsInGtkForm) {
  // '&' marks the mnemonic letter and becomes '_', which is how GTK marks it.
  EXPECT_EQ(MnemonicText("&File"), "_File");
  EXPECT_EQ(MnemonicText("&Export All Presets from Zorel ..."),
            "_Export All Presets from Zorel ...");
  // A doubled '&' is a literal ampersand, and a literal '_' is doubled so GTK shows it rather than
  // taking it as a mnemonic.
  EXPECT_EQ(MnemonicText("Salt && Pepper"), "Salt & Pepper");
  EXPECT_EQ(MnemonicText("snake_case"), "snake__case");
  // A '&' at the very end still turns into '_', with nothing after it.
  EXPECT_EQ(MnemonicText("trailing&"), "trailing_");
}

// Desktop order: File, Edit, Tools, Help, each with its items in order.
TEST(MenuCommands, FileEditToolsHelpWithTheirItemsInOrder) {
  const auto menus = MainMenuSpec();
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_STREQ(menus[0].title, "&File");
  EXPECT_STREQ(menus[1].title, "&Edit");
  EXPECT_STREQ(menus[2].title, "&Tools");
  EXPECT_STREQ(menus[3].title, "&Help");
  std::vector<std::pair<std::string, int>> file;
  // Separator rows have null text and command 0; recording them as "-" puts their positions into
  // the comparison too.
  for (const MenuItemSpec& item : menus[0].items)
    file.emplace_back(item.text ? item.text : "-", item.command);
  const std::vector<std::pair<std::string, int>> expected = {
      {"&Import All Presets to Zorel...", 40033},
      {"&Export All Presets from Zorel ...", 40034},
      {"-", 0},
      {"&Firmware Update...", 40029},
      {"&Clear Cache Data", 40031},
      {"-", 0},
      {"&MIDI Settings...", 40006},
      {"&Zorel Global Settings...", 40030},
      {"-", 0},
      {"&Quit", 40007},
      {"-", 0},
      {"&Snapshots...", 40100},
      {"Work &Offline", 40140},
  };
  EXPECT_EQ(file, expected);
  // Help holds exactly About and Read Manual, with their numbers checked directly.
  ASSERT_EQ(menus[3].items.size(), 2u);
  EXPECT_STREQ(menus[3].items[0].text, "&About");
  EXPECT_EQ(menus[3].items[0].command, 40005);
  EXPECT_STREQ(menus[3].items[1].text, "&Read Manual");
  EXPECT_EQ(menus[3].items[1].command, 40008);
  // The window's own menus carry numbers of their own.
  ASSERT_EQ(menus[2].items.size(), 4u);
  EXPECT_STREQ(menus[2].items[0].text, "MIDI &Monitor...");
  EXPECT_EQ(menus[2].items[0].command, kCmdMidiMonitor);
  // EditorMenuCommand gives 0 for commands the window handles itself, so the editor never sees
  // them.
  EXPECT_EQ(EditorMenuCommand(kCmdMidiMonitor), 0);
  EXPECT_STREQ(menus[2].items[1].text, "&User IRs...");
  EXPECT_EQ(menus[2].items[1].command, kCmdUserIRs);
  EXPECT_STREQ(menus[2].items[2].text, "&Library...");
  EXPECT_EQ(menus[2].items[2].command, 40135);
  EXPECT_EQ(EditorMenuCommand(kCmdLibrary), 0);
  EXPECT_STREQ(menus[2].items[3].text, "&Sync with Offline Copy...");
  EXPECT_EQ(menus[2].items[3].command, 40136);
}

// File and Help keep their one shortcut; the editing comforts come after
// them, in a menu of their own, with shortcuts File and Help do not use.
TEST(MenuCommands, ShortcutsOfTheSpecifiedAndTheEditMenu) {
  std::vector<std::tuple<int, char, bool, char>> shortcuts;
  for (const MenuSpec& menu : MainMenuSpec()) {
    for (const MenuItemSpec& item : menu.items) {
      // An item counts when it has either key; secondKey is an extra key for the same command,
      // taken without Shift.
      if (item.shortcutKey != 0 || item.secondKey != 0)
        shortcuts.emplace_back(item.command, item.shortcutKey, item.shortcutShift, item.secondKey);
    }
  }
  // Redo shares 'z' with Undo, told apart only by the Shift flag, and also answers to 'y'.
  const std::vector<std::tuple<int, char, bool, char>> expected = {
      {kCmdMidiSettings, ',', false, 0},
      {kCmdUndo, 'z', false, 0},
      {kCmdRedo, 'z', true, 'y'},
  };
  EXPECT_EQ(shortcuts, expected);
  const MenuSpec& edit = MainMenuSpec()[1];
  EXPECT_STREQ(edit.title, "&Edit");
  ASSERT_EQ(edit.items.size(), 11u);
  EXPECT_EQ(edit.items[3].command, kCmdCompare);
  // No Edit row routes to the editor; the window handles all of them itself.
  for (const MenuItemSpec& item : edit.items) EXPECT_EQ(EditorMenuCommand(item.command), 0);
  // The keys that are no characters: Ctrl+Up / Ctrl+Down move the selected
  // preset, and no other row has one.
  std::vector<std::pair<int, std::string>> keyed;
  // Keys that a single character cannot express go in the row's accelerator string, in GTK
  // accelerator syntax.
  for (const MenuItemSpec& row : MainMenuRows())
    if (row.accelerator != nullptr) keyed.emplace_back(row.command, row.accelerator);
  const std::vector<std::pair<int, std::string>> keys = {{kCmdMovePresetUp, "<Primary>Up"},
                                                         {kCmdMovePresetDown, "<Primary>Down"}};
  EXPECT_EQ(keyed, keys);
}

// The rearranging rows act on the selected preset row, after Compare.
TEST(MenuCommands, EditMenuRearrangesThePresets) {
  const MenuSpec& edit = MainMenuSpec()[1];
  std::vector<std::pair<std::string, int>> rows;
  // Index 4 skips the first four rows, which end with Compare, so only the rearranging block is
  // compared.
  for (size_t i = 4; i < edit.items.size(); ++i)
    rows.emplace_back(edit.items[i].text ? edit.items[i].text : "-", edit.items[i].command);
  const std::vector<std::pair<std::string, int>> expected = {
      {"-", 0},
      {"Copy Preset &To...", kCmdCopyPresetTo},
      {"&Swap With...", kCmdSwapPresetWith},
      {"&Move To...", kCmdMovePresetTo},
      {"Move Preset U&p", kCmdMovePresetUp},
      {"Move Preset Do&wn", kCmdMovePresetDown},
      {"&Insert Preset File...", kCmdInsertPresetFile},
  };
  EXPECT_EQ(rows, expected);
}

TEST(MenuCommands, FileCommandsRouteToTheEditor) {
  // Each pair gives a command and the editor number it routes to; 40032 has no row and routes to
  // 0, as the window's own commands do.
  const std::pair<int, int> routes[] = {
      {kCmdFirmwareUpdate, 1}, {kCmdGlobalSettings, 2},
      {kCmdClearCache, 3},     {kCmdImportAll, 5},
      {kCmdExportAll, 6},      {kCmdAbout, 0},
      {kCmdMidiSettings, 0},   {kCmdQuit, 0},
      {kCmdReadManual, 0},     {40032, 0},
  };
  for (const auto& [command, editor] : routes)
    EXPECT_EQ(EditorMenuCommand(command), editor) << command;
}

// The table is the one list of commands: each number once with its text and
// handler, every command there, each menu one block of rows.
TEST(MenuCommands, EveryCommandOnceAndEachMenuOneBlock) {
  std::multiset<int> commands;
  for (const MenuItemSpec& row : MainMenuRows()) {
    // Command 0 marks a separator, which must have no text.
    if (row.command == 0) {
      EXPECT_EQ(row.text, nullptr);
      continue;
    }
    commands.insert(row.command);
    EXPECT_NE(row.text, nullptr) << row.command;
    EXPECT_NE(row.handler, nullptr) << row.command;
    // FindMenuItem must return the very row in the table, not a copy and not another row with the
    // same number.
    EXPECT_EQ(FindMenuItem(row.command), &row);
  }
  // A multiset, so a number listed twice in the table makes the comparison fail.
  const std::multiset<int> expected = {
      kCmdAbout,          kCmdMidiSettings,   kCmdQuit,           kCmdReadManual,
      kCmdFirmwareUpdate, kCmdGlobalSettings, kCmdClearCache,     kCmdImportAll,
      kCmdExportAll,      kCmdSnapshots,      kCmdUndo,           kCmdRedo,
      kCmdCompare,        kCmdMidiMonitor,    kCmdCopyPresetTo,   kCmdSwapPresetWith,
      kCmdMovePresetTo,   kCmdMovePresetUp,   kCmdMovePresetDown, kCmdInsertPresetFile,
      kCmdUserIRs,        kCmdLibrary,        kCmdSync,           kCmdWorkOffline};
  EXPECT_EQ(commands, expected);
  EXPECT_EQ(FindMenuItem(0), nullptr);
  EXPECT_EQ(FindMenuItem(40032), nullptr);

  std::set<std::string> titles;
  size_t rows = 0;
  for (const MenuSpec& menu : MainMenuSpec()) {
    EXPECT_TRUE(titles.insert(menu.title).second) << menu.title;
    // Each item's menu field must equal the title of the menu it sits in, and the row counts must
    // match, so MainMenuSpec holds every table row exactly once.
    for (const MenuItemSpec& item : menu.items) EXPECT_STREQ(item.menu, menu.title);
    rows += menu.items.size();
  }
  EXPECT_EQ(rows, MainMenuRows().size());
}

// A shortcut taken twice reaches only one of its items, and a mnemonic taken
// twice in one menu only moves between its items instead of choosing one.
TEST(MenuCommands, ShortcutsAndMnemonicsAreUnique) {
  std::set<std::pair<int, bool>> shortcuts;
  for (const MenuItemSpec& row : MainMenuRows()) {
    if (row.shortcutKey != 0) {
      // Lowercasing makes 'Z' and 'z' one key; only the Shift flag tells two shortcuts on the same
      // letter apart.
      EXPECT_TRUE(shortcuts.insert({std::tolower(row.shortcutKey), row.shortcutShift}).second)
          << row.text;
    }
    if (row.secondKey != 0) {
      EXPECT_TRUE(shortcuts.insert({std::tolower(row.secondKey), false}).second) << row.text;
    }
  }
  // Gives the lowercased character after the first '_' of the GTK text, or 0 when there is none;
  // "&Edit" becomes "_Edit" and gives 'e'.
  auto mnemonic = [](const char* text) {
    const std::string gtk = MnemonicText(text);
    const size_t at = gtk.find('_');
    return at + 1 < gtk.size() ? std::tolower(gtk[at + 1]) : 0;
  };
  std::set<int> bar;
  for (const MenuSpec& menu : MainMenuSpec()) {
    // Titles need distinct mnemonics across the whole bar, and items need distinct ones only
    // within their own menu.
    EXPECT_TRUE(bar.insert(mnemonic(menu.title)).second) << menu.title;
    std::set<int> items;
    for (const MenuItemSpec& item : menu.items) {
      if (item.text == nullptr) continue;
      EXPECT_NE(mnemonic(item.text), 0) << item.text;
      EXPECT_TRUE(items.insert(mnemonic(item.text)).second) << item.text;
    }
  }
}

} // namespace
} // namespace zorel::window
