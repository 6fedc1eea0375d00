#include "app/cli/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace zorel::cli {

const char* const kUsage =
    R"(Usage: zorelctl [--api alsa|jack] [--in PORT] [--out PORT] [--timeout SECONDS] [--monitor] [--offline] COMMAND
  ports                       list MIDI input and output ports; "*" marks the pair the pedal answers on
  status                      connect, bring the library cache up to date, exit
  backup FILE.q3b             export all presets and the IRs they use
  restore FILE.q3b [--yes]    import a bulk file into the pedal, then read its presets back
  save-preset FILE.q3p        save the current preset (with its user IRs)
  load-preset FILE.q3p [--yes]
                              load a preset file into the current preset: its user IRs go up
                              first, then the preset is stored
  firmware FILE.bin [--yes]
                              update the pedal's firmware from an image file
  snapshots                   list the snapshots in the library (date, operation, presets and IRs)
  restore-snapshot NAME [--yes]
                              put a snapshot back (NAME as listed, or its number), with the
                              global settings it holds, then read the presets back
  swap A B [--yes]            presets A and B exchange places
  copy FROM TO [--yes]        preset TO gets a copy of preset FROM
  move FROM TO [--yes]        preset FROM goes to TO, the presets between shift one place
                              towards FROM's old place (only FROM..TO are written)
                              A, B, FROM, TO as the preset list numbers them with patch
                              offset 0: 00..127. Each written slot is read back and
                              compared, after a snapshot of every slot it overwrites;
                              "undo" in the shell puts them back. Exit status 3: written,
                              but the pedal holds something else in some slot.
                              --fix-program-map (swap, move): the program-change map
                              follows, so each MIDI program still recalls its sound
  doctor                      check the MIDI link: 35 harmless requests, their round-trip
                              times, lost and damaged replies, and what they mean
  ir-list                     the 256 user IR slots: name, used or not, the presets that play each
  ir-import FIRST|free FILE.wav... [--yes]
                              import WAV files as user IRs into slot FIRST (1..256) and the
                              ones after it, or into free slots only; a report per file
  ir-export N FILE.wav        write user IR N (1..256) as a WAV file (mono, 44.1 kHz, 16 bit)
  sync --dry-run              connect, then list every preset, user IR and setting where the
                              pedal and the offline copy differ, with both names and the values
  sync --send-all [--yes]     the offline versions go to the pedal (a snapshot of the pedal first)
  sync --keep-pedal [--yes]   the pedal's versions go to the offline copy (its old state is kept
                              in the library's Offline/Snapshots folder first)
  --offline COMMAND           run COMMAND on the library's offline copy of the pedal instead of
                              on MIDI ports (work away from the rig; the copy is saved in the
                              library's Offline folder after every change)
  shell                       line commands on standard input: set a parameter, select, store, recall,
                              import a WAV into IR 7 / IR 8, global settings, factory reset,
                              undo / redo of edits, compare with the stored preset, ...
                              (quote words with blanks: ir7 "Big Room.wav"; "help" lists them)

zorelctl asks for the pedal the moment the ports are open (then every 3.3 s
until it answers), so a command on a pedal whose presets are all cached takes
about as long as the few messages it exchanges.

Without --in / --out the ports of settings.ini are used. When settings.ini
names none (or ports that are not there), zorelctl finds the pedal: it sends
the identity request to every output, listens on every input for about a
second, uses the pair on which the pedal answers and saves it in settings.ini.
--monitor prints every MIDI message of the command, both ways, one line each:
seconds since the start, "out" (to the pedal) or "in", length in bytes, and
what the message is ("request preset 10", "preset dump 10, checksum ok").
settings.ini and the library are in $ZOREL_HOME, else $XDG_DATA_HOME/ZorelControl, else
~/.local/share/ZorelControl. Every command prints the device lines the window
shows (DEVICE, VERSION, SERIAL) as soon as the pedal tells them. --timeout
(default 10) is how long zorelctl waits for the pedal to answer. Commands that overwrite something on the pedal or on
disk only go ahead with --yes. Before anything overwrites the pedal (restore,
load-preset, firmware, ir-import, a store or factory reset in the shell), what it holds is
written to the library's Snapshots folder (the last 50 are kept); when no
snapshot can be written the command stops, unless --yes says to go on without.
Exit status: 0 success, 1 failure, 2 bad usage, 3 (swap, copy, move) written but
read back different.
)";

