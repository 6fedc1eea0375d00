// The 256 user IRs in bulk against the in-process virtual pedal: a batch of
// WAV files goes out exactly as the same single imports would, keeps what
// it overwrites in one snapshot, reports each file (a bad one stops nothing
// but itself), can be cancelled between files; an IR exported to a WAV
// file imports back to the same IR; the list names the presets that play
// each IR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "editor/SurfaceIds.h"
#include "library/FileReader.h"
#include "library/LibraryPaths.h"
#include "library/Snapshots.h"
#include "library/WavExport.h"
#include "protocol/codec/Frame.h"
#include "protocol/codec/IrTransfer.h"
#include "protocol/codec/SnapshotImage.h"
#include "sim/FactoryContent.h"
#include "tests/integration/ConnectedEditor.h"
#include "tests/integration/PedalLink.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/ScriptedModalServices.h"

namespace zorel::test {
namespace {

std::vector<double> Decay(double rate, double level) {
  std::vector<double> s(1200);
  for (size_t i = 0; i < s.size(); ++i) s[i] = level * std::exp(-rate * i) * std::cos(0.3 * i);
  return s;
}

// Presets 5 and 7 play user IR 10 ("Old Ten") at IR 7, preset 6 plays 11
// ("Old Eleven") at IR 8; every other user IR slot is empty.
void TwoUsedIRs(sim::PedalState& state) {
  NoUserIRsInUse(state);
  for (auto& ir : state.userIRs) ir = sim::BuildIRBlock(std::string(32, ' '), {});
  state.userIRs[10] = sim::BuildIRBlock("Old Ten", Decay(0.01, 0.7));
  state.userIRs[11] = sim::BuildIRBlock("Old Eleven", Decay(0.02, 0.5));
  for (int p : {5, 7}) {
    auto& preset = state.presets[static_cast<size_t>(p)];
    preset[PayloadParamOffset(kParamUserIR7Mode)] = 1;
    preset[PayloadParamOffset(kParamUserIR7PresetMSB)] = 0;
    preset[PayloadParamOffset(kParamUserIR7Preset)] = 10;
  }
  auto& six = state.presets[6];
  six[PayloadParamOffset(kParamUserIR8Mode)] = 1;
  six[PayloadParamOffset(kParamUserIR8PresetMSB)] = 0;
  six[PayloadParamOffset(kParamUserIR8Preset)] = 11;
  sim::LoadProgram(state, 5);
}

void Put16(std::vector<uint8_t>& w, uint32_t v) {
  w.push_back(static_cast<uint8_t>(v & 0xFF));
  w.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& w, uint32_t v) {
  Put16(w, v & 0xFFFF);
  Put16(w, v >> 16);
}

// A PCM WAV file: `frames` frames of a decaying tone on every channel.
std::vector<uint8_t> Wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames,
                         double decay) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Put32(w, 16);
  Put16(w, 1);
  Put16(w, channels);
  Put32(w, rate);
  Put32(w, rate * align);
  Put16(w, align);
  Put16(w, bits);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  Put32(w, frames * align);
  for (uint32_t i = 0; i < frames; ++i) {
    const double x = 0.8 * std::exp(-decay * i) * std::sin(0.2 * i + 0.5);
    for (uint16_t c = 0; c < channels; ++c) {
      const int32_t v = static_cast<int32_t>(x * (bits == 24 ? 8388607 : 32767));
      for (int b = 0; b < bits / 8; ++b) w.push_back(static_cast<uint8_t>((v >> (8 * b)) & 0xFF));
    }
  }
  const uint32_t riff = static_cast<uint32_t>(w.size() - 8);
  for (int k = 0; k < 4; ++k) w[4 + static_cast<size_t>(k)] = static_cast<uint8_t>(riff >> (8 * k));
  return w;
}

