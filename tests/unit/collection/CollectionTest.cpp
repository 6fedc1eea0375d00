// The collection folder and its index: entries written whole with their
// sidecars, searched and sorted through the index, and the index rebuilt
// from the files when it is missing, damaged or behind the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/PresetFile.h"
#include "library/collection/Collection.h"
#include "tests/unit/library/LibraryTestSupport.h"

namespace zorel::lib {
namespace {

using test::ReadFileBytes;

// Builds a preset file image that holds only the header. The gain lands in live value 3, so two
// calls that differ only in gain give different bytes, which the duplicate test relies on.
std::vector<uint8_t> PresetBytes(const std::string& name, int gain) {
  PresetFileInput input;
  input.liveValues[3] = gain;
  const PresetFileHeader header = BuildPresetFileHeader(name, input);
  return {header.begin(), header.end()};
}

// The ofstream is a temporary, so it is flushed and closed at the end of the statement, before any
// later line reads the file. If the file does not open, nothing is written and nothing is
// reported.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Keeps the order of the entries, so comparing the names checks both which entries Find returned
// and how it sorted them.
std::vector<std::string> Names(const std::vector<CollectionEntry>& entries) {
  std::vector<std::string> out;
  for (const CollectionEntry& e : entries) out.push_back(e.name);
  return out;
}

class CollectionTest : public test::TempRootTest {
protected:
  // Returns the new id, or 0 when Add fails; that failure is recorded as a non-fatal expectation
  // carrying the error text. Every entry gets the same origin serial. The preset name is at most
  // the first 32 characters of the entry name.
  int64_t AddEntry(Collection& c, const std::string& name, int gain,
                   std::vector<std::string> tags = {}, std::string note = {}, int slot = -1,
                   int64_t added = 0) {
    EntryInfo info;
    info.name = name;
    info.tags = std::move(tags);
    info.note = std::move(note);
    info.originSlot = slot;
    info.originSerial = "ZR-0042";
    info.added = added;
    const CollectionAddResult r = c.Add(PresetBytes(name.substr(0, 32), gain), info);
    EXPECT_TRUE(r.Ok()) << r.error;
    return r.Ok() ? r.entry->id : 0;
  }
  // Three entries of distinct names, dates, slots and tags.
  void AddThree(Collection& c) {
    // The dates 3000, 1000 and 2000 make date order differ from both insertion order and name
    // order. Slot -1 stands for an unknown origin, and the tags "Rhythm" and "rhythm" differ only
    // in case.
    AddEntry(c, "Warm Crunch", 10, {"crunch", "Rhythm"}, "for the verse", 12, 3000);
    AddEntry(c, "Big Lead", 20, {"lead"}, "solo\nwith delay", 3, 1000);
    AddEntry(c, "Clean Chorus", 30, {"clean", "rhythm"}, "", -1, 2000);
  }
};

// Each Find call takes a text query, a tag filter, a sort order and an optional reverse flag, and
// the expected lists hold whole result orders. "ead" finds only "Big Lead", and "lea" also finds
// "Clean Chorus" through "Clean".
TEST_F(CollectionTest, SearchesSortsAndFiltersAsTheUserTypes) {
  Collection c(root);
  EXPECT_EQ(c.Open().kind, IndexOpenKind::kCreated);
  AddThree(c);
  // Each word must occur somewhere; a part of a word is enough.
  EXPECT_EQ(Names(c.Find({"ead", "", CollectionSort::kName})),
            (std::vector<std::string>{"Big Lead"}));
  EXPECT_EQ(Names(c.Find({"lea", "", CollectionSort::kName})),
            (std::vector<std::string>{"Big Lead", "Clean Chorus"}));
  // The query matches the tags in any case, so it finds "Rhythm" on Warm Crunch and "rhythm" on
  // Clean Chorus.
  EXPECT_EQ(Names(c.Find({"RHYTHM", "", CollectionSort::kName})),
            (std::vector<std::string>{"Clean Chorus", "Warm Crunch"}));
  // Both entries match "rhythm", but "verse" appears only in Warm Crunch's note.
  EXPECT_EQ(Names(c.Find({"rhythm verse", "", CollectionSort::kName})),
            (std::vector<std::string>{"Warm Crunch"}));
  // "delay" follows a newline in the note, so the search covers the whole note and not just its
  // first line.
  EXPECT_EQ(Names(c.Find({"delay", "", CollectionSort::kName})),
            (std::vector<std::string>{"Big Lead"}));
  EXPECT_TRUE(c.Find({"100%", "", CollectionSort::kName}).empty());
  // A tag matches whole, in any case.
  EXPECT_EQ(Names(c.Find({"", "Rhythm", CollectionSort::kName})),
            (std::vector<std::string>{"Clean Chorus", "Warm Crunch"}));
  // A tag filter does not match on part of a tag, so "rhy" finds nothing.
  EXPECT_TRUE(c.Find({"", "rhy", CollectionSort::kName}).empty());
  // Orders: name, date, slot of origin (unknown last either way).
  EXPECT_EQ(Names(c.Find({"", "", CollectionSort::kDate})),
            (std::vector<std::string>{"Big Lead", "Clean Chorus", "Warm Crunch"}));
  // The slots are 3, 12 and -1, so the order is Big Lead, then Warm Crunch, with Clean Chorus and
  // its unknown slot last.
  EXPECT_EQ(Names(c.Find({"", "", CollectionSort::kOriginSlot})),
            (std::vector<std::string>{"Big Lead", "Warm Crunch", "Clean Chorus"}));
  // When reversed, 12 comes before 3, but the unknown slot still stays last.
  EXPECT_EQ(Names(c.Find({"", "", CollectionSort::kOriginSlot, true})),
            (std::vector<std::string>{"Warm Crunch", "Big Lead", "Clean Chorus"}));
  // After case folding there are four tags: clean, crunch, lead and rhythm. The pairs are a tag
  // and its count, and rhythm is at index 3 with 2 uses.
  const auto tags = c.Tags();
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[3].second, 2) << "Rhythm and rhythm are one tag";
}

TEST_F(CollectionTest, SameContentIsFoundAsDuplicate) {
  Collection c(root);
  c.Open();
  EntryInfo info;
  info.name = "Lead";
  const auto bytes = PresetBytes("Lead", 20);
  const CollectionAddResult first = c.Add(bytes, info);
  info.name = "Lead again";
  // These bytes are identical to those of the first Add, so the second Add succeeds but names the
  // first entry as its duplicate.
  const CollectionAddResult second = c.Add(bytes, info);
  ASSERT_TRUE(first.Ok() && second.Ok());
  EXPECT_TRUE(first.duplicates.empty());
  ASSERT_EQ(second.duplicates.size(), 1u);
  EXPECT_EQ(second.duplicates[0].id, first.entry->id);
  const auto groups = c.Duplicates();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].size(), 2u);
  // The same name twice gets two files.
  info.name = "Lead";
  // Gain 21 gives new content, so this is not a duplicate. Because "Lead.q3p" is already taken,
  // the file is numbered.
  const CollectionAddResult third = c.Add(PresetBytes("Lead", 21), info);
  ASSERT_TRUE(third.Ok());
  EXPECT_EQ(third.entry->file, "Lead (2).q3p");
  // Resolve accepts a file stem, and the next line shows it also accepts an id written in decimal.
  EXPECT_EQ(c.Resolve("Lead (2)")->id, third.entry->id);
  EXPECT_EQ(c.Resolve(std::to_string(second.entry->id))->name, "Lead again");
  EXPECT_FALSE(c.Resolve("Lead")->file.empty()); // the file name wins over the entry names
  // Refused: bytes that are no preset file.
  EXPECT_FALSE(c.Add(std::vector<uint8_t>(262, 0), info).Ok());
}

