// The history of the pedal's slots: only changes are versions, a payload is
// kept once, snapshots are indexed where they lie, and the index comes back
// from the journal and the snapshots when it is lost or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/collection/SlotHistory.h"
#include "tests/unit/library/LibraryTestSupport.h"

namespace zorel::lib {
namespace {

SlotPayload Payload(uint8_t value) {
  SlotPayload p{};
  p.fill(value);
  return p;
}

int JournalLines(const std::string& path, char kind) {
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += !line.empty() && line[0] == kind;
  return n;
}

std::vector<std::string> Hashes(const std::vector<SlotVersion>& versions) {
  std::vector<std::string> out;
  for (const SlotVersion& v : versions) out.push_back(v.hash);
  return out;
}

class SlotHistoryTest : public test::TempRootTest {
protected:
  // The snapshots a test lays out, as the editor would list them.
  std::vector<SnapshotFileContent> snapshots;
  SnapshotLister Lister() {
    return [this](const SnapshotWanted& wanted) {
      std::vector<SnapshotFileContent> out;
      for (const auto& s : snapshots)
        if (wanted(s.name)) out.push_back(s);
      return out;
    };
  }
};

TEST_F(SlotHistoryTest, OnlyChangesBecomeVersionsAndEachPayloadIsKeptOnce) {
  SlotHistory h(root);
  ASSERT_TRUE(h.Open(Lister(), "ZR1").Usable());
  const SlotPayload a = Payload(1), b = Payload(2);
  EXPECT_TRUE(h.Record("ZR1", 5, a, 100, "sync"));
  // The next syncs see the same: no new version, only a later "last seen".
  EXPECT_FALSE(h.Record("ZR1", 5, a, 200, "sync"));
  EXPECT_FALSE(h.Record("ZR1", 5, a, 300, "store"));
  EXPECT_TRUE(h.Record("ZR1", 5, b, 400, "store"));
  EXPECT_TRUE(h.Record("ZR1", 5, a, 500, "written"));
  // Another slot and another pedal keep versions of their own.
  EXPECT_TRUE(h.Record("ZR1", 6, a, 100, "sync"));
  EXPECT_TRUE(h.Record("ZR2", 5, b, 100, "sync"));

  const auto v = h.Versions("ZR1", 5);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].number, 1);
  EXPECT_EQ(v[0].firstSeen, 100);
  EXPECT_EQ(v[0].lastSeen, 300);
  EXPECT_EQ(v[1].source, "store");
  EXPECT_EQ(v[2].hash, v[0].hash);
  EXPECT_EQ(h.Payload(v[1].hash), b);
  EXPECT_EQ(h.Versions("", 5).size(), 4u);
  EXPECT_EQ(h.PayloadCount(), 2);
  EXPECT_EQ(JournalLines(h.JournalPath(), 'P'), 2);
  EXPECT_EQ(JournalLines(h.JournalPath(), 'V'), 5);
  // Recorded late, a sighting older than the version it repeats is that version.
  EXPECT_FALSE(h.Record("ZR1", 6, a, 50, "sync"));
  EXPECT_EQ(h.Versions("ZR1", 6).front().firstSeen, 50);
  // Out of range: nothing recorded.
  EXPECT_FALSE(h.Record("ZR1", 128, a, 100, "sync"));
}

TEST_F(SlotHistoryTest, TheIndexIsRebuiltFromTheJournalWhenLostOrDamaged) {
  std::vector<std::string> before;
  {
    SlotHistory h(root);
    h.Open(Lister(), "ZR1");
    h.Record("ZR1", 0, Payload(1), 10, "sync");
    h.Record("ZR1", 0, Payload(2), 20, "store");
    h.Record("ZR1", 0, Payload(3), 30, "sync");
    before = Hashes(h.Versions("ZR1", 0));
  }
  SlotHistory probe(root);
  const std::string index = probe.IndexPath();
  // A crash in the middle of a line leaves it cut: it is skipped.
  std::ofstream(probe.JournalPath(), std::ios::app) << "V\t40\t0\tdeadbeef";
  std::filesystem::remove(index);
  {
    SlotHistory h(root);
    const IndexOpening opening = h.Open(Lister(), "ZR1");
    EXPECT_EQ(opening.kind, IndexOpenKind::kRebuilt);
    EXPECT_NE(opening.message.find("was missing"), std::string::npos) << opening.message;
    EXPECT_EQ(Hashes(h.Versions("ZR1", 0)), before);
    EXPECT_EQ(h.Payload(before[1]), Payload(2));
  }
  std::ofstream(index, std::ios::trunc) << std::string(3000, 'x');
  SlotHistory h(root);
  const IndexOpening opening = h.Open(Lister(), "ZR1");
  EXPECT_EQ(opening.kind, IndexOpenKind::kRebuilt);
  EXPECT_NE(opening.message.find("damaged"), std::string::npos) << opening.message;
  EXPECT_EQ(Hashes(h.Versions("ZR1", 0)), before);
  // Recording goes on after the rebuild, the cut line notwithstanding.
  EXPECT_TRUE(h.Record("ZR1", 0, Payload(4), 50, "sync"));
  EXPECT_EQ(h.Versions("ZR1", 0).size(), 4u);
}

TEST_F(SlotHistoryTest, SnapshotsAreIndexedAndTheirVersionsOutliveThem) {
  SlotHistory h(root);
  h.Open(Lister(), "ZR1");
  h.Record("ZR1", 7, Payload(1), 100, "sync");
  // A snapshot of what the slot held (the same) and of a slot the history
  // had not seen in that state.
  SnapshotFileContent snap{
      "2026-01-01_10-00-00_store-preset-8.q3s", 200, {{7, Payload(1)}, {9, Payload(9)}}};
  EXPECT_EQ(h.IndexSnapshot(snap, "ZR1"), 1);
  EXPECT_TRUE(h.SnapshotIndexed(snap.name));
  ASSERT_EQ(h.Versions("ZR1", 9).size(), 1u);
  EXPECT_EQ(h.Versions("ZR1", 9)[0].source, "snapshot " + snap.name);
  EXPECT_EQ(h.Versions("ZR1", 7).size(), 1u);
  // Snapshots from before the history are indexed when it opens, once.
  snapshots.push_back({"2025-06-01_09-00-00_import.q3s", 50, {{7, Payload(3)}}});
  {
    SlotHistory again(root);
    again.Open(Lister(), "ZR1");
    EXPECT_EQ(again.Versions("ZR1", 7).size(), 2u);
    EXPECT_EQ(again.Versions("ZR1", 7)[0].firstSeen, 50);
  }
  // The snapshot files are pruned, the index lost: the journal kept them.
  snapshots.clear();
  std::filesystem::remove(h.IndexPath());
  SlotHistory rebuilt(root);
  rebuilt.Open(Lister(), "ZR1");
  EXPECT_EQ(rebuilt.Versions("ZR1", 7).size(), 2u);
  ASSERT_EQ(rebuilt.Versions("ZR1", 9).size(), 1u);
  EXPECT_EQ(rebuilt.Payload(rebuilt.Versions("ZR1", 9)[0].hash), Payload(9));
}

TEST(SlotHistoryHex, PayloadsRoundTripAndBadTextIsRefused) {
  SlotPayload p{};
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(PayloadFromHex(PayloadHex(p)), p);
  EXPECT_FALSE(PayloadFromHex("00"));
  std::string bad = PayloadHex(p);
  bad[10] = 'g';
  EXPECT_FALSE(PayloadFromHex(bad));
}

} // namespace
} // namespace zorel::lib