class UserIRs : public ::testing::Test {
protected:
  void SetUp() override { Start(library.root); }
  void TearDown() override { Stop(); }
  void Start(const std::string& root) {
    pedal = std::make_unique<VirtualPedal>();
    TwoUsedIRs(pedal->Model().MutableState());
    h = std::make_unique<HeadlessEditor>(nullptr, root);
    ed().SetModalServices(&modal);
    link = std::make_unique<Link>(Link{*h, *pedal, {}});
    ASSERT_TRUE(
        RunUntil([&] { return st().mConnected && st().mCacheInSync && !st().BulkLoading(); }));
    link->Run(1500);
    link->log.clear();
    ed().OnIdle();
    modal.Clear();
  }
  void Stop() {
    link.reset();
    h.reset();
  }
  bool RunUntil(const std::function<bool()>& done, int limitMs = 300000) {
    for (int t = 0; t < limitMs; t += 100) {
      if (done()) return true;
      link->Run(100);
    }
    return done();
  }
  ZorelControl& ed() { return h->Editor(); }
  SessionState& st() { return h->Editor().State(); }
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = files.root + "/" + name;
    WriteFile(path, bytes);
    return path;
  }
  // Three files of different formats: the conversion of each is exercised.
  std::vector<std::string> ThreeWavs() {
    return {File("Alpha.wav", Wav(44100, 1, 16, 1000, 0.01)),
            File("Beta.wav", Wav(48000, 2, 24, 1500, 0.005)),
            File("Gamma.wav", Wav(44100, 1, 16, 3000, 0.002))};
  }
  // The IR transfers the editor sent, in order.
  std::vector<Bytes> Uploads() const {
    std::vector<Bytes> out;
    for (const Bytes& m : link->log)
      if (m.size() > 5 &&
          (m[5] == kCmdIRFirstChunk || m[5] == kCmdIRMiddleChunk || m[5] == kCmdIRLastChunk))
        out.push_back(m);
    return out;
  }
  std::vector<uint8_t> SlotFile(int number) {
    std::vector<uint8_t> bytes;
    lib::ReadWholeFile(lib::UserIRSlotPath(h->LibraryRoot(), number), 4096, bytes);
    return bytes;
  }
  bool BatchOver() { return !ed().IRBatchRunning(); }

  TempLibrary library;
  TempLibrary secondLibrary;
  TempLibrary files;
  std::unique_ptr<VirtualPedal> pedal;
  ScriptedModalServices modal{MessageBoxResult::kOK};
  std::unique_ptr<HeadlessEditor> h;
  std::unique_ptr<Link> link;
};

TEST_F(UserIRs, ABatchIsTheSingleImportsByteForByteAndOneSnapshotKeepsWhatItOverwrote) {
  const std::vector<std::string> wavs = ThreeWavs();
  const sim::IRBlock oldTen = pedal->State().userIRs[10];
  const sim::IRBlock oldEleven = pedal->State().userIRs[11];

  // The batch into 10, 11 (both used) and 12 (empty): one question.
  ASSERT_TRUE(ed().ImportUserIRs(wavs, {10, false}));
  ASSERT_TRUE(RunUntil([&] { return BatchOver(); }));
  ed().OnIdle();
  const IRBatchReport report = ed().IRBatch();
  ASSERT_EQ(report.status, IRBatchStatus::kDone) << report.text;
  ASSERT_EQ(modal.Messages().size(), 2u);
  EXPECT_EQ(modal.Messages()[0].text,
            "This will overwrite 2 user IRs on the pedal:\n  11 \"Old Ten\", played by 05, 07\n"
            "  12 \"Old Eleven\", played by 06\nWhat they hold now is kept in a snapshot "
            "first.\nAre you sure to continue?");
  EXPECT_EQ(modal.Messages()[1].text, "3 of 3 files imported into user IRs 11, 12, 13.");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(report.files[i].status, IRFileStatus::kImported);
    EXPECT_EQ(report.files[i].number, 10 + static_cast<int>(i));
  }
  EXPECT_EQ(report.files[1].name, "Beta");
  EXPECT_EQ(report.files[1].conversion->outFrames, 1378u); // 1500 frames at 48 kHz
  EXPECT_EQ(report.files[2].conversion->cutSamples, 1800u);
  const std::vector<Bytes> batchWire = Uploads();
  EXPECT_EQ(batchWire.size(), 3u * 11u);
  EXPECT_TRUE(link->Commands(kCmdWritePreset).empty()); // the presets are left alone
  const auto batchPedal = pedal->State().userIRs;
  std::map<int, std::vector<uint8_t>> batchSlots;
  for (int n : {10, 11, 12}) batchSlots[n] = SlotFile(n);

  // The snapshot holds the two IRs overwritten, as the pedal held them.
  ASSERT_FALSE(report.snapshotPath.empty());
  const auto snapshots = ed().Snapshots().List();
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].operation, "import-user-irs");
  const auto parts = SplitSnapshotImage(*ed().Snapshots().Read(snapshots[0], 1 << 21));
  ASSERT_TRUE(parts.ok) << parts.problem;
  EXPECT_EQ(parts.irNumbers, (std::vector<int>{10, 11}));
  EXPECT_TRUE(parts.slots.empty());
  for (const auto& [n, block] : {std::pair{10, oldTen}, std::pair{11, oldEleven}}) {
    Bytes dump;
    for (const auto& m : BuildIRTransfer(n, block)) dump.insert(dump.end(), m.begin(), m.end());
    EXPECT_NE(std::search(parts.restore.begin(), parts.restore.end(), dump.begin(), dump.end()),
              parts.restore.end())
        << "user IR " << n;
  }

  // The same three files, one single import each, on a fresh pedal and
  // library: the same bytes go out, the pedal and the library end the same.
  Stop();
  Start(secondLibrary.root);
  for (int i = 0; i < 3; ++i) {
    modal.QueueFile(wavs[static_cast<size_t>(i)]);
    ASSERT_TRUE(ed().ImportWavIntoListSlot(10 + i));
    // Each asks, reads the slot for its snapshot when the library lacks it,
    // then uploads.
    ASSERT_TRUE(RunUntil([&] {
      return Uploads().size() == 11u * static_cast<size_t>(i + 1) && ed().IRUploadProgress() < 0;
    }));
    link->Run(500);
  }
  const std::vector<Bytes> singleWire = Uploads();
  ASSERT_EQ(singleWire.size(), batchWire.size());
  for (size_t i = 0; i < batchWire.size(); ++i)
    EXPECT_TRUE(singleWire[i] == batchWire[i]) << "message " << i;
  EXPECT_TRUE(pedal->State().userIRs == batchPedal);
  for (int n : {10, 11, 12}) EXPECT_EQ(SlotFile(n), batchSlots[n]) << n;
}

