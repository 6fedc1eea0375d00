/*
 * The main menu as one constant table, kRows, whose rows give each item's menu, text, shortcut and
 * handler; the menu bar, the window's dispatch and the editor's number lookup are all read from
 * it. MainMenuSpec groups runs of rows that share a menu title into menus, once, on its first
 * call. FindMenuItem finds a command's row by scanning the table, and MainWindow::OnCommand calls
 * that row's handler. The handlers that call into the editor take its lock for those calls. The
 * rearranging and inserting handlers release the lock while their dialog waits on the user, then
 * take it again to act.
 */
#include "app/window/MenuCommands.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "app/window/MainWindow.h"
#include "app/window/PresetSlotDialog.h"
#include "app/window/SnapshotsDialog.h"
#include "editor/DisplayText.h"
#include "editor/EditSession.h"
#include "editor/PresetSelector.h"
#include "protocol/codec/ParamIds.h"

namespace zorel::window {

namespace {

// Titles keep their "&" mnemonic for MnemonicText. MainMenuSpec groups rows by comparing these
// texts, not the pointers.
constexpr const char* kFile = "&File";
constexpr const char* kHelp = "&Help";
constexpr const char* kEdit = "&Edit";
constexpr const char* kTools = "&Tools";

// Turns any MainWindow member without arguments into a plain MenuHandler. The template argument
// fixes the member, so a row needs no extra data.
template <void (MainWindow::*Operation)()> void OnWindow(MainWindow& window, const MenuItemSpec&) {
  (window.*Operation)();
}

// Like every other entry into the editor, under its lock.
template <bool (EditSession::*Operation)()> void OnEdits(MainWindow& window, const MenuItemSpec&) {
  ZorelControl& editor = window.Host().Editor();
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  (editor.Edits().*Operation)();
}

// Passes the row's editorCommand to the editor's own menu handling; EditorItem set it, for example
// 5 for Import All.
void ToEditor(MainWindow& window, const MenuItemSpec& item) {
  ZorelControl& editor = window.Host().Editor();
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  editor.OnMenuCommand(item.editorCommand);
}

// Runs on the window and the host without taking the editor lock, as do the three tool-window
// openers below.
void OpenSnapshots(MainWindow& window, const MenuItemSpec&) {
  RunSnapshotsDialog(window.Window(), window.Host());
}

void OpenMonitor(MainWindow& window, const MenuItemSpec&) {
  window.Monitor().Open(window.Window());
}

void OpenUserIRs(MainWindow& window, const MenuItemSpec&) {
  window.UserIRs().Open(window.Window());
}

void OpenLibrary(MainWindow& window, const MenuItemSpec&) {
  window.Library().Open(window.Window());
}

void OpenSync(MainWindow& window, const MenuItemSpec&) {
  window.Sync().Open(window.Window());
}

// Copy Preset To... / Swap With... / Move To...: the selected row's preset,
// the target from a small dialog; the dialog is the question, and the
// operation is one undo step with a snapshot before it.
template <RearrangeKind Kind> void RearrangeSelected(MainWindow& window, const MenuItemSpec&) {
  ZorelControl& editor = window.Host().Editor();
  // The selected slot and the patch offset are read under the lock. The lock is released before
  // the dialog and taken again once the user has answered.
  int from = 0, offset = 0;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    from = editor.Selection().SelectedPresetSlot();
    offset = editor.ParamAt(kParamPatchOffset)->Int();
  }
  // The user sees the slot plus the patch offset: slot 4 with an offset of 1 is shown as preset 5.
  const std::string shown = TwoDigits(from + offset);
  const char* title = Kind == RearrangeKind::kCopy   ? "Copy Preset To"
                      : Kind == RearrangeKind::kSwap ? "Swap With"
                                                     : "Move To";
  const std::string text =
      Kind == RearrangeKind::kCopy
          ? "Copy preset " + shown + " into preset (what it holds is replaced):"
      : Kind == RearrangeKind::kSwap
          ? "Swap preset " + shown + " with preset:"
          : "Move preset " + shown + " to preset (the presets between shift one place):";
  // Move and copy suggest the next slot, capped at 127: slot 10 suggests 11, and slot 127 suggests
  // 127 itself. Swap starts at the row itself.
  const int initial =
      Kind == RearrangeKind::kMove || Kind == RearrangeKind::kCopy ? std::min(from + 1, 127) : from;
  // A copy moves no preset: the map has nothing to follow.
  bool fixMap = false;
  // For a copy the dialog gets no flag to set, so fixMap stays false.
  const std::optional<int> to = AskPresetSlot(window.Window(), title, text, initial, offset,
                                              Kind == RearrangeKind::kCopy ? nullptr : &fixMap);
  // A cancelled dialog changes nothing.
  if (!to) return;
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  RearrangeRequest request;
  request.kind = Kind;
  request.from = from;
  request.to = *to;
  request.fixProgramMap = fixMap;
  editor.Rearrange(request, false);
}

// Delta is -1 for Move Preset Up and +1 for Move Preset Down.
template <int Delta> void MoveSelected(MainWindow& window, const MenuItemSpec&) {
  ZorelControl& editor = window.Host().Editor();
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  editor.MoveSelectedPreset(Delta);
}

// Insert Preset File...: the file's preset into the selected row; the rows
// from there shift one place towards the row the user gives up.
void InsertPresetFile(MainWindow& window, const MenuItemSpec&) {
  ZorelControl& editor = window.Host().Editor();
  int at = 0, offset = 0;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    at = editor.Selection().SelectedPresetSlot();
    offset = editor.ParamAt(kParamPatchOffset)->Int();
  }
  // The dialog starts at the selected row, so accepting it unchanged gives up the row the file
  // goes into.
  const std::optional<int> free = AskPresetSlot(
      window.Window(), "Insert Preset File",
      "Insert a preset file at preset " + TwoDigits(at + offset) +
          ". The presets from there shift one place towards the preset given up (the same number "
          "replaces it). Preset given up:",
      at, offset);
  if (!free) return;
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  editor.InsertPresetFile("", at, *free, true);
}

