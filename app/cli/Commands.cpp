#include "app/cli/Commands.h"

#include "library/FileReader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "editor/EditorPages.h"
#include "editor/FileOperations.h"
#include "library/BulkFile.h"
#include "library/LibraryPaths.h"
#include "library/ModalServices.h"
#include "library/Snapshots.h"
#include "protocol/codec/SnapshotImage.h"

namespace zorel::cli {

namespace {

bool Readable(const std::string& file) {
  return lib::FileReader(file).IsOpen();
}

} // namespace

bool CheckInputFile(const std::string& command, const std::string& file) {
  const lib::FileReader reader(file);
  if (reader.IsOpen()) return true;
  return Fail(command, lib::FileErrorMessage(reader.Error(), file, reader.SystemError()));
}

namespace {

// The reason a transfer ended without success: its last message, if any.
std::string LastOr(const std::vector<std::string>& texts, const std::string& otherwise) {
  return texts.empty() ? otherwise : texts.back();
}

bool NotStarted(Session& session, const std::string& what, const std::string& otherwise) {
  return Fail(what, session.Modal().Refused() ? "not confirmed" : otherwise);
}

} // namespace

bool Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "zorelctl: %s: %s\n", what.c_str(), why.c_str());
  return false;
}

namespace {

// Waits for a snapshot that still reads from the pedal, then names the one
// written, if any.
bool AwaitSnapshot(Session& session, const std::string& what) {
  if (!session.WaitUntil([](ZorelControl& e) { return !e.State().mSnapshotReadResult.Running(); },
                         Session::Activity::kReceived))
    return Fail(what, "the snapshot before it was not finished: " + session.WaitFailure());
  const std::string path = session.Locked([](ZorelControl& e) { return e.LastSnapshotPath(); });
  if (!path.empty()) std::printf("Snapshot written: %s\n", lib::FileNamePart(path).c_str());
  return true;
}

} // namespace

bool ListPorts(Session& session) {
  AppHost& host = session.Host();
  // The pedal is asked which pair is its own, on port objects of the search's
  // own: whatever uses the ports now is not disturbed.
  const ProbeOutcome probe = host.ProbePorts();
  auto mark = [](bool pedal) { return pedal ? "* " : "  "; };
  std::printf("MIDI input ports (%s):\n", host.MidiApiName().c_str());
  for (size_t i = 1; i < host.MidiInNames().size(); ++i) {
    const std::string& name = host.MidiInNames()[i];
    std::printf("%s%s\n", mark(probe.ports && probe.ports->input == name), name.c_str());
  }
  std::printf("MIDI output ports (%s):\n", host.MidiApiName().c_str());
  for (size_t i = 1; i < host.MidiOutNames().size(); ++i) {
    const std::string& name = host.MidiOutNames()[i];
    std::printf("%s%s\n", mark(probe.ports && probe.ports->output == name), name.c_str());
  }
  std::printf(probe.ports ? "* the pedal answers on this pair\n"
                          : "The pedal answered on no port.\n");
  return true;
}

bool PrintStatus(Session& session) {
  session.PrintDeviceLines();
  if (!session.Locked([](ZorelControl& e) { return e.State().mConnected; }))
    return Fail("status", "not connected");
  return true;
}

bool Backup(Session& session, const std::string& file) {
  session.Modal().ClearRefused();
  session.Modal().AnswerNextFilePrompt(file);
  if (!session.Locked([](ZorelControl& e) { return e.Files().StartExport(); }))
    return NotStarted(session, "backup", "the export did not start");
  const size_t seen = session.Modal().Messages().size();
  if (!session.WaitUntil([](ZorelControl& e) { return !e.State().Exporting(); },
                         Session::Activity::kAny))
    return Fail("backup", session.WaitFailure());
  session.MessagesSince(seen); // the boxes are printed; the result decides
  const OperationResult result =
      session.Locked([](ZorelControl& e) { return e.State().mExportResult; });
  if (!result.Succeeded())
    return Fail("backup", result.text.empty() ? "the export ended early" : result.text);
  return true;
}

