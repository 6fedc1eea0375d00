#pragma once

// What the Library window lists, without GTK: the pedal's slots as rows
// (number and name, from the preset list's texts), the collection's
// entries as rows, the search that narrows them as the user types, and
// where an entry dragged onto the slot list goes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/Librarian.h"
#include "library/collection/CollectionIndex.h"

namespace zorel::window {

struct LibrarySlotRow {
  int slot = 0;       // 0..127
  std::string number; // as the pedal shows it ("05", or "06" with the offset)
  std::string name;   // empty for a slot the library has not read
};

// A row of the preset list's text (" 05 Big Lead          "): the number
// as shown and the name trimmed; a text without a name (the slot not yet
// read) gives an empty name.
LibrarySlotRow SlotRowFromText(int slot, std::string_view rowText);

struct LibraryEntryRow {
  int64_t id = 0;
  std::string name;
  std::string presetName; // searched too: the name the pedal shows
  std::string tags;       // "lead, live"
  std::string note;
  std::string date;   // "2026-12-09 23:46"
  std::string origin; // "preset 05", or "-" for an imported file
};

LibraryEntryRow EntryRowOf(const lib::CollectionEntry& entry, int patchOffset);

// The search as the collection's own: every word must occur, ignoring
// case, in the name, the preset's name, the tags or the note.
bool EntryMatches(const LibraryEntryRow& row, std::string_view search);

// The sort choice, in the order the window offers it.
inline constexpr const char* kLibrarySortChoices[] = {"Name", "Date", "Slot of origin"};
lib::CollectionSort SortOfChoice(int index);

// An entry dragged within the window carries its id as text; a drop onto
// a slot row loads it there.
std::string EntryDragText(int64_t id);
struct EntryDrop {
  int64_t entry = 0;
  int slot = 0;
};
// Where a drop goes: nothing for data that is no entry of ours or a drop
// beside the rows (`slot` < 0 or beyond 127).
std::optional<EntryDrop> DropTarget(std::string_view dragText, int slot);

// The history pane: what an old version of a slot would change, one value
// a line as the surface shows it ("GAIN: 6.0 (now 5.2)").
std::string DifferencesText(const std::vector<ValueDifference>& differences);

} // namespace zorel::window
