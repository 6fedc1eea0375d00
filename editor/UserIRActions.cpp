// The 256 user IRs in bulk: the list of every slot with the presets that
// play it, the pedal's names of all of them, a batch of WAV files imported
// into slots, and a user IR written back to a WAV file.
//
// Each file of a batch is decoded, built into its block and slot file and
// uploaded by the same code as the single import (DecodeWavFile,
// WriteDecodedIR, StartIRUpload); the batch adds the order, one question
// for all the slots it overwrites, one snapshot of them, and a report per
// file. It runs from the device tick: the pedal's names first when the
// editor does not know which slots are free, then one upload after the
// other, each once the pedal has stored the one before.
#include <algorithm>
#include <cstdio>
#include <set>

#include "editor/ZorelControl.h"
#include "formats/NameText.h"
#include "library/LibraryPaths.h"
#include "library/SlotCache.h"
#include "library/WavExport.h"
#include "protocol/codec/IrNames.h"
#include "protocol/codec/ParamIds.h"
#include "protocol/codec/PresetPayload.h"

namespace zorel {

namespace {

// The pedal answers a page of names at once; a bank's four take well under
// a second even at the MIDI wire's pace.
constexpr int kNameTicks = 20;
constexpr int kNameTries = 3;
// From the first chunk of an IR to the pedal's "stored": eleven chunks,
// one a tick, and the pedal's write.
constexpr int kUploadTimeoutTicks = 100;
// Slots the overwrite question names one by one before it sums up.
constexpr size_t kSlotsNamed = 12;

std::string Shown(int number) {
  return std::to_string(number + 1);
}

bool Blank(const std::string& name) {
  return name.find_first_not_of(' ') == std::string::npos;
}

} // namespace

const char* IRFileStatusText(IRFileStatus status) {
  switch (status) {
  case IRFileStatus::kWaiting:
    return "waiting";
  case IRFileStatus::kImported:
    return "imported";
  case IRFileStatus::kBadFile:
    return "bad file";
  case IRFileStatus::kNoSlot:
    return "no slot";
  case IRFileStatus::kFailed:
    return "failed";
  case IRFileStatus::kCancelled:
    return "cancelled";
  case IRFileStatus::kNotConfirmed:
    return "not confirmed";
  }
  return "";
}

// ---- The list ---------------------------------------------------------------

std::vector<lib::PresetIRUse> ZorelControl::CachedPresetIRUses() {
  std::vector<lib::PresetIRUse> uses;
  for (int k = 0; k < kPresetSlotCount; ++k) {
    const auto payload = mLibrary->Slots().ReadPresetSlot(k);
    if (!payload) continue;
    uses.push_back({k, PayloadUserIR7On(*payload), PayloadUserIR7Number(*payload),
                    PayloadUserIR8On(*payload), PayloadUserIR8Number(*payload)});
  }
  return uses;
}

std::vector<lib::UserIRRow> ZorelControl::UserIRList() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  lib::UserIRListInputs in;
  in.presets = CachedPresetIRUses();
  for (int n = 0; n < kUserIRSlotCount; ++n) {
    const auto block = mLibrary->Slots().ReadUserIRBlock(n);
    if (!block) continue;
    const std::string name = lib::TrimName(lib::IRBlockName(*block));
    in.cachedNames[static_cast<size_t>(n)] = Blank(name) ? std::string() : name;
  }
  in.pedalNames = mState.mPedalIRNames;
  return lib::BuildUserIRList(in);
}

std::string ZorelControl::OtherPresetsPlayingText(int number) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  if (number < 0 || number >= kUserIRSlotCount) return {};
  std::vector<int> slots;
  for (const lib::PresetIRUse& p : CachedPresetIRUses())
    if ((p.ir7On && p.ir7Number == number) || (p.ir8On && p.ir8Number == number))
      slots.push_back(p.slot);
  const std::string others =
      lib::PlayedByText(slots, ParamInt(kParamPatchOffset), mState.mCurrentPresetSlot, 3);
  if (others.empty()) return "No other preset plays user IR " + Shown(number);
  const bool one = others.find(',') == std::string::npos && others.find(' ') == std::string::npos;
  return "User IR " + Shown(number) + " is also played by preset" + (one ? " " : "s ") + others;
}

