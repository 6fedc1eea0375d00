/*
 * Builds the Library window's rows without GTK: parses the preset list's row texts into a number
 * and a name, turns collection entries into display rows, matches search words against them, maps
 * the sort choice to a collection sort, and writes and reads the text a dragged entry carries. The
 * functions keep no state; the drag prefix is the one link between EntryDragText and DropTarget.
 */
#include "app/window/LibraryRows.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "formats/DataFormats.h"
#include "library/collection/Collection.h"
#include "protocol/PresetRearrange.h"

namespace zorel::window {

namespace {

// Both ends of a drag use this prefix; DropTarget refuses any text that does not start with it.
constexpr std::string_view kDragPrefix = "zorel-collection-entry:";

// Trailing NUL bytes are cut like spaces, but only at the end; a NUL in the middle stays.
std::string_view Trimmed(std::string_view text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && (space(text.back()) || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

} // namespace

// Example: " 05 Big Lead   " loses its leading spaces, takes "05" as the number and "Big Lead" as
// the name; a text with no leading digits takes its number from ShownSlot(slot, 0), without the
// patch offset.
LibrarySlotRow SlotRowFromText(int slot, std::string_view rowText) {
  LibrarySlotRow row;
  row.slot = slot;
  std::string_view rest = rowText;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  row.number = digits > 0 ? std::string(rest.substr(0, digits)) : ShownSlot(slot, 0);
  row.name = std::string(Trimmed(rest.substr(digits)));
  return row;
}

LibraryEntryRow EntryRowOf(const lib::CollectionEntry& entry, int patchOffset) {
  LibraryEntryRow row;
  row.id = entry.id;
  row.name = entry.name;
  row.presetName = entry.presetName;
  row.tags = lib::JoinTags(entry.tags);
  row.note = entry.note;
  row.date = lib::FormatEntryDate(entry.added);
  // A negative originSlot marks an entry with no slot of origin, shown as "-".
  row.origin = entry.originSlot >= 0 ? "preset " + ShownSlot(entry.originSlot, patchOffset) : "-";
  return row;
}

// The fields are joined with newlines, and search words never hold a newline, so a word cannot
// match across the end of one field and the start of the next. An empty or all-blank search
// matches every row; "lead live" matches tags "lead, live".
bool EntryMatches(const LibraryEntryRow& row, std::string_view search) {
  const std::string haystack =
      Lower(row.name + '\n' + row.presetName + '\n' + row.tags + '\n' + row.note);
  const std::string words = Lower(search);
  size_t at = 0;
  while (at < words.size()) {
    const size_t start = words.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) break;
    // find_first_of gives npos for the last word, which std::min turns into the text's end.
    const size_t end = std::min(words.find_first_of(" \t\r\n", start), words.size());
    if (haystack.find(words.substr(start, end - start)) == std::string::npos) return false;
    at = end;
  }
  return true;
}

// 0 and any index outside the offered choices fall to the name sort.
lib::CollectionSort SortOfChoice(int index) {
  switch (index) {
  case 1:
    return lib::CollectionSort::kDate;
  case 2:
    return lib::CollectionSort::kOriginSlot;
  default:
    return lib::CollectionSort::kName;
  }
}

std::string EntryDragText(int64_t id) {
  return std::string(kDragPrefix) + std::to_string(id);
}

// Example: "zorel-collection-entry:42" on slot 5 gives {42, 5}; "...:42x" is refused because
// parsing stops before the x, "...:-3" parses but fails id <= 0, and a slot of -1 (a drop beside
// the rows) or 128 and above is refused first.
std::optional<EntryDrop> DropTarget(std::string_view dragText, int slot) {
  if (slot < 0 || slot >= kPresetSlotCount) return std::nullopt;
  if (dragText.substr(0, kDragPrefix.size()) != kDragPrefix) return std::nullopt;
  const std::string_view digits = dragText.substr(kDragPrefix.size());
  int64_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (error != std::errc() || end != digits.data() + digits.size() || id <= 0) return std::nullopt;
  return EntryDrop{id, slot};
}

// One line per value with no trailing newline; an empty list gives a sentence instead of an empty
// pane.
std::string DifferencesText(const std::vector<ValueDifference>& differences) {
  if (differences.empty()) return "The same sound as the slot holds now.";
  std::string out;
  for (const ValueDifference& d : differences)
    out += (out.empty() ? "" : "\n") + d.name + ": " + d.after + " (now " + d.before + ")";
  return out;
}

} // namespace zorel::window