TEST_F(CollectionTest, AMissingIndexIsRebuiltFromTheFilesWithAMessage) {
  int64_t lead = 0;
  {
    // The scope destroys this Collection before the index file is removed.
    Collection c(root);
    c.Open();
    AddThree(c);
    lead = c.Resolve("Big Lead")->id;
  }
  std::filesystem::remove(root + "/Collection/index.sqlite");
  Collection c(root);
  const IndexOpening opening = c.Open();
  EXPECT_EQ(opening.kind, IndexOpenKind::kRebuilt);
  EXPECT_NE(opening.message.find("was missing"), std::string::npos) << opening.message;
  // The message gives the number of entries recovered from the files.
  EXPECT_NE(opening.message.find("3 items"), std::string::npos) << opening.message;
  // Ids, tags, notes and origins come back from the sidecars.
  const auto e = c.Get(lead);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "Big Lead");
  EXPECT_EQ(e->note, "solo\nwith delay");
  EXPECT_EQ(e->tags, std::vector<std::string>{"lead"});
  EXPECT_EQ(e->originSlot, 3);
  EXPECT_EQ(e->originSerial, "ZR-0042");
  EXPECT_EQ(e->added, 1000);
  // The case-folded tag filter still finds both rhythm entries after the rebuild.
  EXPECT_EQ(Names(c.Find({"", "rhythm", CollectionSort::kName})).size(), 2u);
}