bool ZorelControl::PedalIdle(bool readingNames) const {
  const SessionState& s = mState;
  // A stream prepared while no pedal listened never starts: it is no upload.
  return s.mConnected && !s.BulkLoading() && !s.Importing() && !s.Exporting() &&
         !s.FirmwareActive() && !s.IRUploading() && !s.AwaitingReply() && !mSnapshotPrep &&
         !s.Runs<LinkChecking>() && (!readingNames || mNameBanks.empty());
}

bool ZorelControl::ReadUserIRNames() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  if (!PedalIdle() || mIRBatch) return false;
  std::vector<int> banks(kUserIRSlotCount / kIRPositionsPerBank);
  for (size_t b = 0; b < banks.size(); ++b) banks[b] = static_cast<int>(b);
  ReadNameBanks(std::move(banks));
  return true;
}

bool ZorelControl::BankNamesKnown(int bank) const {
  for (int n = bank * kIRPositionsPerBank; n < (bank + 1) * kIRPositionsPerBank; ++n)
    if (!mState.mPedalIRNames[static_cast<size_t>(n)]) return false;
  return true;
}

// One bank at a time: the reply handling asks for a bank's other pages as
// each arrives, so the pedal never has more than one page on its way, and
// the editor's short input queue cannot overflow.
void ZorelControl::ReadNameBanks(std::vector<int> banks) {
  mNameBanks = std::move(banks);
  mNameTicks = 0;
  mNameTries = 0;
  if (!mNameBanks.empty()) mSender.SendRequestIRNames(mNameBanks.front() * kIRNamePagesPerBank);
}

void ZorelControl::StepNameReading() {
  if (mNameBanks.empty()) return;
  if (!mState.mConnected) {
    mNameBanks.clear();
    return;
  }
  if (BankNamesKnown(mNameBanks.front())) {
    mNameBanks.erase(mNameBanks.begin());
    ReadNameBanks(std::move(mNameBanks));
    return;
  }
  if (++mNameTicks < kNameTicks) return;
  // A page lost or damaged on the way: the bank is asked for again, a few
  // times; then what the pedal did not say stays unknown.
  if (++mNameTries >= kNameTries) {
    mNameBanks.erase(mNameBanks.begin());
    ReadNameBanks(std::move(mNameBanks));
    return;
  }
  mNameTicks = 0;
  mSender.SendRequestIRNames(mNameBanks.front() * kIRNamePagesPerBank);
}

bool ZorelControl::UserIRNamesKnown() const {
  return std::all_of(mState.mPedalIRNames.begin(), mState.mPedalIRNames.end(),
                     [](const auto& name) { return name.has_value(); });
}

// ---- The batch ---------------------------------------------------------------

