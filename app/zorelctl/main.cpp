// zorelctl: the editor core without a window, for scripts and for users
// without a display. See kUsage in app/cli/CommandLine.cpp.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/ConsoleModal.h"
#include "app/cli/Session.h"

using namespace zorel::cli;

namespace {

void OnSignal(int) {
  Session::RequestInterrupt();
}

int Run(const Invocation& inv) {
  ConsoleModal modal(stdout, inv.yes);
  Session session(inv, modal);
  if (inv.command == "ports")
    return session.StartMidiOnly() && ListPorts(session) ? kExitOk : kExitFailed;
  if (inv.command == "snapshots") return ListSnapshots(session) ? kExitOk : kExitFailed;
  // The collection's own files need no pedal.
  const std::string sub = inv.command == "collection" ? inv.args[0] : std::string();
  if (sub == "list" || sub == "import")
    return session.LockLibrary() ? RunLibrarianCommand(session, inv) : kExitFailed;
  const bool readsFile =
      inv.command == "restore" || inv.command == "load-preset" || inv.command == "firmware";
  if (readsFile && !CheckInputFile(inv.command, inv.file)) return kExitFailed;
  if (!session.Start()) return kExitFailed;

  bool ok = false;
  if (inv.command == "firmware") {
    // The loader takes the image whatever the connection; a pedal that only
    // runs its loader still gets updated.
    ok = UpdateFirmware(session, inv.file);
  } else if (inv.command == "doctor") {
    // The link check needs no connection: it is what to run when there is none.
    ok = Doctor(session);
  } else if (inv.command == "ir-list") {
    // Without a pedal the list still shows what the library knows.
    const bool connected = session.Connect();
    if (!connected) std::fprintf(stderr, "zorelctl: ir-list: %s\n", session.WaitFailure().c_str());
    ok = ListUserIRs(session, connected);
  } else if (inv.command == "history" || sub == "export") {
    // Without a pedal the history and the export still have the library.
    if (!session.Connect())
      std::fprintf(stderr, "zorelctl: %s: %s (from the library as it is)\n", inv.command.c_str(),
                   session.WaitFailure().c_str());
    ok = RunLibrarianCommand(session, inv) == kExitOk;
  } else if (inv.command == "sync") {
    ok = Sync(session); // connects itself
  } else if (!session.Connect()) {
    ok = Fail(inv.command, session.WaitFailure());
  } else if (inv.command == "status") {
    ok = true; // the device lines went out as they became known
  } else if (inv.command == "backup") {
    ok = Backup(session, inv.file);
  } else if (inv.command == "restore") {
    ok = Restore(session, inv.file);
  } else if (inv.command == "save-preset") {
    ok = SavePreset(session, inv.file);
  } else if (inv.command == "load-preset") {
    ok = LoadPreset(session, inv.file);
  } else if (inv.command == "restore-snapshot") {
    ok = RestoreSnapshot(session, inv.file);
  } else if (inv.command == "ir-import") {
    ok = ImportUserIRs(session, inv.args);
  } else if (inv.command == "ir-export") {
    ok = ExportUserIR(session, inv.args[0], inv.args[1]);
  } else if (inv.command == "shell") {
    ok = RunShell(session);
  } else if (!sub.empty() || inv.command == "restore-version") {
    const int status = RunLibrarianCommand(session, inv);
    session.Finish();
    return status;
  } else if (const auto kind = RearrangeKindOf(inv.command)) {
    zorel::RearrangeRequest request;
    request.kind = *kind;
    request.from = inv.from;
    request.to = inv.to;
    request.fixProgramMap = inv.fixProgramMap;
    const int status = RearrangeExitStatus(RearrangePresets(session, request));
    session.Finish();
    return status;
  }
  session.Finish();
  return ok ? kExitOk : kExitFailed;
}

} // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto inv = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!inv) {
    if (error.empty()) {
      std::printf("%s", kUsage);
      return kExitOk;
    }
    std::fprintf(stderr, "zorelctl: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  try {
    return Run(*inv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorelctl: %s\n", e.what());
    return kExitFailed;
  }
}
