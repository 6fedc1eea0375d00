// zorelctl's user IR commands: the list of the 256 slots, a batch of WAV
// files imported into slots, and one IR written back to a WAV file. The
// editor does the work; these print its typed results.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/cli/Commands.h"
#include "library/LibraryPaths.h"
#include "protocol/codec/ParamIds.h"

namespace zorel::cli {

namespace {

// "1".."256" as a user IR number 0..255; nothing for anything else.
std::optional<int> ParseUserIR(const std::string& text) {
  // strtol stops at the first non-digit, so "12a" leaves end on 'a' and is refused, and "" is
  // refused by the empty check. In range, "1" gives 0 and "256" gives 255.
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 1 || v > kUserIRSlotCount) return std::nullopt;
  return static_cast<int>(v - 1);
}

// Prints one settled file as "[i/n]", with i counted from 1. A negative number means no slot, so "
// -> user IR" is left out. The quoted name is shown only for an imported file.
void PrintFile(size_t index, size_t count, const IRFileReport& f) {
  std::string where;
  if (f.number >= 0) where = " -> user IR " + std::to_string(f.number + 1);
  if (!f.name.empty() && f.status == IRFileStatus::kImported) where += " \"" + f.name + "\"";
  std::printf("[%zu/%zu] %s%s: %s\n        %s\n", index + 1, count,
              lib::FileNamePart(f.path).c_str(), where.c_str(), IRFileStatusText(f.status),
              f.text.c_str());
  std::fflush(stdout);
}

} // namespace

// Rows come from the editor either way. When connected, the pedal is first asked for its names. If
// it was asked but the wait fails, only a warning is printed and the listing goes on.
bool ListUserIRs(Session& session, bool connected) {
  if (connected) {
    // Which slots are free is the pedal's word: its names of all 256.
    if (session.Locked([](ZorelControl& e) { return e.ReadUserIRNames(); }) &&
        !session.WaitUntil([](ZorelControl& e) { return e.UserIRNamesKnown(); },
                           Session::Activity::kReceived))
      std::fprintf(stderr, "zorelctl: ir-list: the pedal did not report all of its IR names; "
                           "\"?\" marks the slots it left out\n");
  }
  const auto rows = session.Locked([](ZorelControl& e) { return e.UserIRList(); });
  const int offset =
      session.Locked([](ZorelControl& e) { return e.ParamAt(kParamPatchOffset)->Int(); });
  // Slots that are neither used nor free count as not known, so the three totals add up to
  // kUserIRSlotCount.
  int used = 0, free = 0;
  for (const lib::UserIRRow& row : rows) {
    used += row.use == lib::IRSlotUse::kUsed;
    free += row.use == lib::IRSlotUse::kFree;
  }
  std::printf("User IRs: %d used, %d free, %d not known%s\n", used, free,
              kUserIRSlotCount - used - free,
              connected ? "" : " (the pedal is not connected: from the library only)");
  std::printf("  No  Used  %-32s  Played by presets\n", "Name");
  for (const lib::UserIRRow& row : rows)
    std::printf("%4d  %-4s  %-32s  %s\n", row.number + 1, lib::UseText(row.use), row.name.c_str(),
                lib::PlayedByText(row.playedBy, offset).c_str());
  return true;
}

// args must hold at least FIRST. With "free", the editor places the files in free slots only.
// Otherwise the batch starts at the parsed slot.
bool ImportUserIRs(Session& session, const std::vector<std::string>& args) {
  IRBatchTarget target;
  if (args[0] == "free") {
    target.freeOnly = true;
  } else if (const auto first = ParseUserIR(args[0])) {
    target.first = *first;
  } else {
    return Fail("ir-import", "FIRST is a user IR 1..256 or \"free\", not \"" + args[0] + "\"");
  }
  const std::vector<std::string> files(args.begin() + 1, args.end());
  // Clearing the refusal and noting the message count first means the Refused() and
  // MessagesSince() calls after the wait see only this batch.
  session.Modal().ClearRefused();
  const size_t seen = session.Modal().Messages().size();
  session.Locked([&](ZorelControl& e) { return e.ImportUserIRs(files, target); });
  // Each file is printed when it is settled.
  std::vector<bool> printed(files.size(), false);
  // printed[] makes each file print once, when it leaves kWaiting. The loop is bounded by both
  // sizes in case the report and the file list differ.
  auto printSettled = [&](ZorelControl& e) {
    const auto& report = e.IRBatch().files;
    for (size_t i = 0; i < report.size() && i < printed.size(); ++i) {
      if (printed[i] || report[i].status == IRFileStatus::kWaiting) continue;
      printed[i] = true;
      PrintFile(i, report.size(), report[i]);
    }
  };
  // The predicate runs while the wait goes on, so progress is printed as files settle, not only at
  // the end.
  const bool ended = session.WaitUntil(
      [&](ZorelControl& e) {
        printSettled(e);
        return !e.IRBatchRunning();
      },
      Session::Activity::kAny);
  // One last pass under the lock prints files settled after the wait's final check. It runs even
  // when the wait failed.
  const IRBatchReport report = session.Locked([&](ZorelControl& e) {
    printSettled(e);
    return e.IRBatch();
  });
  if (!ended) return Fail("ir-import", session.WaitFailure());
  session.MessagesSince(seen, 0); // the boxes of the batch are printed
  if (!report.snapshotPath.empty())
    std::printf("Snapshot written: %s\n", lib::FileNamePart(report.snapshotPath).c_str());
  if (report.status == IRBatchStatus::kDone) {
    std::printf("%s\n", report.text.c_str());
    return true;
  }
  // Only a refused confirmation gets the --yes hint. Other failures pass the editor's text on.
  if (report.status == IRBatchStatus::kNotConfirmed && session.Modal().Refused())
    return Fail("ir-import", "not confirmed (run again with --yes to overwrite the used slots)");
  return Fail("ir-import", report.text);
}

bool ExportUserIR(Session& session, const std::string& number, const std::string& file) {
  const auto n = ParseUserIR(number);
  if (!n) return Fail("ir-export", "N is a user IR 1..256, not \"" + number + "\"");
  std::error_code ec;
  // The error_code form does not throw; when the check itself fails, exists returns false and the
  // export goes ahead.
  if (std::filesystem::exists(file, ec) && !session.Modal().AssumesYes())
    return Fail("ir-export", file + " already exists; run again with --yes to overwrite it");
  IRExportResult r = session.Locked([&](ZorelControl& e) { return e.ExportUserIR(*n, file); });
  // kReading means the IR has to come from the pedal first. Its text is printed, and after the
  // wait the final result is read again from IRExport().
  if (r.status == IRExportStatus::kReading) {
    std::printf("%s\n", r.text.c_str());
    if (!session.WaitUntil(
            [](ZorelControl& e) { return e.IRExport().status != IRExportStatus::kReading; },
            Session::Activity::kReceived))
      return Fail("ir-export", session.WaitFailure());
    r = session.Locked([](ZorelControl& e) { return e.IRExport(); });
  }
  // Any status other than kWritten, including one still reading, fails with the editor's text.
  if (r.status != IRExportStatus::kWritten) return Fail("ir-export", r.text);
  std::printf("%s\n", r.text.c_str());
  return true;
}

} // namespace zorel::cli
