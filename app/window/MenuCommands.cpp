#include "app/window/MenuCommands.h"

#include <mutex>
#include <vector>

#include "app/window/MainWindow.h"
#include "app/window/SnapshotsDialog.h"

namespace zorel::window {

namespace {

constexpr const char* kFile = "&File";
constexpr const char* kHelp = "&Help";
constexpr const char* kEdit = "&Edit";
constexpr const char* kTools = "&Tools";

template <void (MainWindow::*Operation)()> void OnWindow(MainWindow& window, const MenuItemSpec&) {
  (window.*Operation)();
}

// Like every other entry into the editor, under its lock.
template <bool (ZorelControl::*Operation)()>
void OnEditor(MainWindow& window, const MenuItemSpec&) {
  ZorelControl& editor = window.Host().Editor();
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  (editor.*Operation)();
}

void ToEditor(MainWindow& window, const MenuItemSpec& item) {
  ZorelControl& editor = window.Host().Editor();
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  editor.OnMenuCommand(item.editorCommand);
}

void OpenSnapshots(MainWindow& window, const MenuItemSpec&) {
  RunSnapshotsDialog(window.Window(), window.Host());
}

void OpenMonitor(MainWindow& window, const MenuItemSpec&) {
  window.Monitor().Open(window.Window());
}

void OpenUserIRs(MainWindow& window, const MenuItemSpec&) {
  window.UserIRs().Open(window.Window());
}

constexpr MenuItemSpec Item(int command, const char* menu, const char* text, MenuHandler handler,
                            char shortcutKey = 0, bool shortcutShift = false, char secondKey = 0) {
  return {command, menu, text, shortcutKey, shortcutShift, secondKey, 0, handler};
}

// A File-menu command that the editor carries out under its own number.
constexpr MenuItemSpec EditorItem(int command, const char* menu, const char* text,
                                  int editorCommand) {
  return {command, menu, text, 0, false, 0, editorCommand, &ToEditor};
}

constexpr MenuItemSpec Separator(const char* menu) {
  return {0, menu, nullptr, 0, false, 0, 0, nullptr};
}

constexpr MenuItemSpec kRows[] = {
    EditorItem(kCmdImportAll, kFile, "&Import All Presets to Zorel...", 5),
    EditorItem(kCmdExportAll, kFile, "&Export All Presets from Zorel ...", 6),
    Separator(kFile),
    EditorItem(kCmdFirmwareUpdate, kFile, "&Firmware Update...", 1),
    EditorItem(kCmdClearCache, kFile, "&Clear Cache Data", 3),
    Separator(kFile),
    Item(kCmdMidiSettings, kFile, "&MIDI Settings...", &OnWindow<&MainWindow::ShowPreferences>,
         ','),
    EditorItem(kCmdGlobalSettings, kFile, "&Zorel Global Settings...", 2),
    Separator(kFile),
    Item(kCmdQuit, kFile, "&Quit", &OnWindow<&MainWindow::RequestClose>),
    Separator(kFile),
    Item(kCmdSnapshots, kFile, "&Snapshots...", &OpenSnapshots),

    Item(kCmdAbout, kHelp, "&About", &OnWindow<&MainWindow::ShowAbout>),
    Item(kCmdReadManual, kHelp, "&Read Manual", &OnWindow<&MainWindow::ReadManual>),

    Item(kCmdUndo, kEdit, "&Undo", &OnEditor<&ZorelControl::Undo>, 'z'),
    Item(kCmdRedo, kEdit, "&Redo", &OnEditor<&ZorelControl::Redo>, 'z', true, 'y'),
    Separator(kEdit),
    Item(kCmdCompare, kEdit, "&Compare with Stored Preset",
         &OnEditor<&ZorelControl::ToggleCompare>),

    // No shortcut: Ctrl+comma and the Edit menu's keys stay the only ones taken.
    Item(kCmdMidiMonitor, kTools, "MIDI &Monitor...", &OpenMonitor),
    Item(kCmdUserIRs, kTools, "&User IRs...", &OpenUserIRs),
};

} // namespace

std::span<const MenuItemSpec> MainMenuRows() {
  return kRows;
}

std::span<const MenuSpec> MainMenuSpec() {
  static const std::vector<MenuSpec> menus = [] {
    std::vector<MenuSpec> out;
    const std::span<const MenuItemSpec> rows = kRows;
    size_t first = 0;
    for (size_t i = 1; i <= rows.size(); ++i) {
      if (i < rows.size() && std::string_view(rows[i].menu) == rows[first].menu) continue;
      out.push_back({rows[first].menu, rows.subspan(first, i - first)});
      first = i;
    }
    return out;
  }();
  return menus;
}

const MenuItemSpec* FindMenuItem(int command) {
  if (command == 0) return nullptr; // separators
  for (const MenuItemSpec& row : kRows)
    if (row.command == command) return &row;
  return nullptr;
}

std::string MnemonicText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      } else {
        out += '_';
      }
    } else if (c == '_') {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

int EditorMenuCommand(int command) {
  const MenuItemSpec* row = FindMenuItem(command);
  return row != nullptr ? row->editorCommand : 0;
}

} // namespace zorel::window
