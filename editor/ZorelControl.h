#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/EditHistory.h"
#include "editor/EditSession.h"
#include "editor/EditorPages.h"
#include "editor/FileOperations.h"
#include "editor/LibraryCache.h"
#include "editor/PresetSelector.h"
#include "editor/SurfaceChannel.h"
#include "editor/SurfaceState.h"
#include "editor/UserIRs.h"
#include "library/IRBlock.h"
#include "library/IRUpload.h"
#include "library/PresetFileLoad.h"
#include "library/Snapshots.h"
#include "library/UserIRList.h"
#include "plugin/EditorLock.h"
#include "plugin/IModalServices.h"
#include "plugin/IPlugAPP.h"
#include "protocol/DeviceTick.h"
#include "protocol/LinkCheck.h"
#include "protocol/PedalSender.h"
#include "protocol/PresetRearrange.h"
#include "protocol/PresetRewrite.h"
#include "protocol/ReplyHandler.h"
#include "protocol/SessionEvents.h"
#include "protocol/SessionState.h"
#include "protocol/SnapshotRead.h"
#include "protocol/codec/IrTransfer.h"

namespace zorel {

class Librarian;

// The operations that overwrite what the pedal holds; each is preceded by a
// snapshot (SnapshotActions.cpp). The last five write one program with
// write preset (0x20), or one user IR slot.
enum class Overwrite {
  kImport,
  kRestoreSnapshot,
  kFactoryReset,
  kStore,
  kLoadPresetFile,
  kFirmware,
  kAmpModel,
  kAmbienceType,
  kRename,
  kUndo,
  kImportIR,
  kImportIRBatch,
  kRearrange // swap, copy, move, insert of presets and their undo (RearrangeActions.cpp)
};

// One rearrangement of the pedal's presets, as the user asked for it:
// slots as the data model numbers them (0..127).
struct RearrangeRequest {
  RearrangeKind kind = RearrangeKind::kMove;
  int from = 0;
  int to = 0;
  std::optional<PresetPayload> inserted; // kInsert: the preset that arrives at `to`
  std::string source;                    // kInsert: where it comes from, for messages
  // Also rewrite the program-change map so that each MIDI program still
  // recalls the sound it did (swap, move, insert). Off by default.
  bool fixProgramMap = false;
};

// What the surface reports with a list click or wheel step, read by the
// dispatcher of the list's parameter.
struct ListEvent {
  enum Kind { kNone, kClick, kDoubleClick, kWheel } kind = kNone;
  int modifiers = 0;    // 1 or 2 move the preset list by one row per wheel step
  bool wheelUp = false; // towards higher slots
};

// The editor: owns the parameters, the session with the pedal and, while a
// window is open, talks to its control surface.
//
// Threads. Three threads reach the editor: the user-interface thread (ticks,
// edits, menu commands), the audio thread (replies from the pedal, drained
// from the MIDI input queues) and the MIDI input thread (only fills those
// queues). Every entry into the editor's state holds mEditorLock, a
// re-entrant lock: the user-interface side waits for it, the audio side only
// tries it and, when the editor is busy, leaves the queued messages for a
// later audio block, so the audio callback never blocks and ProcessSysEx
// still runs one message at a time in arrival order. A modal dialog hands
// the lock back for its wait and retakes it at the same depth
// (app/window/ModalWait.h), so state may move on under a caller that asks
// the user something. Controls are touched
// only on the user-interface thread: requests for the surface made on the
// audio thread go through mSurface, which queues them for the next tick.
//
// The protocol reports what happened through ISessionEvents; the editor
// turns that into surface requests (SessionView.cpp), so the protocol knows
// nothing of controls.
class ZorelControl : public iplug::IPlugAPP, private ISessionEvents {
public:
  static constexpr int kDeviceTickMs = 100;

  // `libraryRoot` empty: the user's library folder.
  explicit ZorelControl(iplug::IMidiOutput* host, std::string libraryRoot = {});
  ~ZorelControl() override;