bool ZorelControl::ImportUserIRs(const std::vector<std::string>& paths, IRBatchTarget target) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  auto refuse = [this](const std::string& why) {
    if (!mIRBatch) mIRBatchReport = {IRBatchStatus::kNothing, why, {}, {}};
    ShowMessage(why);
    return false;
  };
  if (mIRBatch) return refuse(kIRBatchBusyMessage);
  if (paths.empty()) return refuse("No WAV files were chosen.");
  if (target.first < 0 || target.first >= kUserIRSlotCount)
    return refuse("There is no user IR " + Shown(target.first) +
                  ": the user IRs are numbered 1 to 256.");
  if (!mState.mConnected)
    return refuse("The pedal is not connected. Please connect it, then try again.");
  // Names still being read are read on, with the batch's own.
  if (!PedalIdle(false))
    return refuse("The pedal is busy. Please wait until the transfer has ended, then try again.");

  auto run = std::make_unique<IRBatchRun>();
  run->target = target;
  IRBatchReport report;
  report.status = IRBatchStatus::kRunning;
  size_t good = 0;
  for (const std::string& path : paths) {
    lib::DecodedWav decoded = lib::DecodeWavFile(path);
    IRFileReport file;
    file.path = path;
    if (decoded.outcome != lib::WavImportOutcome::kPrepared) {
      // The single import's own message, for this file alone.
      file.status = IRFileStatus::kBadFile;
      file.text = lib::WavImportErrorMessage(decoded.status);
    } else {
      ++good;
      file.name = lib::TrimName(decoded.name);
      file.conversion = lib::DescribeConversion(decoded.info, decoded.samples);
      file.text = lib::ConversionText(*file.conversion);
    }
    report.files.push_back(std::move(file));
    run->decoded.push_back(std::move(decoded));
  }
  mIRBatchReport = std::move(report);
  mIRBatch = std::move(run);
  if (good == 0) {
    EndIRBatch(false);
    return false;
  }
  // The banks whose slots the library cannot vouch for are read first:
  // whether a slot is free, and what the question names, is the pedal's
  // word. Into given slots only their banks; into free ones all from first.
  const std::vector<lib::UserIRRow> rows = UserIRList();
  const size_t last = target.freeOnly
                          ? kUserIRSlotCount - 1
                          : std::min<size_t>(kUserIRSlotCount - 1, target.first + good - 1);
  std::set<int> banks;
  for (size_t n = static_cast<size_t>(target.first); n <= last; ++n)
    if (rows[n].use == lib::IRSlotUse::kUnknown)
      banks.insert(static_cast<int>(n) / kIRPositionsPerBank);
  if (banks.empty() && mNameBanks.empty()) return AskAndGuardIRBatch();
  for (int bank : mNameBanks) banks.insert(bank);
  ReadNameBanks({banks.begin(), banks.end()});
  mIRBatch->phase = IRBatchRun::Phase::kNames;
  ShowTransferProgress(0.0, "0 %");
  return true;
}