namespace {

bool TakesFile(const std::string& command) {
  return command == "backup" || command == "restore" || command == "save-preset" ||
         command == "load-preset" || command == "firmware" || command == "restore-snapshot";
}

// The user IR commands: the fewest and most words after the command (-1:
// any number), and their usage.
struct UserIRCommand {
  const char* name;
  int minArgs;
  int maxArgs;
  const char* usage;
};
constexpr UserIRCommand kUserIRCommands[] = {
    {"ir-list", 0, 0, "ir-list takes no arguments"},
    {"ir-import", 2, -1, "ir-import needs FIRST (1..256 or free) and at least one FILE"},
    {"ir-export", 2, 2, "ir-export needs N (1..256) and one FILE"},
};

const UserIRCommand* FindUserIRCommand(const std::string& command) {
  for (const UserIRCommand& c : kUserIRCommands)
    if (command == c.name) return &c;
  return nullptr;
}

bool TakesTwoSlots(const std::string& command) {
  return command == "swap" || command == "copy" || command == "move";
}

bool ParseSlot(const std::string& text, int& slot) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < -100000 || v > 100000) return false;
  slot = static_cast<int>(v);
  return true;
}

bool Known(const std::string& command) {
  return TakesFile(command) || TakesTwoSlots(command) || command == "ports" ||
         command == "status" || command == "shell" || command == "snapshots" ||
         command == "doctor" || command == "sync" || FindUserIRCommand(command);
}

} // namespace

std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error) {
  Invocation inv;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* option) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(option) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "-h" || a == "--help") {
      error.clear();
      return std::nullopt;
    }
    if (a == "--yes" || a == "-y") {
      inv.yes = true;
    } else if (a == "--monitor") {
      inv.monitor = true;
    } else if (a == "--fix-program-map") {
      inv.fixProgramMap = true;
    } else if (a == "--offline") {
      inv.offline = true;
    } else if (a == "--dry-run" || a == "--send-all" || a == "--keep-pedal") {
      if (inv.syncModeGiven) {
        error = "sync takes one of --dry-run, --send-all, --keep-pedal";
        return std::nullopt;
      }
      inv.syncModeGiven = true;
      inv.syncMode = a == "--dry-run"    ? Invocation::SyncMode::kDryRun
                     : a == "--send-all" ? Invocation::SyncMode::kSendAll
                                         : Invocation::SyncMode::kKeepPedal;
    } else if (a == "--api") {
      const std::string* v = value("--api");
      if (!v) return std::nullopt;
      if (*v == "alsa")
        inv.api = MidiApiChoice::kAlsa;
      else if (*v == "jack")
        inv.api = MidiApiChoice::kJack;
      else if (*v == "auto")
        inv.api = MidiApiChoice::kAuto;
      else {
        error = "--api takes alsa or jack, not \"" + *v + "\"";
        return std::nullopt;
      }
    } else if (a == "--in" || a == "--out") {
      const std::string* v = value(a.c_str());
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = a + " needs a port name";
        return std::nullopt;
      }
      (a == "--in" ? inv.inPort : inv.outPort) = *v;
    } else if (a == "--timeout") {
      const std::string* v = value("--timeout");
      if (!v) return std::nullopt;
      char* end = nullptr;
      const double t = std::strtod(v->c_str(), &end);
      if (end == v->c_str() || *end != '\0' || !std::isfinite(t) || t <= 0 || t > 86400) {
        error = "--timeout takes a number of seconds, not \"" + *v + "\"";
        return std::nullopt;
      }
      inv.timeoutSeconds = t;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  inv.command = words[0];
  if (!Known(inv.command)) {
    error = "unknown command \"" + inv.command + "\"";
    return std::nullopt;
  }
  if (inv.fixProgramMap && inv.command != "swap" && inv.command != "move") {
    error = "--fix-program-map goes with swap or move";
    return std::nullopt;
  }
  if (inv.syncModeGiven != (inv.command == "sync")) {
    error = inv.syncModeGiven ? "--dry-run, --send-all and --keep-pedal go with sync"
                              : "sync needs --dry-run, --send-all or --keep-pedal";
    return std::nullopt;
  }
  if (inv.offline && (inv.command == "sync" || inv.command == "ports" ||
                      inv.command == "firmware" || inv.command == "doctor")) {
    error = "--offline does not go with " + inv.command;
    return std::nullopt;
  }
  if (TakesTwoSlots(inv.command)) {
    if (words.size() != 3 || !ParseSlot(words[1], inv.from) || !ParseSlot(words[2], inv.to)) {
      error = inv.command + " needs two preset numbers (00..127)";
      return std::nullopt;
    }
    return inv;
  }
  if (const UserIRCommand* c = FindUserIRCommand(inv.command)) {
    const int n = static_cast<int>(words.size()) - 1;
    if (n < c->minArgs || (c->maxArgs >= 0 && n > c->maxArgs)) {
      error = c->usage;
      return std::nullopt;
    }
    inv.args.assign(words.begin() + 1, words.end());
    if (inv.command == "ir-export") inv.file = words[2];
    return inv;
  }
  const size_t wanted = TakesFile(inv.command) ? 2 : 1;
  if (words.size() != wanted) {
    error = wanted == 2
                ? inv.command + (inv.command == "restore-snapshot" ? " needs exactly one NAME"
                                                                   : " needs exactly one FILE")
                : inv.command + " takes no arguments";
    return std::nullopt;
  }
  if (wanted == 2) inv.file = words[1];
  return inv;
}

} // namespace zorel::cli
