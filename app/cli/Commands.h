#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/Session.h"
#include "app/host/SyncPlan.h"

namespace zorel::cli {

// The commands of zorelctl, each on a started session. They print what the
// editor shows and, on failure, one line saying why; true on success.
bool ListPorts(Session& session);
// The device lines known so far; fails when not connected.
bool PrintStatus(Session& session);
bool Backup(Session& session, const std::string& file);
bool Restore(Session& session, const std::string& file);
bool SavePreset(Session& session, const std::string& file);
bool LoadPreset(Session& session, const std::string& file);
bool UpdateFirmware(Session& session, const std::string& file);
// The snapshots of the library, oldest first; needs no pedal.
bool ListSnapshots(Session& session);
bool RestoreSnapshot(Session& session, const std::string& name);
// swap / copy / move (and the shell's insert): asks unless --yes, then
// waits for the editor's result and prints it. The exit status of the
// command line follows the result (RearrangeExitStatus).
RearrangeResult RearrangePresets(Session& session, const RearrangeRequest& request);
// Any rewrite of slots that ends as a rearrangement does: `start` (under
// the editor lock) asks and starts it; then its result is awaited and a
// failure printed as `what: why`.
RearrangeResult RunRearrange(Session& session, const std::string& what,
                             const std::function<bool(ZorelControl&)>& start);
int RearrangeExitStatus(const RearrangeResult& result);
// The kind of "swap", "copy", "move"; nothing for other words.
std::optional<RearrangeKind> RearrangeKindOf(const std::string& command);

// The collection and the slot history (CollectionCommands.cpp).
// collection list needs no pedal; add reads the slot from the library once
// the pedal's presets are read; load and restore-version write a slot as a
// rearrangement does (snapshot first, read back) and end with its result.
// collection ..., history and restore-version as `inv` gives them (the
// command line, or a line of the shell); the exit status. history reads
// the pedal's presets only when the session is connected.
int RunLibrarianCommand(Session& session, const Invocation& inv);
bool ListCollection(Session& session, const Invocation& inv);
bool AddToCollection(Session& session, const Invocation& inv);
RearrangeResult LoadFromCollection(Session& session, const std::string& entry,
                                   const std::string& slot);
bool ImportIntoCollection(Session& session, const std::string& folder);
// The versions of a slot with what differs from the current one; `connected`
// says whether the library was just brought up to date with the pedal.
bool ShowHistory(Session& session, const std::string& slot, bool connected);
RearrangeResult RestoreVersion(Session& session, const std::string& slot,
                               const std::string& number);
// "05" or "5" -> 5; nothing for anything but a preset number 0..127.
std::optional<int> ParsePresetNumber(const std::string& text);

// The link check: its figures and what they mean.
bool Doctor(Session& session);

// The user IRs (UserIRCommands.cpp): the 256 slots with the presets that
// play each (with the pedal's names when `connected`), WAV files imported
// from FIRST (1..256, or "free" for free slots only), one IR to a WAV file.
bool ListUserIRs(Session& session, bool connected);
bool ImportUserIRs(Session& session, const std::vector<std::string>& args);
bool ExportUserIR(Session& session, const std::string& number, const std::string& file);

// The differences between the pedal and the library's offline copy
// (SyncCommands.cpp): listed, then applied as the invocation's sync mode says.
// Keep both, for one row: the pedal's version goes to the library's
// Collection folder as a file (`written`), so that the offline version can
// go to the pedal without losing it. False for rows that have no file form
// (settings) or whose version the library does not hold.
bool SaveToCollection(Session& session, const PedalImage& pedal, const SyncRow& row,
                      std::string& written);
// `plan`, when given, receives the rows listed.
bool Sync(Session& session, std::vector<SyncRow>* plan = nullptr);

// Line commands on standard input until end of input or "quit"; true when
// every command succeeded.
bool RunShell(Session& session);

// The file a command reads, checked before anything else happens: a missing
// file, a folder, a pipe or a device is refused at once with its own
// message (a pipe would otherwise block the open).
bool CheckInputFile(const std::string& command, const std::string& file);

// "zorelctl: what: why" on standard error; returns false.
bool Fail(const std::string& what, const std::string& why);

} // namespace zorel::cli