// The slots for the files, one question naming every used slot they
// overwrite, and a snapshot of those slots before the first upload.
bool ZorelControl::AskAndGuardIRBatch() {
  IRBatchRun& run = *mIRBatch;
  std::vector<IRFileReport>& files = mIRBatchReport.files;
  const std::vector<lib::UserIRRow> rows = UserIRList();
  size_t good = 0;
  for (const IRFileReport& f : files) good += f.status == IRFileStatus::kWaiting;
  const std::vector<int> slots =
      lib::ChooseTargetSlots(rows, run.target.first, good, run.target.freeOnly);
  size_t next = 0;
  std::vector<int> overwritten;
  std::string names, lost;
  int noSlot = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    IRFileReport& f = files[i];
    if (f.status != IRFileStatus::kWaiting) continue;
    if (next == slots.size()) {
      f.status = IRFileStatus::kNoSlot;
      f.text = run.target.freeOnly ? "No free user IR slot was left for it."
                                   : "No user IR slot was left for it (the last is 256).";
      ++noSlot;
      continue;
    }
    f.number = slots[next++];
    const lib::UserIRRow& row = rows[static_cast<size_t>(f.number)];
    if (row.use != lib::IRSlotUse::kFree) {
      overwritten.push_back(f.number);
      if (overwritten.size() <= kSlotsNamed) {
        names += "\n  " + Shown(f.number) + " " +
                 (row.name.empty() ? std::string("(not known)") : "\"" + row.name + "\"");
        if (!row.playedBy.empty())
          names +=
              ", played by " + lib::PlayedByText(row.playedBy, ParamInt(kParamPatchOffset), -1, 8);
      }
    }
    if (!NameWarning(lib::WavImportBaseName(f.path)).empty())
      lost += (lost.empty() ? "" : ", ") + lib::FileNamePart(f.path);
  }
  if (next == 0) {
    EndIRBatch(false);
    return false;
  }
  std::string question;
  if (!overwritten.empty()) {
    question = "This will overwrite " +
               (overwritten.size() == 1 ? std::string("user IR")
                                        : std::to_string(overwritten.size()) + " user IRs") +
               " on the pedal:" + names;
    if (overwritten.size() > kSlotsNamed)
      question += "\n  and " + std::to_string(overwritten.size() - kSlotsNamed) + " more";
    question += "\nWhat they hold now is kept in a snapshot first.";
  }
  if (noSlot > 0)
    question += std::string(question.empty() ? "" : "\n") + std::to_string(noSlot) +
                (noSlot == 1 ? " file finds" : " files find") + " no slot and is left out.";
  if (!lost.empty())
    question += std::string(question.empty() ? "" : "\n") +
                "The pedal's names hold only plain ASCII letters, digits and punctuation; other "
                "characters become \"?\" in the names from: " +
                lost + ".";
  if (!question.empty() && !Confirm(question + "\nAre you sure to continue?")) {
    for (IRFileReport& f : files)
      if (f.status == IRFileStatus::kWaiting) f.status = IRFileStatus::kNotConfirmed;
    EndIRBatch(false);
    return false;
  }
  if (overwritten.empty()) {
    run.phase = IRBatchRun::Phase::kUpload;
    StepIRBatchUpload();
    return true;
  }
  mBatchSnapshotIRs = overwritten;
  const bool going = GuardOverwrite(Overwrite::kImportIRBatch, -1, [this] {
    if (!mIRBatch) return;
    mIRBatchReport.snapshotPath = mLastSnapshotPath;
    mIRBatch->phase = IRBatchRun::Phase::kUpload;
  });
  if (!going) {
    for (IRFileReport& f : files)
      if (f.status == IRFileStatus::kWaiting) f.status = IRFileStatus::kNotConfirmed;
    EndIRBatch(false);
    return false;
  }
  // Written at once, or the tick reads what the snapshot lacks first.
  if (run.phase == IRBatchRun::Phase::kUpload)
    StepIRBatchUpload();
  else
    run.phase = IRBatchRun::Phase::kSnapshot;
  return true;
}

void ZorelControl::CancelIRBatch() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  if (mIRBatch) mIRBatch->cancel = true;
}

double ZorelControl::IRBatchProgress() const {
  if (!mIRBatch) return -1.0;
  const auto& files = mIRBatchReport.files;
  size_t total = 0, done = 0;
  for (const IRFileReport& f : files) {
    if (f.number < 0) continue;
    ++total;
    done += f.status != IRFileStatus::kWaiting;
  }
  if (total == 0) return 0.0;
  double part = 0.0;
  if (mIRBatch->current >= 0 && mState.mIRUpload && mState.mIRUpload->mStream.Total() > 0)
    part = static_cast<double>(mState.mIRUpload->mStream.Position()) /
           static_cast<double>(mState.mIRUpload->mStream.Total());
  return std::min(1.0, (static_cast<double>(done) + part) / static_cast<double>(total));
}

void ZorelControl::StepUserIRWork() {
  StepNameReading();
  if (mIRBatch) StepIRBatch();
  if (mIRExportResult.status == IRExportStatus::kReading) FinishIRExport();
}

void ZorelControl::StepIRBatch() {
  IRBatchRun& run = *mIRBatch;
  switch (run.phase) {
  case IRBatchRun::Phase::kAsking:
    return;
  case IRBatchRun::Phase::kNames:
    if (!mState.mConnected || run.cancel) {
      HideTransferProgress();
      return EndIRBatch(run.cancel);
    }
    // Slots the pedal did not tell about stay unknown: never taken for
    // free, and named as not known in the question.
    if (!mNameBanks.empty()) return;
    HideTransferProgress();
    run.phase = IRBatchRun::Phase::kAsking;
    AskAndGuardIRBatch();
    return;
  case IRBatchRun::Phase::kSnapshot:
    // The snapshot guard either went on (the phase moved) or, without a
    // snapshot and without the user's consent, did not.
    if (!mSnapshotPrep) {
      for (IRFileReport& f : mIRBatchReport.files)
        if (f.status == IRFileStatus::kWaiting) f.status = IRFileStatus::kNotConfirmed;
      EndIRBatch(false);
    }
    return;
  case IRBatchRun::Phase::kUpload:
    StepIRBatchUpload();
    return;
  }
}