TEST_F(CollectionTest, ADamagedIndexIsSetAsideAndRebuilt) {
  {
    Collection c(root);
    c.Open();
    AddThree(c);
  }
  const std::string index = root + "/Collection/index.sqlite";
  // Not a database at all.
  WriteBytes(index, std::vector<uint8_t>(5000, 0x5A));
  {
    Collection c(root);
    const IndexOpening opening = c.Open();
    EXPECT_EQ(opening.kind, IndexOpenKind::kRebuilt);
    EXPECT_NE(opening.message.find("was damaged"), std::string::npos) << opening.message;
    // The damaged file is kept under a ".damaged" name, not deleted.
    EXPECT_TRUE(std::filesystem::exists(index + ".damaged"));
    // A default query returns every entry.
    EXPECT_EQ(c.Find({}).size(), 3u);
  }
  // A database whose pages were overwritten past its header.
  std::vector<uint8_t> bytes = ReadFileBytes(index);
  // The index must be larger than 8192 bytes so that keeping the first 4096 bytes leaves the file
  // starting like a database while its later pages are overwritten with i*7 taken as a byte.
  ASSERT_GT(bytes.size(), 8192u);
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  WriteBytes(index, bytes);
  Collection c(root);
  const IndexOpening opening = c.Open();
  EXPECT_EQ(opening.kind, IndexOpenKind::kRebuilt) << opening.message;
  EXPECT_EQ(Names(c.Find({"lead", "", CollectionSort::kName})),
            (std::vector<std::string>{"Big Lead"}));
  // Opened again, the rebuilt index is simply used.
  Collection again(root);
  // No rebuild happens when the index is sound.
  EXPECT_EQ(again.Open().kind, IndexOpenKind::kOpened);
}

TEST_F(CollectionTest, TheIndexFollowsFilesChangedByHand) {
  {
    Collection c(root);
    c.Open();
    AddThree(c);
  }
  const std::string folder = root + "/Collection/";
  // One dropped in without a sidecar, one taken away, one sidecar edited.
  WriteBytes(folder + "From a friend.q3p", PresetBytes("Friend", 44));
  std::filesystem::remove(folder + "Clean Chorus.q3p");
  std::filesystem::remove(folder + "Clean Chorus.q3p.meta");
  std::string meta;
  {
    std::ifstream in(folder + "Big Lead.q3p.meta");
    meta.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t at = meta.find("note=");
  // Replaces the note value up to its line end but not the line end itself, so the lines after it
  // stay as they were.
  meta.replace(at, meta.find('\n', at) - at, "note=edited by hand");
  std::ofstream(folder + "Big Lead.q3p.meta") << meta;
  Collection c(root);
  // Catching up with files changed by hand counts as a plain open, not as a rebuild.
  EXPECT_EQ(c.Open().kind, IndexOpenKind::kOpened);
  // The expected list is in name order.
  EXPECT_EQ(Names(c.Find({})),
            (std::vector<std::string>{"Big Lead", "From a friend", "Warm Crunch"}));
  EXPECT_EQ(c.Resolve("Big Lead")->note, "edited by hand");
  const auto friendEntry = c.Resolve("From a friend");
  ASSERT_TRUE(friendEntry);
  EXPECT_EQ(friendEntry->presetName, "Friend");
  // It got an id of its own, kept in a sidecar written for it.
  EXPECT_TRUE(std::filesystem::exists(folder + "From a friend.q3p.meta"));
  // Rebuild returns the number of entries. The friend's id survives because it was written to that
  // entry's new sidecar.
  EXPECT_EQ(c.Rebuild(), 3);
  EXPECT_EQ(c.Resolve("From a friend")->id, friendEntry->id);
}

TEST_F(CollectionTest, EditsAndRemovalsReachTheFilesAndOutliveARebuild) {
  Collection c(root);
  c.Open();
  AddThree(c);
  const int64_t lead = c.Resolve("Big Lead")->id;
  // Update replaces the name, the tags and the note together, so the old tag "lead" no longer
  // matches.
  ASSERT_TRUE(c.Update(lead, "Biggest Lead", {"live"}, "new note"));
  EXPECT_TRUE(c.Find({"", "lead", CollectionSort::kName}).empty());
  EXPECT_EQ(Names(c.Find({"", "live", CollectionSort::kName})),
            (std::vector<std::string>{"Biggest Lead"}));
  const auto warm = c.Resolve("Warm Crunch");
  ASSERT_TRUE(c.Remove(warm->id));
  EXPECT_FALSE(std::filesystem::exists(c.PathOf(*warm)));
  // The sidecar's path is the entry's path with ".meta" added, and removing the entry deletes both
  // files.
  EXPECT_FALSE(std::filesystem::exists(c.PathOf(*warm) + ".meta"));
  EXPECT_FALSE(c.Update(warm->id, "x", {}, ""));
  // Only the two remaining files are rebuilt, and the renamed entry keeps its edits because they
  // are in its sidecar.
  EXPECT_EQ(c.Rebuild(), 2);
  const auto e = c.Get(lead);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "Biggest Lead");
  // Renaming the entry leaves its file name unchanged.
  EXPECT_EQ(e->file, "Big Lead.q3p");
  EXPECT_EQ(e->note, "new note");
  EXPECT_FALSE(c.Get(warm->id));
}