  // Overrides of the base.
  void OnUIClose();
  void OnParamChange(int paramIdx) override;
  bool OnAboutRequested();
  bool OnMenuCommand(int command);
  void OnIdle() override;
  bool HasIdleWork() override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void ProcessMidiMsg(const iplug::MidiMessage& msg) override;
  void ProcessSysEx(const iplug::SysExMessage& msg) override;
  bool TryEnterEditor() override { return mEditorLock.try_lock(); }
  void LeaveEditor() override { mEditorLock.unlock(); }

  // The 100 ms device tick.
  void OnTimer();
  // The first tick at once, for a program that opened its ports after the
  // tick started and need not wait for its phase; the ticks then go on a
  // whole period from now. Nothing once a tick has run, so ticks are never
  // closer than a period.
  void FirstTickNow();

  // Message boxes and file prompts. Without a window they still reach these
  // services, so the command-line tool can answer and print them.
  void SetModalServices(IModalServices* modal) { mModal = modal; }
  IModalServices* ModalServices() const { return mModal; }

  // User actions shared by the window, the menu and the command-line tool.
  void Reconnect();
  // A MIDI port was opened: while unconnected, the next tick asks at once.
  void PortsChanged();
  // The host saw the pedal's port leave (`why` says which), and later come
  // back: the surface says so, and the connection starts again.
  void PedalGone(const std::string& why);
  void PedalPortsBack();
  // Set by the host: closes and opens again the ports in use, by name;
  // `quietly` (a link that stays silent) only when both are there, without
  // a message. True when they were opened again.
  std::function<bool(bool quietly)> mReopenPorts;
  // The footswitch buttons and the preset list's selected row.
  PresetSelector& Selection() { return mSelection; }
  const PresetSelector& Selection() const { return mSelection; }
  void CommitPresetName(const std::string& name);
  // The FILTER switch button, pressed and released (SurfaceActions.cpp).
  void FilterSwitchPress(bool press);
  // The amplifier model and ambience type buttons: light the button, then
  // write the model's or type's values into the preset and send it
  // (ModelActions.cpp). The surface calls them only for a button not lit.
  void ChooseAmpModel(int model);
  void ChooseAmbienceType(int type);
  // False when the user kept the pedal's preset as it was (no snapshot could
  // be taken); the values then stay in the editor only.
  bool ApplyAmpModelDefaults(int model);
  bool ApplyAmbienceDefaults(int type);
  // Undo, redo and compare of the current preset's edits.
  EditSession& Edits() { return mEdits; }
  const EditSession& Edits() const { return mEdits; }
  // Rearranging the pedal's presets (RearrangeActions.cpp): swap, copy,
  // move and insert. Each checks its slots and that the pedal is connected,
  // its presets cached and nothing else running (otherwise it says why and
  // sends nothing), asks when `ask`, writes a snapshot of every slot it
  // overwrites, then writes each slot and reads it back. False when nothing
  // was started. The result comes once, when it ends: LastRearrangeResult,
  // RearrangeResultCount and mOnRearranged. One undo step each.
  bool Rearrange(const RearrangeRequest& request, bool ask);
  // Ends a rearrangement before it starts: the reason is shown and is its
  // result (kRefused). Returns false.
  bool RefuseRearrange(const std::string& why);
  // The user kept things as they were: the result says so (kCancelled).
  bool CancelRearrange();
  // The preset of a preset file (its IR numbers as they are; IR blocks the
  // file carries are not uploaded) into `to`, giving up `free`'s preset.
  // An empty `path` asks for the file.
  bool InsertPresetFile(const std::string& path, int to, int free, bool ask,
                        bool fixProgramMap = false);
  // Writes each of `writes` into its slot, as a rearrangement does: a
  // snapshot of the slots first (file tag `tag`), write preset and read
  // back, one undo step, the result once (LastRearrangeResult). `what`
  // names it in the result ("Sync with the offline copy"). False when
  // nothing was started.
  bool WriteSlots(const std::string& what, const std::string& tag, std::vector<SlotWrite> writes,
                  bool ask, const std::string& question);
  // A rearrangement (a collection entry's insert) whose preset plays user
  // IRs it brings along: `irs` (number, block) go up first through the
  // import (a snapshot of the whole pedal, verified by reading the pedal
  // again), and only when the pedal holds them is the slot written. An IR
  // the pedal refuses ends it with a kFailed result and the slot as it was.
  bool RearrangeAfterIRs(const RearrangeRequest& request,
                         const std::vector<std::pair<int, lib::IRBlockBytes>>& irs, bool ask);
  // Why no write to the pedal can start now; "" when one can.
  std::string RearrangeBusyReason() const;
  // The selected row's preset one slot up (-1) or down (+1), the selection
  // following it: Ctrl+Up / Ctrl+Down.
  bool MoveSelectedPreset(int delta);
  bool RearrangeRunning() const {
    return (mRewrite && mRewrite->Running()) || mMapWait.has_value() || mMapVerify.has_value();
  }
  // How far a rearrangement of more than one slot has got (0..1), or -1.
  double RearrangeProgress() const {
    if (!RearrangeRunning() || mRewrite->Planned().size() < 2) return -1.0;
    return static_cast<double>(mRewrite->Written().size()) / mRewrite->Planned().size();
  }
  const std::optional<RearrangeResult>& LastRearrangeResult() const { return mRearrangeResult; }
  uint64_t RearrangeResultCount() const { return mRearrangeResults; }
  std::function<void(const RearrangeResult&)> mOnRearranged;
  // A gesture on the control surface: one step of the edit history.
  void BeginEditGesture() override { mEdits.BeginGesture(); }
  void EndEditGesture() override { mEdits.EndGesture(); }
  // Backups and preset files.
  FileOperations& Files() { return mFiles; }
  bool ImportWavForIR7();
  bool ImportWavForIR8();
  // The firmware and settings pages.
  EditorPages& Pages() { return mPages; }
  const EditorPages& Pages() const { return mPages; }
  // Scope 0 everything, 1 the presets, 2 the settings; asks first.
  void FactoryReset(int scope);
  bool OnManualRequested();
  // Snapshots (SnapshotActions.cpp): the library's Snapshots folder, and
  // putting one back (by file name or by its number in the listing, oldest
  // first) after confirmation. A snapshot that still reads from the pedal
  // is pending; the operation it guards follows when it is written.
  lib::SnapshotStore& Snapshots();
  bool RestoreSnapshot(const std::string& nameOrNumber);
  bool SnapshotPending() const;
  // The snapshot written before the last overwrite; empty when none was.
  const std::string& LastSnapshotPath() const { return mLastSnapshotPath; }
  // The link check (LinkCheckActions.cpp): harmless requests, their answers
  // counted. Starts only while no transfer runs; false (with a message) else.
  bool StartLinkCheck();
  LinkCheck& Doctor();
  // Factory IRs and the manual from the resources, names and the preset list
  // from the library: what start-up does once the surface exists.
  void InstallLibraryContent();

