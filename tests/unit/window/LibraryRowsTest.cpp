#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/window/LibraryRows.h"

namespace zorel::window {
namespace {

// The preset list's row texts: number, then the 32 name bytes padded; a
// slot not yet read has the number only.
TEST(LibraryRows, SlotRowsOfThePresetListTexts) {
  LibrarySlotRow row = SlotRowFromText(5, " 05 Big Lead                        ");
  EXPECT_EQ(row.slot, 5);
  EXPECT_EQ(row.number, "05");
  EXPECT_EQ(row.name, "Big Lead");
  row = SlotRowFromText(127, " 128 Last One\0\0\0");
  EXPECT_EQ(row.number, "128");
  EXPECT_EQ(row.name, "Last One");
  row = SlotRowFromText(9, " 09 ");
  EXPECT_EQ(row.number, "09");
  EXPECT_EQ(row.name, "");
  // An empty text (the library not read yet) still numbers the row.
  row = SlotRowFromText(3, "");
  EXPECT_EQ(row.number, "03");
  EXPECT_EQ(row.name, "");
}

TEST(LibraryRows, EntryRowsShowOriginWithTheOffset) {
  lib::CollectionEntry entry;
  entry.id = 7;
  entry.name = "Big Lead";
  entry.tags = {"lead", "live"};
  entry.originSlot = 4;
  LibraryEntryRow row = EntryRowOf(entry, 0);
  EXPECT_EQ(row.id, 7);
  EXPECT_EQ(row.tags, "lead, live");
  EXPECT_EQ(row.origin, "preset 04");
  EXPECT_EQ(EntryRowOf(entry, 1).origin, "preset 05");
  entry.originSlot = -1; // an imported file
  EXPECT_EQ(EntryRowOf(entry, 0).origin, "-");
}

// Each word typed narrows the list: every one must occur somewhere in
// the name, the preset's name, the tags or the note, ignoring case.
TEST(LibraryRows, SearchNarrowsByEveryWordInNameTagsAndNote) {
  LibraryEntryRow row;
  row.name = "Big Lead";
  row.presetName = "BIGLD";
  row.tags = "lead, live";
  row.note = "for the Sunday gig";
  const std::pair<const char*, bool> searches[] = {
      {"", true},
      {"   ", true},
      {"big", true},
      {"B", true},
      {"LIVE", true},
      {"sunday", true},
      {"bigld", true},
      {"live  sun", true},
      {"gig\nlive", true},
      {"live clean", false},
      {"crunch", false},
      // Words do not run across fields.
      {"leadbig", false},
  };
  for (const auto& [search, matches] : searches)
    EXPECT_EQ(EntryMatches(row, search), matches) << search;
}

TEST(LibraryRows, SortChoicesInTheOrderOffered) {
  EXPECT_EQ(SortOfChoice(0), lib::CollectionSort::kName);
  EXPECT_EQ(SortOfChoice(1), lib::CollectionSort::kDate);
  EXPECT_EQ(SortOfChoice(2), lib::CollectionSort::kOriginSlot);
  // No choice made (GTK's -1) sorts by name.
  EXPECT_EQ(SortOfChoice(-1), lib::CollectionSort::kName);
}

// Only an entry of this window dropped on a slot row loads; anything else
// dropped (text from elsewhere, a drop below the rows) does nothing.
TEST(LibraryRows, DropTargetsOnlyEntriesOntoSlotRows) {
  const auto drop = DropTarget(EntryDragText(42), 17);
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->entry, 42);
  EXPECT_EQ(drop->slot, 17);
  EXPECT_TRUE(DropTarget(EntryDragText(1), 0));
  EXPECT_TRUE(DropTarget(EntryDragText(1), 127));
  EXPECT_FALSE(DropTarget(EntryDragText(1), -1));
  EXPECT_FALSE(DropTarget(EntryDragText(1), 128));
  EXPECT_FALSE(DropTarget("42", 3));
  EXPECT_FALSE(DropTarget("", 3));
  EXPECT_FALSE(DropTarget(EntryDragText(0), 3));
  EXPECT_FALSE(DropTarget(EntryDragText(-4), 3));
  EXPECT_FALSE(DropTarget(EntryDragText(42) + "x", 3));
  EXPECT_FALSE(DropTarget(EntryDragText(42) + "9999999999999999999999", 3));
  EXPECT_FALSE(DropTarget("zorel-collection-entry:", 3));
}

TEST(LibraryRows, DifferencesOneValueALineAsTheSurfaceShowsThem) {
  EXPECT_EQ(DifferencesText({}), "The same sound as the slot holds now.");
  EXPECT_EQ(DifferencesText({{"GAIN", "5.2", "6.0"}, {"Name", "Big Lead", "Old Lead"}}),
            "GAIN: 6.0 (now 5.2)\nName: Old Lead (now Big Lead)");
}

} // namespace
} // namespace zorel::window