TEST_F(UserIRs, ABadFileIsReportedWithTheSingleImportsMessageAndTheOthersGoIn) {
  const std::vector<std::string> wavs = {
      File("First.wav", Wav(44100, 1, 16, 800, 0.01)), File("notes.wav", {'h', 'e', 'l', 'l', 'o'}),
      files.root + "/missing.wav", File("Last.wav", Wav(44100, 1, 16, 1200, 0.003))};
  // Into free slots from 10: 10 and 11 are used, so 12 and 13.
  ASSERT_TRUE(ed().ImportUserIRs(wavs, {10, true}));
  ASSERT_TRUE(RunUntil([&] { return BatchOver(); }));
  const IRBatchReport& r = ed().IRBatch();
  EXPECT_EQ(r.status, IRBatchStatus::kPartly);
  EXPECT_EQ(r.files[0].status, IRFileStatus::kImported);
  EXPECT_EQ(r.files[0].number, 12);
  EXPECT_EQ(r.files[1].status, IRFileStatus::kBadFile);
  EXPECT_EQ(r.files[1].text, "This is not a WAV file.");
  EXPECT_EQ(r.files[2].status, IRFileStatus::kBadFile);
  EXPECT_EQ(r.files[2].text, "The file could not be opened.");
  EXPECT_EQ(r.files[3].status, IRFileStatus::kImported);
  EXPECT_EQ(r.files[3].number, 13);
  EXPECT_EQ(r.files[3].text.rfind("44100 Hz, mono, 16-bit PCM, 1200 frames (27.2 ms); exactly "
                                  "1200 samples; gain ",
                                  0),
            0u)
      << r.files[3].text;
  EXPECT_EQ(sim::IRBlockName(pedal->State().userIRs[12]).substr(0, 5), "First");
  EXPECT_EQ(sim::IRBlockName(pedal->State().userIRs[13]).substr(0, 4), "Last");
  // Nothing used was overwritten: no question, no snapshot.
  EXPECT_TRUE(ed().Snapshots().List().empty());
  EXPECT_TRUE(r.snapshotPath.empty());
  for (const auto& m : modal.Messages()) EXPECT_EQ(m.text.find("overwrite"), std::string::npos);
}