  // The 256 user IRs in bulk (UserIRActions.cpp). The list of every slot
  // from the library and the names the pedal reported; ReadUserIRNames
  // asks the pedal for all of them (false, sending nothing, when it is not
  // connected or busy). A batch imports WAV files into slots, each as the
  // single import does, one after the other from the device tick: false
  // when it was refused (the report says why) or the user kept the slots
  // as they were. Cancel takes effect between files.
  std::vector<lib::UserIRRow> UserIRList();
  bool ReadUserIRNames();
  bool UserIRNamesKnown() const;
  bool ImportUserIRs(const std::vector<std::string>& paths, IRBatchTarget target);
  void CancelIRBatch();
  bool IRBatchRunning() const { return mIRBatch != nullptr; }
  // The running batch, or the last one.
  const IRBatchReport& IRBatch() const { return mIRBatchReport; }
  // 0..1 over the whole batch, or -1 when none runs.
  double IRBatchProgress() const;
  // Writes user IR `number` to a WAV file: at once from the library, or
  // after reading it from the pedal (kReading; IRExport() tells the end).
  IRExportResult ExportUserIR(int number, const std::string& path);
  const IRExportResult& IRExport() const { return mIRExportResult; }
  // "User IR 41 is also played by presets 05, 17", from the cached
  // presets, leaving out the current one.
  std::string OtherPresetsPlayingText(int number);
  // A double click on a row of the custom IR list: a WAV file into that
  // user IR slot, without changing which IRs the preset plays.
  bool ImportWavIntoListSlot(int number);