// An import under way: its end, the read-back of the pedal's presets, and
// the verdict of the checksum list against the file, read from the
// editor's result rather than from what its messages say.
bool AwaitImportVerdict(Session& session, const char* command) {
  using Reason = RestoreResult::Reason;
  const size_t seen = session.Modal().Messages().size();
  auto result = [&] {
    return session.Locked([](ZorelControl& e) { return e.State().mImportResult; });
  };
  if (!session.WaitUntil(
          [](ZorelControl& e) {
            const auto* restore = e.State().Current<BackupRestore>();
            return !restore || restore->Verifying();
          },
          Session::Activity::kAny))
    return Fail(command, session.WaitFailure());
  if (const RestoreResult r = result(); r.reason == Reason::kNotSent) {
    session.MessagesSince(seen); // the boxes are printed; the result says why
    return Fail(command, r.text.empty() ? "the import ended early" : r.text);
  }
  // The pedal holds other presets now; the restore is done once the editor
  // has read them back as it would after any new connection.
  if (!session.AwaitReread())
    return Fail(command, "the import was sent, but " + session.WaitFailure());
  if (!session.WaitUntil([](ZorelControl& e) { return e.State().mImportResult.Ended(); },
                         Session::Activity::kNone))
    return Fail(command, "the import was sent, but " + session.WaitFailure());
  session.MessagesSince(seen, 200); // the verdict's boxes are printed
  const RestoreResult r = result();
  if (r.Succeeded()) return true;
  return Fail(command, r.text.empty() ? "the pedal's presets were not verified" : r.text);
}

bool Restore(Session& session, const std::string& file) {
  if (!Readable(file)) return Fail("restore", file + " cannot be read");
  session.Modal().ClearRefused();
  session.Modal().AnswerNextFilePrompt(file);
  if (!session.Locked([](ZorelControl& e) { return e.Files().ImportBulkFile(); }))
    return NotStarted(session, "restore", file + " holds no bulk data");
  const size_t asked = session.Modal().Messages().size();
  if (!AwaitSnapshot(session, "restore")) return false;
  if (!session.Locked([](ZorelControl& e) { return e.State().Importing(); }))
    return Fail("restore", LastOr(session.MessagesSince(asked, 200), "not started"));
  return AwaitImportVerdict(session, "restore");
}

bool SavePreset(Session& session, const std::string& file) {
  session.Modal().ClearRefused();
  session.Modal().AnswerNextFilePrompt(file);
  if (!session.Locked([](ZorelControl& e) { return e.Files().SavePresetFile(); }))
    return NotStarted(session, "save-preset", file + " was not written");
  return true;
}

bool LoadPreset(Session& session, const std::string& file) {
  if (!Readable(file)) return Fail("load-preset", file + " cannot be read");
  const size_t seen = session.Modal().Messages().size();
  session.Modal().ClearRefused();
  session.Modal().AnswerNextFilePrompt(file);
  if (!session.Locked([](ZorelControl& e) { return e.Files().LoadPresetFile(); })) {
    session.RunFor(std::chrono::milliseconds(100)); // a refusal's box comes with the next tick
    return NotStarted(session, "load-preset",
                      LastOr(session.MessagesSince(seen, 0), file + " was not loaded"));
  }
  // The preset's user IRs go up first, then the preset itself.
  if (!session.WaitSettled()) return Fail("load-preset", session.WaitFailure());
  const OperationResult result =
      session.Locked([](ZorelControl& e) { return e.State().mLoadPresetResult; });
  if (!result.Succeeded())
    return Fail("load-preset", result.text.empty() ? "the preset was not stored" : result.text);
  return true;
}