// A row with at most two character shortcuts. editorCommand stays 0 and accelerator stays null.
constexpr MenuItemSpec Item(int command, const char* menu, const char* text, MenuHandler handler,
                            char shortcutKey = 0, bool shortcutShift = false, char secondKey = 0) {
  return {command, menu, text, shortcutKey, shortcutShift, secondKey, 0, handler};
}

// A row whose shortcut is a key that is no character.
constexpr MenuItemSpec Keyed(int command, const char* menu, const char* text, MenuHandler handler,
                             const char* accelerator) {
  // The character shortcuts stay empty. GTK parses `accelerator` itself.
  return {command, menu, text, 0, false, 0, 0, handler, accelerator};
}

// A File-menu command that the editor carries out under its own number.
constexpr MenuItemSpec EditorItem(int command, const char* menu, const char* text,
                                  int editorCommand) {
  // Every such row dispatches through ToEditor and has no shortcut.
  return {command, menu, text, 0, false, 0, editorCommand, &ToEditor};
}

constexpr MenuItemSpec Separator(const char* menu) {
  // Command 0 and a null handler. FindMenuItem returns null for 0, so a separator is never
  // dispatched.
  return {0, menu, nullptr, 0, false, 0, 0, nullptr};
}

// Order matters: a menu's rows must stand together, and menus appear in the order of their first
// row, here File, Edit, Tools, Help. Redo has two shortcuts, Ctrl+Shift+Z and Ctrl+Y.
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
    Item(kCmdWorkOffline, kFile, "Work &Offline", &OnWindow<&MainWindow::ToggleOffline>),

    Item(kCmdUndo, kEdit, "&Undo", &OnEdits<&EditSession::Undo>, 'z'),
    Item(kCmdRedo, kEdit, "&Redo", &OnEdits<&EditSession::Redo>, 'z', true, 'y'),
    Separator(kEdit),
    Item(kCmdCompare, kEdit, "&Compare with Stored Preset", &OnEdits<&EditSession::ToggleCompare>),
    Separator(kEdit),
    Item(kCmdCopyPresetTo, kEdit, "Copy Preset &To...", &RearrangeSelected<RearrangeKind::kCopy>),
    Item(kCmdSwapPresetWith, kEdit, "&Swap With...", &RearrangeSelected<RearrangeKind::kSwap>),
    Item(kCmdMovePresetTo, kEdit, "&Move To...", &RearrangeSelected<RearrangeKind::kMove>),
    Keyed(kCmdMovePresetUp, kEdit, "Move Preset U&p", &MoveSelected<-1>, "<Primary>Up"),
    Keyed(kCmdMovePresetDown, kEdit, "Move Preset Do&wn", &MoveSelected<1>, "<Primary>Down"),
    Item(kCmdInsertPresetFile, kEdit, "&Insert Preset File...", &InsertPresetFile),

    // No shortcut: Ctrl+comma and the Edit menu's keys stay the only ones taken.
    Item(kCmdMidiMonitor, kTools, "MIDI &Monitor...", &OpenMonitor),
    Item(kCmdUserIRs, kTools, "&User IRs...", &OpenUserIRs),
    Item(kCmdLibrary, kTools, "&Library...", &OpenLibrary),
    Item(kCmdSync, kTools, "&Sync with Offline Copy...", &OpenSync),

    // Help stands last, where every desktop puts it.
    Item(kCmdAbout, kHelp, "&About", &OnWindow<&MainWindow::ShowAbout>),
    Item(kCmdReadManual, kHelp, "&Read Manual", &OnWindow<&MainWindow::ReadManual>),
};

} // namespace

std::span<const MenuItemSpec> MainMenuRows() {
  return kRows;
}

std::span<const MenuSpec> MainMenuSpec() {
  // Built once, on the first call. The returned span points into this static vector and stays
  // valid for the rest of the program.
  static const std::vector<MenuSpec> menus = [] {
    std::vector<MenuSpec> out;
    const std::span<const MenuItemSpec> rows = kRows;
    size_t first = 0;
    // The loop runs up to rows.size() inclusive so the last run is flushed too. With 13 File rows,
    // at i = 13 the title changes, File gets subspan(0, 13) and first becomes 13. At i = 30 the
    // two Help rows are added as subspan(28, 2).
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
  // Every separator carries 0, so without this test 0 would match the first separator.
  if (command == 0) return nullptr; // separators
  // The scan is linear and the first match wins, so a duplicated command number would reach only
  // its first row.
  for (const MenuItemSpec& row : kRows)
    if (row.command == command) return &row;
  return nullptr;
}

// For example "&Redo" gives "_Redo", "A&&B" gives "A&B", "x_y" gives "x__y", and a trailing lone
// "&" gives "_".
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

// Gives 0 both for unknown commands and for rows the window handles itself, because those rows
// leave editorCommand at 0.
int EditorMenuCommand(int command) {
  const MenuItemSpec* row = FindMenuItem(command);
  return row != nullptr ? row->editorCommand : 0;
}

} // namespace zorel::window