  // The control surface, if a window is open.
  void AttachSurface(IControlSurface* surface) {
    // A surface that goes while a control holds the pointer ends its gesture.
    if (surface == nullptr) EndEditGesture();
    mSurface.Attach(surface);
  }
  SurfaceChannel& Surface() { return mSurface; }
  void SetListEvent(const ListEvent& event) { mListEvent = event; }
  // Marks the n-th user IR as the one the custom IR list has selected.
  void SelectIRRow(int n);
  // Shows the custom IR list for choosing the user IR of IR 7 / IR 8.
  void OpenUserIRList(bool ir7);

  // How far the IR upload has got (0..1), or -1 when none runs; for front
  // ends that show progress without a surface.
  double IRUploadProgress() const;

  SessionState& State() { return mState; }
  const SessionState& State() const { return mState; }
  // What the editor remembers of its surface (section, knob layer, list).
  const SurfaceState& View() const { return mView; }
  PedalSender& Sender() { return mSender; }
  iplug::EditorLock& EditorLock() { return mEditorLock; }
  int PedalParamNumber(int index) const { return mPedalParamNumbers[static_cast<size_t>(index)]; }

  // How long the destructor waits for the audio side to settle; the host
  // closes the stream first, so tests and tools may shorten it.
  static void SetShutdownWaitMs(int ms) { sShutdownWaitMs = ms; }
  static bool HasEditorTimer() { return sEditorTimer != nullptr; }

  // Where OnUIClose stores the draw scale ("GUI" / "scale" of the settings
  // file); the host installs it.
  std::function<void(float scale)> mSaveDrawScale;
  // Where the surface reads the draw scale from when it is built; without
  // it the surface opens at the default 0.5.
  std::function<float()> mLoadDrawScale;
  LibraryCache& Library() { return *mLibrary; }
  // The collection and the history of the slots (editor/Librarian.h).
  zorel::Librarian& Librarian() { return *mLibrarian; }
  DeviceTick& Tick() { return mTick; }

private:
  void ShowSectionIfNeeded(int section);
  void Readout(int tag, int paramIdx);
  int ParamInt(int index) const;
  void ReactToSoundParam(int index, int u);
  void ShowBandReadouts(int band);
  void ReactToEditorParam(int index, int u);
  void ReactToJackParam(int index);
  void UpdateUserIRNumber(int index, int u);
  void OnPresetListEvent(int u);
  void OnCustomIRListEvent(int index, int u);
  void SetAndQueue(int paramIdx, double normalized);
  // Panels (SessionView.cpp): the section panel, the lit amplifier model
  // with its knob layer, the ambience type with its TIME knob, the FILTER
  // switch with its lamp.
  void SelectSection(int section);
  void SelectAmpModel(int model);
  void SelectAmbienceType(int type);
  void SetFilterSwitch(bool on);
  void ShowAmbienceTimeKnob(bool shown);
  // Model and ambience defaults: (parameter, value) pairs applied as one
  // block with sending suppressed, then the preset goes out whole.
  bool ApplyDefaultsBlock(std::span<const std::pair<int, int>> values, bool flatMid, Overwrite op);
  // Writes of the edited preset into its program (PresetWrites.cpp): a
  // snapshot of the program first, then write preset, the cache keeps what
  // was written and the user is told. False when the user stopped it.
  bool WriteEditedPreset(Overwrite op);
  void SendStoredPreset(Overwrite op);
  // Puts `before` back in the editor without sending anything: the write it
  // led to was stopped.
  void KeepLocally(const PresetSnapshot& before);
  // A short note on what the editor just did to the pedal: the status note
  // of the surface for a few seconds, or the headless messages.
  void ShowNote(const std::string& text);
  // The device lines and the greyed pedal of an editor without a pedal.
  void ShowNotConnected(const std::string& versionLine);
  void HealSilentLink(const std::string& what);
  void TickNote();