TEST_F(CollectionTest, ImportReportsWhatWasRefusedAndWhy) {
  Collection c(root);
  c.Open();
  AddEntry(c, "Mine", 5);
  const std::string from = root + "/from-others";
  std::filesystem::create_directory(from);
  WriteBytes(from + "/Good.q3p", PresetBytes("Good", 7));
  WriteBytes(from + "/Good.q3p.meta", {});
  // A sidecar holds key=value lines: tags are separated by commas, and a newline inside the note
  // is written as a backslash followed by n.
  std::ofstream(from + "/Good.q3p.meta") << "id=9\nname=Good One\ntags=lead, live\nnote=a\\nb\n";
  // This file has the same bytes as "Mine", so it is refused as a duplicate.
  WriteBytes(from + "/Mine copy.q3p", PresetBytes("Mine", 5));
  WriteBytes(from + "/Garbage.q3p", std::vector<uint8_t>(262, 1));
  auto newer = PresetBytes("Newer", 1);
  // Changing only byte 4 must make the importer report a newer version.
  newer[4] = 2;
  WriteBytes(from + "/Newer.q3p", newer);
  auto cut = PresetBytes("Cut", 1);
  // For this 300-byte file the test checks only that some reason is given.
  cut.resize(300);
  WriteBytes(from + "/Cut.q3p", cut);
  WriteBytes(from + "/Huge.q3p", std::vector<uint8_t>(9000, 0));
  WriteBytes(from + "/notes.txt", {'h', 'i'});

  const CollectionImportReport report = c.ImportFolder(from);
  ASSERT_TRUE(report.error.empty());
  // One file is taken, Good.q3p. Six are refused: Mine copy, Garbage, Newer, Cut, Huge and
  // notes.txt. The sidecar does not count as a file of its own.
  EXPECT_EQ(report.Taken(), 1);
  EXPECT_EQ(report.Refused(), 6);
  // An unreported file gives "(not reported)", so the find calls below fail instead of passing on
  // an empty string.
  auto reason = [&](const std::string& file) {
    for (const ImportedFile& f : report.files)
      if (f.file == file) return f.reason;
    return std::string("(not reported)");
  };
  EXPECT_NE(reason("Mine copy.q3p").find("already in the collection as \"Mine\""),
            std::string::npos);
  EXPECT_NE(reason("Garbage.q3p").find("not a preset file"), std::string::npos);
  EXPECT_NE(reason("Newer.q3p").find("newer version"), std::string::npos);
  EXPECT_FALSE(reason("Cut.q3p").empty());
  EXPECT_NE(reason("Huge.q3p").find("too large"), std::string::npos);
  EXPECT_NE(reason("notes.txt").find("not a preset file"), std::string::npos);
  // The sidecar's name, tags and note came along; its id did not.
  const auto good = c.Resolve("Good One");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->tags, (std::vector<std::string>{"lead", "live"}));
  EXPECT_EQ(good->note, "a\nb");
  EXPECT_NE(good->id, 9);
  // Importing the collection folder into itself is refused whole.
  EXPECT_FALSE(c.ImportFolder(c.Folder()).error.empty());
  EXPECT_FALSE(c.ImportFolder(root + "/no-such-folder").error.empty());
}

TEST(CollectionFiles, SidecarAndNamesSurviveAnyText) {
  CollectionEntry e;
  e.id = 12;
  e.name = "Back\\slash = fine";
  // Tags are trimmed, empty ones are dropped, and a duplicate that differs only in case is dropped
  // while the first spelling is kept, giving lead and crunch.
  e.tags = NormalizeTags({" lead, Lead ,,crunch "});
  // A CRLF and a literal backslash-n must both come back unchanged, so the escaping used in the
  // sidecar is reversible.
  e.note = "line one\r\nline two\\n";
  e.added = 1767000000;
  e.originSerial = "ZR 1";
  e.originSlot = 127;
  CollectionEntry back;
  ParseEntryMeta(FormatEntryMeta(e), back);
  EXPECT_EQ(back.id, 12);
  EXPECT_EQ(back.name, e.name);
  EXPECT_EQ(back.tags, (std::vector<std::string>{"lead", "crunch"}));
  EXPECT_EQ(back.note, e.note);
  EXPECT_EQ(back.added, e.added);
  EXPECT_EQ(back.originSerial, "ZR 1");
  EXPECT_EQ(back.originSlot, 127);
  // The expected stem shows the parent step, the slashes and the control byte all reduced to
  // underscores.
  EXPECT_EQ(EntryFileStem("../a/b\x01"), "_a_b_");
  // A name that is only blanks falls back to "Preset".
  EXPECT_EQ(EntryFileStem("  "), "Preset");
}

} // namespace
} // namespace zorel::lib