// Settles the file being uploaded, then starts the next one.
void ZorelControl::StepIRBatchUpload() {
  IRBatchRun& run = *mIRBatch;
  std::vector<IRFileReport>& files = mIRBatchReport.files;
  auto stopAll = [&](const std::string& why) {
    for (IRFileReport& f : files)
      if (f.status == IRFileStatus::kWaiting) {
        f.status = IRFileStatus::kFailed;
        f.text = why;
      }
    EndIRBatch(false);
  };
  if (run.current >= 0) {
    IRFileReport& f = files[static_cast<size_t>(run.current)];
    switch (run.upload) {
    case IRBatchRun::Upload::kStored:
      f.status = IRFileStatus::kImported;
      break;
    case IRBatchRun::Upload::kRefused:
    case IRBatchRun::Upload::kSending:
    case IRBatchRun::Upload::kNone: {
      const bool refused = run.upload == IRBatchRun::Upload::kRefused;
      if (!refused && mState.mConnected && ++run.uploadTicks < kUploadTimeoutTicks) return;
      // The pedal does not hold what the slot file now says: the library
      // forgets it, so that it is read again when needed.
      mLibrary->Slots().ForgetIRSlot(f.number);
      mLibrary->Slots().ReadUserIRName(f.number);
      f.status = IRFileStatus::kFailed;
      f.text = refused ? "The pedal refused the IR (ERROR!)." : "The pedal did not store the IR.";
      UserIRUpload::Abandon(mState, f.text);
      if (!refused) {
        run.current = -1;
        return stopAll(mState.mConnected ? "Not imported: the pedal stopped answering."
                                         : "Not imported: the connection to the pedal was lost.");
      }
      break;
    }
    }
    run.current = -1;
    run.upload = IRBatchRun::Upload::kNone;
  }
  if (!mState.mConnected) return stopAll("Not imported: the connection to the pedal was lost.");
  size_t i = 0;
  while (i < files.size() && (files[i].status != IRFileStatus::kWaiting || files[i].number < 0))
    ++i;
  if (i == files.size()) return EndIRBatch(false);
  if (run.cancel) {
    for (IRFileReport& f : files)
      if (f.status == IRFileStatus::kWaiting) f.status = IRFileStatus::kCancelled;
    return EndIRBatch(true);
  }
  IRFileReport& f = files[i];
  const lib::PreparedIRUpload upload = WriteDecodedIR(run.decoded[i], f.number);
  f.name = upload.name;
  // The samples are no longer needed once the block is built.
  run.decoded[i] = {};
  StartIRUpload(upload.number, upload.block);
  run.current = static_cast<int>(i);
  run.upload = IRBatchRun::Upload::kSending;
  run.uploadTicks = 0;
  const double p = IRBatchProgress();
  char text[32];
  std::snprintf(text, sizeof text, "%d %%", static_cast<int>(p * 100));
  ShowTransferProgress(p, text);
}

// The pedal's error reply ends the file a batch uploads; anywhere else it is
// the plain "ERROR!" box.
void ZorelControl::ErrorReported() {
  if (mIRBatch && mIRBatch->upload == IRBatchRun::Upload::kSending) {
    mIRBatch->upload = IRBatchRun::Upload::kRefused;
    return;
  }
  AbandonSingleUploads("ERROR!");
  ShowMessage("ERROR!");
}