  // What the protocol reports (SessionView.cpp).
  bool ViewOpen() const override { return mSurface.IsOpen(); }
  void ShowMessage(const std::string& text) override { mSurface.PostMessage(text); }
  void ShowTransferProgress(double fraction, const std::string& text) override;
  void HideTransferProgress() override;
  void DeviceIdentified(const std::string& versionText) override;
  void SerialKnown(const std::string& serialText) override;
  void ConnectionLost() override;
  void LinkSilent(const std::string& what) override { HealSilentLink(what); }
  void PresetHighlighted(int previous, int slot) override;
  void PresetApplied(const AppliedPreset& preset) override;
  void PresetStored() override;
  void IRNameRowChanged(int row, const std::string& text) override;
  void FilterSwitchReported(bool on) override;
  void ShowCabinetResponse(int irValue) override;
  void IRStored() override { OnIRStored(); }
  void FirmwareLoaderReady() override;
  void FirmwareUpdateEnded() override { mPages.EndFirmwarePage(); }
  bool Confirm(const std::string& text);
  void SendIRUploadChunk();
  void StartIRUpload(int number, std::span<const uint8_t> block);
  void OnIRStored();
  void AbandonSingleUploads(const std::string& why);
  bool ImportWavFor(bool ir7);
  // Snapshots (SnapshotActions.cpp). GuardOverwrite writes the snapshot of
  // `op` and runs `proceed` (at once, or from the tick once what the cache
  // lacks has been read); false when the user stopped the operation.
  struct SnapshotPrep {
    Overwrite op = Overwrite::kImport;
    int slot = 0;
    std::function<void()> proceed;
    SnapshotRead read;
  };
  bool GuardOverwrite(Overwrite op, int slot, std::function<void()> proceed);
  std::string SnapshotShortfall(Overwrite op, int slot, std::vector<int>& missingIRs,
                                bool& blocksMissing);
  std::optional<std::vector<uint8_t>> BuildSnapshot(Overwrite op, int slot, std::string& why);
  bool WriteSnapshotThen(Overwrite op, int slot, const std::function<void()>& proceed);
  bool AskGoOnWithoutSnapshot(Overwrite op, const std::string& why);
  void StepSnapshotPrep();
  // The link check's figures are in: its result says whether the link is
  // sound.
  void LinkCheckEnded();
  // Arms the import of a checked backup (or a snapshot's presets and IRs).
  void ArmImport(std::vector<uint8_t> bytes, const std::vector<int>& irNumbers);
  // File prompt and decode, the question and the snapshot, then the slot
  // file for user IR `number` and `then`; false when the file is not
  // chosen or refused, or the user stopped it.
  bool ImportWavInto(int number, std::function<void(const lib::PreparedIRUpload&)> then);
  // The block of a decoded WAV file built into the slot file of user IR
  // `number`, and the names that show it updated; what both imports share.
  lib::PreparedIRUpload WriteDecodedIR(const lib::DecodedWav& decoded, int number);
  // The batch of WAV files and the export, one step each device tick.
  void StepUserIRWork();
  void StepIRBatch();
  void StepIRBatchUpload();
  bool AskAndGuardIRBatch();
  void EndIRBatch(bool cancelled);
  void FinishIRExport();
  std::vector<lib::PresetIRUse> CachedPresetIRUses();
  void ReadNameBanks(std::vector<int> banks);
  void StepNameReading();
  bool BankNamesKnown(int bank) const;
  // Connected and no transfer running; `readingNames`: the pedal's names
  // being read count as a transfer.
  bool PedalIdle(bool readingNames = true) const;
  void ErrorReported() override;