bool UpdateFirmware(Session& session, const std::string& file) {
  if (!Readable(file)) return Fail("firmware", file + " cannot be read");
  ConsoleModal& modal = session.Modal();
  // The pedal answers first where it can: the loader's start then goes over
  // a link known to carry messages both ways (a new JACK client may hear
  // nothing until the link heals). A pedal refused for its firmware, or
  // one that does not answer at all, is still offered the update.
  session.Connect();
  modal.ClearRefused();
  // The editor checks the file and asks, naming its size and hash.
  const size_t seen = modal.Messages().size();
  modal.AnswerNextFilePrompt(file);
  session.Locked([](ZorelControl& e) { e.Pages().OpenFirmwarePage(); });
  if (!session.Locked([](ZorelControl& e) { return e.Pages().ChooseFirmwareFile(); })) {
    session.Locked([](ZorelControl& e) { e.Pages().CloseFirmwarePage(); });
    if (modal.Refused()) return Fail("firmware", "not confirmed");
    return Fail("firmware", LastOr(session.MessagesSince(seen), file + " was refused"));
  }
  // The loader answers the start message; then one chunk goes per tick and
  // the loader judges the image after the last.
  if (!session.WaitUntil([](ZorelControl& e) { return e.State().FirmwareActive(); },
                         Session::Activity::kReceived)) {
    session.Locked([](ZorelControl& e) { e.Pages().CloseFirmwarePage(); });
    return Fail("firmware", "the pedal's loader did not answer");
  }
  if (!session.WaitUntil([](ZorelControl& e) { return !e.State().FirmwareActive(); },
                         Session::Activity::kAny))
    return Fail("firmware", session.WaitFailure());
  if (!session.WaitUntil([](ZorelControl& e) { return !e.State().mConnected; },
                         Session::Activity::kNone))
    return Fail("firmware", "the pedal did not confirm the update");
  // The boxes of the next ticks are printed; the loader's verdict decides.
  session.MessagesSince(seen, 200);
  const OperationResult result =
      session.Locked([](ZorelControl& e) { return e.State().mFirmwareResult; });
  if (!result.Succeeded())
    return Fail("firmware", result.text.empty() ? "the update failed" : result.text);
  return true;
}

bool ListSnapshots(Session& session) {
  // Only the folder is read: no pedal, no lock on the editor's state needed.
  lib::SnapshotStore store(session.Editor().Library().Root());
  const auto all = store.List();
  if (all.empty()) {
    std::printf("No snapshots in %s\n", store.Folder().c_str());
    return true;
  }
  std::printf("Snapshots in %s (oldest first):\n", store.Folder().c_str());
  int n = 0;
  for (const lib::SnapshotInfo& info : all) {
    const auto bytes = store.Read(info, 2 * lib::kBulkFileMaxSize);
    std::string held = "unreadable";
    if (bytes) {
      const SnapshotParts parts = SplitSnapshotImage(*bytes);
      if (!parts.ok)
        held = "damaged";
      else if (parts.WholePedal())
        held =
            "128 presets, " + std::to_string(parts.irNumbers.size()) + " user IRs, global settings";
      else
        held = std::to_string(parts.slots.size()) + " preset(s), " +
               std::to_string(parts.irNumbers.size()) + " user IR(s)";
    }
    std::printf("%3d  %s  %-24s %s\n      %s\n", ++n, info.when.c_str(), info.operation.c_str(),
                held.c_str(), info.name.c_str());
  }
  return true;
}

bool RestoreSnapshot(Session& session, const std::string& name) {
  session.Modal().ClearRefused();
  const size_t seen = session.Modal().Messages().size();
  if (!session.Locked([&](ZorelControl& e) { return e.RestoreSnapshot(name); })) {
    session.RunFor(std::chrono::milliseconds(100));
    return NotStarted(session, "restore-snapshot",
                      LastOr(session.MessagesSince(seen, 0), "the snapshot was not restored"));
  }
  if (!AwaitSnapshot(session, "restore-snapshot")) return false;
  if (!session.Locked([](ZorelControl& e) { return e.State().Importing(); }))
    return Fail("restore-snapshot", LastOr(session.MessagesSince(seen, 200), "not started"));
  return AwaitImportVerdict(session, "restore-snapshot");
}