void ZorelControl::EndIRBatch(bool cancelled) {
  IRBatchReport& r = mIRBatchReport;
  const int imported = r.Count(IRFileStatus::kImported);
  const int total = static_cast<int>(r.files.size());
  const bool notConfirmed = r.Count(IRFileStatus::kNotConfirmed) > 0;
  if (cancelled)
    r.status = IRBatchStatus::kCancelled;
  else if (notConfirmed)
    r.status = IRBatchStatus::kNotConfirmed;
  else if (imported == total)
    r.status = IRBatchStatus::kDone;
  else
    r.status = imported > 0 ? IRBatchStatus::kPartly : IRBatchStatus::kNothing;
  std::string text = std::to_string(imported) + " of " + std::to_string(total) +
                     (total == 1 ? " file" : " files") + " imported into user IRs";
  std::vector<int> numbers;
  for (const IRFileReport& f : r.files)
    if (f.status == IRFileStatus::kImported) numbers.push_back(f.number + 1);
  if (!numbers.empty()) {
    std::string list;
    for (size_t k = 0; k < numbers.size() && k < 16; ++k)
      list += (k ? ", " : " ") + std::to_string(numbers[k]);
    text += list + (numbers.size() > 16 ? ", ..." : "");
  }
  text += ".";
  const int bad = r.Count(IRFileStatus::kBadFile);
  if (bad > 0)
    text += " " + std::to_string(bad) + (bad == 1 ? " file was" : " files were") +
            " not a usable WAV file.";
  if (cancelled) text += " Cancelled: the other files were not imported.";
  if (notConfirmed) text = "Nothing was changed on the pedal.";
  r.text = text;
  mIRBatch.reset();
  mBatchSnapshotIRs.clear();
  HideTransferProgress();
  ShowNote(text);
}

// ---- Export -------------------------------------------------------------------

IRExportResult ZorelControl::ExportUserIR(int number, const std::string& path) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  IRExportResult& r = mIRExportResult;
  r = {IRExportStatus::kFailed, number, path, {}};
  if (number < 0 || number >= kUserIRSlotCount) {
    r.text = "There is no user IR " + Shown(number) + ": the user IRs are numbered 1 to 256.";
    return r;
  }
  if (path.empty()) {
    r.text = "No file was chosen.";
    return r;
  }
  if (mLibrary->Slots().ReadUserIRBlock(number)) {
    FinishIRExport();
    return r;
  }
  if (!mState.mConnected) {
    r.text = "User IR " + Shown(number) +
             " is not in the library, and the pedal is not connected to read it from.";
    return r;
  }
  if (!PedalIdle() || mIRBatch) {
    r.text = "The pedal is busy. Please wait until the transfer has ended, then try again.";
    return r;
  }
  mSender.SendRequestIR(number);
  r.status = IRExportStatus::kReading;
  r.text = "Reading user IR " + Shown(number) + " from the pedal...";
  return r;
}

// Writes the IR once the library holds it; a read from the pedal that ended
// without it fails the export.
void ZorelControl::FinishIRExport() {
  IRExportResult& r = mIRExportResult;
  if (r.status == IRExportStatus::kReading && mState.AwaitingReply() && mState.mConnected) return;
  const auto block = mLibrary->Slots().ReadUserIRBlock(r.number);
  if (!block) {
    r.status = IRExportStatus::kFailed;
    r.text = "User IR " + Shown(r.number) + " could not be read from the pedal.";
    return;
  }
  std::string error;
  if (!lib::WriteIRWavFile(r.path, *block, error)) {
    r.status = IRExportStatus::kFailed;
    r.text = error;
    return;
  }
  r.status = IRExportStatus::kWritten;
  r.text = "User IR " + Shown(r.number) + " \"" + lib::TrimName(lib::IRBlockName(*block)) +
           "\" was written to " + r.path + " (mono, 44100 Hz, 16 bit, 1200 samples).";
}

} // namespace zorel
