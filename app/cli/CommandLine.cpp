/*
 * Turns zorelctl's argument list into an Invocation, or into an error text, and holds the usage
 * text. ParseCommandLine makes one pass that stores each option in its Invocation field and
 * collects the remaining words. It then checks the command name and the rules on which options go
 * with which commands. Argument counts are checked per command family: the librarian table
 * (collection, history, restore-version), the two-slot rearrange commands, the user IR table, and
 * finally the file commands and the commands that take no words. A nullopt with an empty error
 * means help was asked for.
 */
#include "app/cli/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace zorel::cli {

// The exit statuses listed at the end match kExitOk, kExitFailed, kExitUsage and kExitDiffers in
// CommandLine.h.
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
  collection list [--search TEXT] [--tag TAG] [--sort name|date|slot]
                              the preset files of the library's collection (no pedal needed);
                              TEXT's words must each occur in the name, tags or note
  collection add SLOT [--tag TAG]... [--note TEXT] [--name NAME]
                              keep preset SLOT (00..127) with the user IRs it plays as a new
                              entry of the collection
  collection load ENTRY SLOT [--yes]
                              write the entry (its number or file name as listed) into preset
                              SLOT, after a snapshot of the slot; read back and compared
  collection import FOLDER    add the preset files of FOLDER; says which were refused and why
  collection export SLOT... FILE.q3b|FOLDER
                              presets from the library as one preset file each ("05 Name.q3p")
                              in FOLDER, or as one bulk file of only them and their user IRs
  history SLOT                every version of preset SLOT the editor has seen (syncs, stores,
                              snapshots), oldest first, each with the values that differ from
                              the current one
  restore-version SLOT N [--yes]
                              store version N of preset SLOT back onto the pedal, after a
                              snapshot of the slot; read back and compared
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
load-preset, firmware, ir-import, collection load, restore-version, a store or factory reset
in the shell), what it holds is
written to the library's Snapshots folder (the last 50 are kept); when no
snapshot can be written the command stops, unless --yes says to go on without.
The collection lives in the library's Collection folder, the slot history in
its History folder; an index of either that is missing or damaged is rebuilt
from the files, with a message.
Exit status: 0 success, 1 failure, 2 bad usage, 3 (swap, copy, move, collection load,
restore-version) written but read back different.
)";

namespace {

// These commands take exactly one word after the command: FILE, or NAME for restore-snapshot. This
// sets the count of 2 at the end of ParseCommandLine.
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
// An example for ir-import's row: "ir-import free a.wav b.wav" has n = 3 words, which is at least
// 2 with no upper limit.
constexpr UserIRCommand kUserIRCommands[] = {
    {"ir-list", 0, 0, "ir-list takes no arguments"},
    {"ir-import", 2, -1, "ir-import needs FIRST (1..256 or free) and at least one FILE"},
    {"ir-export", 2, 2, "ir-export needs N (1..256) and one FILE"},
};

// Returns nullptr for any other command, which also lets Known use the pointer as a yes/no.
const UserIRCommand* FindUserIRCommand(const std::string& command) {
  for (const UserIRCommand& c : kUserIRCommands)
    if (command == c.name) return &c;
  return nullptr;
}

bool TakesTwoSlots(const std::string& command) {
  return command == "swap" || command == "copy" || command == "move";
}

// The bound of ±100000 only keeps the cast to int in range. The preset range is not checked here,
// so "200" parses.
bool ParseSlot(const std::string& text, int& slot) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < -100000 || v > 100000) return false;
  slot = static_cast<int>(v);
  return true;
}

// collection SUBCOMMAND ..., history SLOT, restore-version SLOT N: the
// words after the command, counted with the subcommand.
struct LibrarianCommand {
  const char* name;
  const char* sub; // nullptr: no subcommand
  int args;        // words after the command (and subcommand); -n: at least n
  const char* usage;
};
// The export row's -2 means at least two words, e.g. "collection export 05 out.q3b". The other
// rows need exact counts.
constexpr LibrarianCommand kLibrarianCommands[] = {
    {"collection", "list", 0, "collection list takes only --search, --tag and --sort"},
    {"collection", "add", 1, "collection add needs SLOT (00..127)"},
    {"collection", "load", 2, "collection load needs ENTRY and SLOT (00..127)"},
    {"collection", "import", 1, "collection import needs FOLDER"},
    {"collection", "export", -2, "collection export needs SLOT... and FILE.q3b or FOLDER"},
    {"history", nullptr, 1, "history needs SLOT (00..127)"},
    {"restore-version", nullptr, 2, "restore-version needs SLOT (00..127) and N"},
};

bool Known(const std::string& command) {
  return TakesFile(command) || TakesTwoSlots(command) || command == "ports" ||
         command == "status" || command == "shell" || command == "snapshots" ||
         command == "doctor" || command == "collection" || command == "history" ||
         command == "restore-version" || command == "sync" || FindUserIRCommand(command);
}