TEST_F(UserIRs, AnIRThePedalRefusesIsReportedForgottenAndTheNextGoesOn) {
  // One middle chunk of the second IR arrives damaged: the pedal answers
  // its last chunk with the error reply.
  int middle = 0;
  link->tamper = [&](Bytes& m) {
    if (m.size() > 12 && m[5] == kCmdIRMiddleChunk && ++middle == 12) m[10] ^= 1;
  };
  const std::vector<std::string> wavs = ThreeWavs();
  ASSERT_TRUE(ed().ImportUserIRs(wavs, {20, false}));
  ASSERT_TRUE(RunUntil([&] { return BatchOver(); }));
  ed().OnIdle();
  const IRBatchReport& r = ed().IRBatch();
  EXPECT_EQ(r.status, IRBatchStatus::kPartly);
  EXPECT_EQ(r.files[0].status, IRFileStatus::kImported);
  EXPECT_EQ(r.files[1].status, IRFileStatus::kFailed);
  EXPECT_EQ(r.files[1].text, "The pedal refused the IR (ERROR!).");
  EXPECT_EQ(r.files[2].status, IRFileStatus::kImported);
  EXPECT_TRUE(sim::IRBlockIsEmpty(pedal->State().userIRs[21]));
  // The library does not claim what the pedal refused.
  EXPECT_TRUE(SlotFile(21).empty());
  EXPECT_FALSE(SlotFile(22).empty());
  EXPECT_FALSE(Saw(modal, "ERROR!"));
  EXPECT_TRUE(Saw(modal, "2 of 3 files imported into user IRs 21, 23."));
}

TEST_F(UserIRs, CancelAtTheQuestionSendsNothingAndCancelBetweenFilesStopsThere) {
  const std::vector<std::string> wavs = ThreeWavs();
  const auto before = pedal->State().userIRs;
  // The slots after 12 are not known yet: the question follows the pedal's
  // names of them.
  modal.QueueMessageAnswer(MessageBoxResult::kCancel);
  ed().ImportUserIRs(wavs, {11, false});
  ASSERT_TRUE(RunUntil([&] { return BatchOver(); }));
  EXPECT_EQ(link->Commands(kCmdRequestIRNames).size(), 4u); // the first bank's four pages
  EXPECT_EQ(ed().IRBatch().status, IRBatchStatus::kNotConfirmed);
  EXPECT_EQ(ed().IRBatch().Count(IRFileStatus::kNotConfirmed), 3);
  EXPECT_TRUE(Uploads().empty());
  EXPECT_EQ(pedal->State().userIRs, before);
  EXPECT_TRUE(ed().Snapshots().List().empty());
  EXPECT_TRUE(SlotFile(12).empty());

  // Cancel once the first file is on its way: it is finished, the rest wait.
  ASSERT_TRUE(ed().ImportUserIRs(wavs, {20, true}));
  ASSERT_TRUE(RunUntil([&] { return !Uploads().empty(); }));
  ed().CancelIRBatch();
  ASSERT_TRUE(RunUntil([&] { return BatchOver(); }));
  const IRBatchReport& r = ed().IRBatch();
  EXPECT_EQ(r.status, IRBatchStatus::kCancelled);
  EXPECT_EQ(r.files[0].status, IRFileStatus::kImported);
  EXPECT_EQ(r.files[1].status, IRFileStatus::kCancelled);
  EXPECT_EQ(r.files[2].status, IRFileStatus::kCancelled);
  EXPECT_EQ(Uploads().size(), 11u);
  EXPECT_EQ(sim::IRBlockName(pedal->State().userIRs[20]).substr(0, 5), "Alpha");
  EXPECT_TRUE(sim::IRBlockIsEmpty(pedal->State().userIRs[21]));
}