  // Rearrangements (RearrangeActions.cpp).
  enum class RewriteOrigin { kNew, kUndo, kRedo };
  using ProgramMapValues = std::array<int, kPresetSlotCount>;
  bool StartRewrite(const std::string& what, const std::string& tag, std::vector<SlotWrite> writes,
                    RewriteOrigin origin, bool ask, const std::string& question,
                    std::optional<ProgramMapValues> mapAfter = std::nullopt);
  void RewriteEnded(const RearrangeResult& result);
  void ReportRearrange(const RearrangeResult& result);
  // The program-change map of a rearrangement: read first when not known,
  // written after the slots and read back (RearrangeActions.cpp).
  void StepProgramMap();
  // The rearrangement waiting for its user IRs' import (EntryLoadActions.cpp).
  void StepIRsThenRearrange();
  void ProgramMapRead();
  bool UndoSlots(bool undo);
  std::string SlotList(const std::vector<SlotWrite>& writes) const;

  // The parts reach the editor's state and wiring.
  friend class EditSession;
  friend class EditorPages;
  friend class PresetSelector;
  friend class FileOperations;

  static std::unique_ptr<iplug::Timer> sEditorTimer;
  static int sShutdownWaitMs;

  iplug::EditorLock mEditorLock;
  SessionState mState;
  SurfaceState mView;
  PedalSender mSender;
  SurfaceChannel mSurface;
  std::unique_ptr<LibraryCache> mLibrary;
  std::unique_ptr<zorel::Librarian> mLibrarian;
  ReplyHandler mReplies;
  DeviceTick mTick;
  std::array<int, kNumPresetParams> mPedalParamNumbers{};
  ListEvent mListEvent;
  IModalServices* mModal = nullptr;
  // Long transfers paced by the device tick.
  std::string mLastWavFilePath;
  bool mTickedOnce = false; // the device tick ran at least once
  bool mUIClosed = false;
  std::unique_ptr<lib::SnapshotStore> mSnapshots;
  std::unique_ptr<SnapshotPrep> mSnapshotPrep;
  std::string mLastSnapshotPath;
  std::unique_ptr<LinkCheck> mDoctor;
  // User IRs in bulk: the running batch, the report of the last one, the
  // IRs the batch's snapshot keeps, and the export.
  std::unique_ptr<IRBatchRun> mIRBatch;
  IRBatchReport mIRBatchReport;
  std::vector<int> mBatchSnapshotIRs;
  // The banks whose names are still to be read from the pedal, in order.
  std::vector<int> mNameBanks;
  int mNameTicks = 0;
  int mNameTries = 0;
  IRExportResult mIRExportResult;
  EditSession mEdits{*this};
  EditorPages mPages{*this};
  PresetSelector mSelection{*this};
  FileOperations mFiles{*this};
  int mNoteTicks = 0; // device ticks the status note still shows
  // The rearrangement running, what its slots held before, and its result.
  std::unique_ptr<PresetRewrite> mRewrite;
  std::vector<SlotWrite> mRewriteBefore;
  std::string mRewriteWhat;
  RewriteOrigin mRewriteOrigin = RewriteOrigin::kNew;
  int mFollowSlot = -1; // a moved current preset: the slot the pedal then plays it from
  std::optional<ProgramMapValues> mRewriteMap;       // to write once the slots are done
  std::optional<ProgramMapValues> mRewriteMapBefore; // what it replaces
  std::optional<RearrangeRequest> mMapWait;          // waits for the map to be read
  bool mMapWaitAsk = false;
  int mMapTicks = 0;
  std::optional<ProgramMapValues> mMapVerify; // written, its read-back awaited
  RearrangeResult mHeldResult;                // reported once the map is read back
  std::optional<RearrangeResult> mRearrangeResult;
  std::optional<RearrangeRequest> mAfterIRs; // waits for its user IRs' import
  int mAfterIRsTicks = 0;
  uint64_t mRearrangeResults = 0;
};

iplug::PluginConfig MakeZorelConfig();

// What to tell the user before `name` goes to the pedal when it holds
// characters a pedal name cannot; "" when it holds none.
std::string NameWarning(const std::string& name);

// Writes a finished export in one piece; an old file survives a failure.
bool WriteExportFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace zorel