std::optional<RearrangeKind> RearrangeKindOf(const std::string& command) {
  if (command == "swap") return RearrangeKind::kSwap;
  if (command == "copy") return RearrangeKind::kCopy;
  if (command == "move") return RearrangeKind::kMove;
  if (command == "insert") return RearrangeKind::kInsert;
  return std::nullopt;
}

int RearrangeExitStatus(const RearrangeResult& result) {
  switch (result.status) {
  case RearrangeStatus::kSucceeded:
    return kExitOk;
  case RearrangeStatus::kDiffers:
    return kExitDiffers;
  case RearrangeStatus::kRefused:
  case RearrangeStatus::kCancelled:
  case RearrangeStatus::kFailed:
    break;
  }
  return kExitFailed;
}

RearrangeResult RearrangePresets(Session& session, const RearrangeRequest& request) {
  const char* what = request.kind == RearrangeKind::kSwap   ? "swap"
                     : request.kind == RearrangeKind::kCopy ? "copy"
                     : request.kind == RearrangeKind::kMove ? "move"
                                                            : "insert";
  return RunRearrange(session, what, [&](ZorelControl& e) {
    return request.kind == RearrangeKind::kInsert
               ? e.InsertPresetFile(request.source, request.to, request.from, true,
                                    request.fixProgramMap)
               : e.Rearrange(request, true);
  });
}

RearrangeResult RunRearrange(Session& session, const std::string& what,
                             const std::function<bool(ZorelControl&)>& start) {
  session.Modal().ClearRefused();
  const uint64_t before = session.Locked([](ZorelControl& e) { return e.RearrangeResultCount(); });
  const bool started = session.Locked([&](ZorelControl& e) { return start(e); });
  auto result = [&] {
    return session.Locked([](ZorelControl& e) {
      return e.LastRearrangeResult().value_or(
          RearrangeResult{RearrangeStatus::kFailed, "no result was reported"});
    });
  };
  if (!started) {
    // A refusal's box comes with the next tick; a question was printed already.
    session.RunFor(std::chrono::milliseconds(100));
    RearrangeResult r = result();
    if (session.Locked([&](ZorelControl& e) { return e.RearrangeResultCount(); }) == before)
      r = {RearrangeStatus::kCancelled, "nothing was started"};
    Fail(what, r.status == RearrangeStatus::kCancelled ? "not confirmed" : r.text);
    return r;
  }
  const std::string path = session.Locked([](ZorelControl& e) { return e.LastSnapshotPath(); });
  if (!path.empty())
    std::fprintf(session.Modal().Out(), "Snapshot written: %s\n", lib::FileNamePart(path).c_str());
  if (!session.WaitUntil(
          [&](ZorelControl& e) {
            return e.RearrangeResultCount() > before && !e.RearrangeRunning();
          },
          Session::Activity::kReceived)) {
    Fail(what, session.WaitFailure());
    return {RearrangeStatus::kFailed, session.WaitFailure()};
  }
  // The current preset shown again when its slot was rewritten.
  session.WaitSettled();
  // The result's text was printed as the editor's message; a failure
  // also says so on standard error.
  const RearrangeResult r = result();
  if (!r.Ok()) Fail(what, r.text);
  return r;
}

bool Doctor(Session& session) {
  if (!session.Locked([](ZorelControl& e) { return e.StartLinkCheck(); }))
    return Fail("doctor", "the pedal is busy");
  std::printf("Checking the MIDI link with %d requests...\n", LinkCheck::kTotal);
  std::fflush(stdout);
  if (!session.WaitUntil([](ZorelControl& e) { return !e.State().mLinkCheckResult.Running(); },
                         Session::Activity::kAny))
    return Fail("doctor", session.WaitFailure());
  const OperationResult r =
      session.Locked([](ZorelControl& e) { return e.State().mLinkCheckResult; });
  std::printf("%s\n", r.text.c_str());
  return r.Succeeded();
}

} // namespace zorel::cli