TEST_F(UserIRs, AnExportedIRImportsBackToTheSameStoredIR) {
  // User IR 12 is not in the library yet: it is read from the pedal first.
  const std::string out = files.root + "/Old Eleven.wav";
  EXPECT_EQ(ed().ExportUserIR(11, out).status, IRExportStatus::kReading);
  ASSERT_TRUE(RunUntil([&] { return ed().IRExport().status != IRExportStatus::kReading; }));
  ASSERT_EQ(ed().IRExport().status, IRExportStatus::kWritten) << ed().IRExport().text;
  EXPECT_EQ(link->Commands(kCmdRequestIR).size(), 1u);
  std::vector<uint8_t> wav;
  ASSERT_TRUE(lib::ReadWholeFile(out, 4096, wav));
  ASSERT_EQ(wav.size(), lib::kIRWavSize);
  // Its samples are the IR's as stored.
  const sim::IRBlock& eleven = pedal->State().userIRs[11];
  EXPECT_TRUE(std::equal(wav.begin() + 44, wav.end(), eleven.begin() + kIRBlockSamplesOffset));

  // Imported into slot 30, it is the same IR: the samples and the name as
  // they were; the gain, computed afresh from the 16-bit samples, within
  // the last bit of the one computed from the samples before they were
  // rounded to 16 bits.
  ASSERT_TRUE(ed().ImportUserIRs({out}, {29, false}));
  ASSERT_TRUE(RunUntil([&] { return BatchOver(); }));
  ASSERT_EQ(ed().IRBatch().status, IRBatchStatus::kDone) << ed().IRBatch().text;
  const sim::IRBlock& back = pedal->State().userIRs[29];
  EXPECT_TRUE(std::equal(back.begin() + 4, back.end(), eleven.begin() + 4));
  EXPECT_LE(std::abs((back[2] | back[3] << 8) - (eleven[2] | eleven[3] << 8)), 1);

  // An IR the batch made from a 16-bit file goes round again unchanged,
  // now straight from the library.
  ASSERT_TRUE(ed().ImportUserIRs({File("Plate.wav", Wav(44100, 1, 16, 1100, 0.004))}, {40, false}));
  ASSERT_TRUE(RunUntil([&] { return BatchOver(); }));
  const std::string again = files.root + "/Plate.wav";
  ASSERT_EQ(ed().ExportUserIR(40, files.root + "/copy/../Plate2.wav").status,
            IRExportStatus::kFailed); // no such folder: said, not written
  ASSERT_EQ(ed().ExportUserIR(40, again).status, IRExportStatus::kWritten);
  ASSERT_TRUE(ed().ImportUserIRs({again}, {41, false}));
  ASSERT_TRUE(RunUntil([&] { return BatchOver(); }));
  EXPECT_TRUE(pedal->State().userIRs[41] == pedal->State().userIRs[40]);
  EXPECT_EQ(SlotFile(41), SlotFile(40));
}

TEST_F(UserIRs, TheListNamesThePresetsThatPlayEachIRAndTheFreeSlots) {
  auto rows = ed().UserIRList();
  EXPECT_EQ(rows[10].playedBy, (std::vector<int>{5, 7}));
  EXPECT_EQ(rows[11].playedBy, (std::vector<int>{6}));
  EXPECT_EQ(rows[10].use, lib::IRSlotUse::kUsed);
  EXPECT_EQ(rows[12].use, lib::IRSlotUse::kUnknown); // nobody has said yet
  ASSERT_TRUE(ed().ReadUserIRNames());
  ASSERT_TRUE(RunUntil([&] { return ed().UserIRNamesKnown(); }));
  // Page after page, bank after bank: never more than one on its way.
  const std::vector<Bytes> pages = link->Commands(kCmdRequestIRNames);
  ASSERT_EQ(pages.size(), 32u);
  for (size_t p = 0; p < pages.size(); ++p) EXPECT_EQ(pages[p][7], p) << p;
  rows = ed().UserIRList();
  EXPECT_EQ(rows[11].name, "Old Eleven");
  EXPECT_EQ(rows[12].use, lib::IRSlotUse::kFree);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const auto& r) { return r.use == lib::IRSlotUse::kUsed; }),
            2);

  // The custom IR list of the current preset (5, IR 7 on user IR 10)
  // names the other preset that plays it.
  RecordingSurface surface;
  ed().AttachSurface(&surface);
  ed().OpenUserIRList(true);
  ed().OnIdle();
  EXPECT_EQ(surface.irListHint,
            "User IR 11 is also played by preset 07 - double-click to import a WAV file");
  ed().AttachSurface(nullptr);
  EXPECT_EQ(ed().OtherPresetsPlayingText(11), "User IR 12 is also played by preset 06");
  EXPECT_EQ(ed().OtherPresetsPlayingText(12), "No other preset plays user IR 13");
}

TEST_F(UserIRs, BadRequestsAreRefusedWithAReasonAndNothingSent) {
  EXPECT_FALSE(ed().ImportUserIRs({}, {0, false}));
  EXPECT_EQ(ed().IRBatch().text, "No WAV files were chosen.");
  EXPECT_FALSE(ed().ImportUserIRs({"x.wav"}, {256, false}));
  EXPECT_EQ(ed().IRBatch().text, "There is no user IR 257: the user IRs are numbered 1 to 256.");
  EXPECT_EQ(ed().ExportUserIR(-1, "x.wav").status, IRExportStatus::kFailed);
  // Every file bad: nothing to do, each says why.
  EXPECT_FALSE(ed().ImportUserIRs({File("a.wav", {1, 2, 3})}, {0, false}));
  EXPECT_EQ(ed().IRBatch().status, IRBatchStatus::kNothing);
  EXPECT_EQ(ed().IRBatch().files[0].text, "This is not a WAV file.");
  link->Run(500);
  EXPECT_TRUE(link->log.empty());
}

} // namespace
} // namespace zorel::test