// The librarian's words; an error when they do not fit.
std::string CheckLibrarianWords(const std::vector<std::string>& words, Invocation& inv) {
  const bool sub = inv.command == "collection";
  // words[0] is the command itself, so fewer than two words means the subcommand is missing.
  if (sub && words.size() < 2) return "collection needs list, add, load, import or export";
  for (const LibrarianCommand& c : kLibrarianCommands) {
    // Rows without a subcommand are only reached when sub is false, so their null c.sub is never
    // compared.
    if (inv.command != c.name || (sub && words[1] != c.sub)) continue;
    const size_t first = sub ? 2 : 1;
    // For "collection load 3 12", first is 2 and given is 2, which matches the row's count of 2.
    const size_t given = words.size() - first;
    // A negative count in the table means "at least that many", so -2 compares given against 2
    // with <.
    if (c.args >= 0 ? given != static_cast<size_t>(c.args) : given < static_cast<size_t>(-c.args))
      return c.usage;
    inv.args.assign(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
    // The subcommand goes back in front, so collection commands read it as args[0] and their
    // operands from args[1].
    if (sub) inv.args.insert(inv.args.begin(), words[1]);
    const std::string what = sub ? "collection " + words[1] : inv.command;
    const bool list = what == "collection list";
    // sort defaults to "name", so an explicit "--sort name" cannot be told apart and is accepted
    // with any of these commands.
    if ((!inv.search.empty() || inv.sort != "name") && !list)
      return "--search and --sort go with collection list";
    if (!inv.tags.empty() && !list && what != "collection add")
      return "--tag goes with collection list or collection add";
    // The parser allows several --tag options for add, but list takes only one.
    if (list && inv.tags.size() > 1) return "collection list takes one --tag";
    if ((!inv.note.empty() || !inv.entryName.empty()) && what != "collection add")
      return "--note and --name go with collection add";
    return {};
  }
  // Reached only for collection with an unknown subcommand. history and restore-version always
  // match a row, and words[1] exists because of the check above.
  return "collection needs list, add, load, import or export, not \"" + words[1] + "\"";
}

} // namespace

std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error) {
  Invocation inv;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Reading a value moves i past it. The next argument is taken even if it starts with '-', so
    // "--note -x" gives the note "-x".
    auto value = [&](const char* option) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(option) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    // Arguments are handled in order, so an error in an earlier argument wins over a later --help.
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
    } else if (a == "--search" || a == "--tag" || a == "--note" || a == "--name") {
      const std::string* v = value(a.c_str());
      if (!v) return std::nullopt;
      // --tag adds to a list each time it is given; for --search, --note and --name, the last
      // value wins.
      if (a == "--search")
        inv.search = *v;
      else if (a == "--tag")
        inv.tags.push_back(*v);
      else if (a == "--note")
        inv.note = *v;
      else
        inv.entryName = *v;
    } else if (a == "--sort") {
      const std::string* v = value("--sort");
      if (!v) return std::nullopt;
      if (*v != "name" && *v != "date" && *v != "slot") {
        error = "--sort takes name, date or slot, not \"" + *v + "\"";
        return std::nullopt;
      }
      inv.sort = *v;
    } else if (a == "--offline") {
      inv.offline = true;
    } else if (a == "--dry-run" || a == "--send-all" || a == "--keep-pedal") {
      // A second mode option is refused even when it repeats the first, e.g. "--dry-run
      // --dry-run".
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
      // "auto" is also accepted, though the error text names only alsa and jack.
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
      // An empty port is refused because an empty inPort or outPort means the settings.ini port.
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
      // end == start means no number was found. isfinite rejects inf and nan. The accepted range
      // is (0, 86400], so "0.5" passes and "0" fails.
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
  // The cross-option checks come before the word counts, so a misplaced option is reported even
  // when the words are also wrong.
  if (inv.fixProgramMap && inv.command != "swap" && inv.command != "move") {
    error = "--fix-program-map goes with swap or move";
    return std::nullopt;
  }
  // The mode options must appear exactly when the command is sync, and in that case one of them is
  // required.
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
  // The librarian commands return here after their own option checks. The generic check below
  // applies only to the other commands.
  if (inv.command == "collection" || inv.command == "history" || inv.command == "restore-version") {
    error = CheckLibrarianWords(words, inv);
    if (!error.empty()) return std::nullopt;
    return inv;
  }
  // A --sort other than "name" counts as given, for the same reason as in CheckLibrarianWords.
  if (!inv.search.empty() || !inv.tags.empty() || !inv.note.empty() || !inv.entryName.empty() ||
      inv.sort != "name") {
    error = "--search, --tag, --sort, --note and --name go with collection";
    return std::nullopt;
  }
  if (TakesTwoSlots(inv.command)) {
    // Both numbers must parse, and no third word may follow, e.g. "swap 3 7".
    if (words.size() != 3 || !ParseSlot(words[1], inv.from) || !ParseSlot(words[2], inv.to)) {
      error = inv.command + " needs two preset numbers (00..127)";
      return std::nullopt;
    }
    return inv;
  }
  if (const UserIRCommand* c = FindUserIRCommand(inv.command)) {
    // n counts the words after the command, which are then copied to args as they stand.
    const int n = static_cast<int>(words.size()) - 1;
    if (n < c->minArgs || (c->maxArgs >= 0 && n > c->maxArgs)) {
      error = c->usage;
      return std::nullopt;
    }
    inv.args.assign(words.begin() + 1, words.end());
    // ir-export's words are N FILE, so the file is the second word after the command.
    if (inv.command == "ir-export") inv.file = words[2];
    return inv;
  }
  // Every remaining command takes either one word (a file command) or none. This includes sync and
  // shell, so "status extra" gives "status takes no arguments".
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
