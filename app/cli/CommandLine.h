#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/host/MidiBackend.h"

namespace zorel::cli {

// What one zorelctl run was asked to do.
struct Invocation {
  MidiApiChoice api = MidiApiChoice::kAuto;
  std::string inPort;  // empty: the port of settings.ini
  std::string outPort; // empty: the port of settings.ini
  double timeoutSeconds = 10.0;
  bool yes = false;
  bool monitor = false; // print every MIDI message both ways, as the monitor window lists them
  std::string command;
  std::string file; // the FILE of the file commands
  // The words after the command of the user IR commands (ir-import FIRST
  // FILE..., ir-export N FILE).
  std::vector<std::string> args;
  // swap / copy / move: the two preset numbers as given (00..127).
  int from = 0;
  int to = 0;
  // swap / move: the program-change map follows the moved presets.
  bool fixProgramMap = false;
  // collection list: the words searched for, the tag, the order
  // ("name", "date", "slot"); collection add: the tags, the note and the
  // entry's name (default: the preset's).
  std::string search;
  std::vector<std::string> tags;
  std::string note;
  std::string entryName;
  std::string sort = "name";
  // The command runs on the library's offline copy of the pedal instead of
  // on MIDI ports.
  bool offline = false;
  // sync: list only, or which version of every differing row stays.
  enum class SyncMode { kDryRun, kSendAll, kKeepPedal };
  SyncMode syncMode = SyncMode::kDryRun;
  bool syncModeGiven = false;
};

// Exit status of swap, copy and move when every slot was written but the
// pedal read back something else in some.
inline constexpr int kExitDiffers = 3;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

extern const char* const kUsage;

// The invocation, or nullopt with `error` saying what is wrong (an empty
// error: help was asked for).
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error);

} // namespace zorel::cli
