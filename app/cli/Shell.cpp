// zorelctl shell: line commands on standard input, run one after another on
// the thread that runs the editor's ticks, which keep running while a line
// is awaited.
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/cli/Commands.h"
#include "app/cli/ParamValueText.h"
#include "app/cli/ShellWords.h"
#include "editor/EditSession.h"
#include "editor/EditorPages.h"
#include "editor/PresetSelector.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/ParamIds.h"

namespace zorel::cli {

namespace {

// Standard input a line at a time, without blocking the editor's ticks.
class LineReader {
public:
  // A complete line, or false at the end of input.
  bool Next(Session& session, std::string& line) {
    // Loops until it can hand out a line. It takes a buffered line first, then the unterminated
    // rest once input has ended; otherwise it polls stdin briefly and gives the editor a tick, so
    // the ticks keep running while nobody types.
    for (;;) {
      // A buffered line is handed out before any new read, so several lines that came in one read
      // go out one per call.
      if (const size_t nl = mBuffer.find('\n'); nl != std::string::npos) {
        line = mBuffer.substr(0, nl);
        mBuffer.erase(0, nl + 1);
        // Drops a trailing carriage return, so lines with CRLF endings still match the command
        // names.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      // At end of input, an unterminated last line is returned once; the next call finds the
      // buffer empty and returns false.
      if (mEnd) {
        if (mBuffer.empty()) return false;
        line = std::move(mBuffer);
        mBuffer.clear();
        return true;
      }
      // An interrupt ends reading as if input had ended, so RunShell leaves its loop.
      if (Session::Interrupted()) return false;
      pollfd fd{STDIN_FILENO, POLLIN, 0};
      // Waits at most 2 ms for input; a timeout or a poll error falls through to the tick below
      // with nothing read.
      if (::poll(&fd, 1, 2) > 0) {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // A read of 0 (end of file) or an error marks the end; the check above then returns
        // whatever is still buffered.
        if (n <= 0)
          mEnd = true;
        else
          mBuffer.append(chunk, static_cast<size_t>(n));
      }
      // A zero-length run pumps the editor once, so while idle it gets a tick roughly every 2 ms.
      session.RunFor(std::chrono::milliseconds(0));
    }
  }

private:
  // Bytes read but not yet handed out; they may hold several lines or part of one.
  std::string mBuffer;
  // Once set, it stays set: reading never resumes.
  bool mEnd = false;
};

// The words from `first` on, joined by single blanks: "name My Preset"
// needs no quotes.
std::string Joined(const std::vector<std::string>& words, size_t first) {
  std::string text;
  // Example: the words {"name","My","Preset"} with first 1 give "My Preset"; a first at or beyond
  // the size gives an empty string.
  for (size_t i = first; i < words.size(); ++i) text += (i > first ? " " : "") + words[i];
  return text;
}

// Accepts only a whole decimal integer from -1000000 to 1000000; empty text, trailing characters
// such as "12a", or a value out of range fail and leave value untouched.
bool ParseInt(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The bounds keep the cast below within int.
  if (text.empty() || *end != '\0' || v < -1000000 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

// A parameter by number, or by name when exactly one has it (names with
// spaces may be written with underscores).
int FindParam(ZorelControl& e, const std::string& text, std::string& error) {
  int index = -1;
  // Text that parses as a number is always taken as an index and never looked up as a name.
  if (ParseInt(text, index)) {
    if (e.ParamAt(index) == nullptr) error = "no parameter " + text;
    // A number with no parameter behind it yields -1, with the error set.
    return e.ParamAt(index) ? index : -1;
  }
  std::string wanted = text;
  // Underscores become blanks before comparing, so Room_Size matches a parameter named "Room
  // Size".
  for (char& c : wanted)
    if (c == '_') c = ' ';
  int found = -1;
  for (int i = 0; i < e.ParamCount(); ++i) {
    // Names are compared without regard to case, as strcasecmp does.
    if (strcasecmp(e.ParamAt(i)->Name(), wanted.c_str()) != 0) continue;
    // A second match ends the search at once: an ambiguous name is an error rather than a pick of
    // the first match.
    if (found >= 0) {
      error = "several parameters are named \"" + wanted + "\"; use the number";
      return -1;
    }
    found = i;
  }
  // With no match, found stays -1 and the error names the text that was looked for.
  if (found < 0) error = "no parameter named \"" + wanted + "\"";
  return found;
}

// One row for "params", "get" and "set": the index right-aligned in 3 columns, the name padded to
// 28, the value with its unit padded to 24, then the range. The caller holds the editor lock and
// passes a valid index.
std::string Describe(ZorelControl& e, int index) {
  const iplug::IParam* p = e.ParamAt(index);
  char text[iplug::IParam::kMaxTextLength * 2];
  p->FormatCurrentWithUnit(text);
  char line[512];
  // snprintf cuts a longer row to the 512-byte buffer.
  std::snprintf(line, sizeof line, "%3d  %-28s %-24s (%s)", index, p->Name(), text,
                DescribeParamRange(*p).c_str());
  return line;
}

// After a refused action, the last message box shown gives the reason; when none was shown, a
// generic text stands in.
std::string LastOrNothing(const std::vector<std::string>& texts) {
  return texts.empty() ? std::string("not possible now") : texts.back();
}

// The pedal shows slot s as s plus this value; SelectOrStore subtracts it, so shown 1 with offset
// 1 is slot 0.
int PatchOffset(ZorelControl& e) {
  return e.ParamAt(kParamPatchOffset)->Int();
}

// Presses and releases a button of the surface.
template <typename Button> void Click(Session& session, Button button) {
  // Press and release go as two separate locked events, the way two surface events would.
  session.Locked([&](ZorelControl& e) { (e.Selection().*button)(true); });
  session.Locked([&](ZorelControl& e) { (e.Selection().*button)(false); });
}

bool Page(Session& session, const std::vector<std::string>& w, void (EditorPages::*open)(),
          void (EditorPages::*close)()) {
  // Needs exactly one argument, "open" or "close"; anything else fails with the usage.
  if (w.size() != 2 || (w[1] != "open" && w[1] != "close"))
    return Fail(w[0], "say \"" + w[0] + " open\" or \"" + w[0] + " close\"");
  // Chooses the open or close member pointer by the word and calls it on the editor's pages.
  session.Locked([&](ZorelControl& e) { (e.Pages().*(w[1] == "open" ? open : close))(); });
  // The command succeeds once the pedal has settled after the page change; a failed wait reports
  // its reason.
  return session.WaitSettled() || Fail(w[0], session.WaitFailure());
}

// One line of the shell: its words (the command first) and whether it
// ends the shell.
struct ShellLine {
  // Refers to the word vector owned by Execute, so the line must not outlive that call.
  const std::vector<std::string>& words;
  // Set only by quit and exit; Execute copies it out once the command has run.
  bool quit = false;
  // The words are never empty here, because Execute returns before building a line from no words.
  const std::string& Command() const { return words[0]; }
};

// A command of the shell. Rows without help text continue into the next
// row's line of the help ("up | down"); an empty help text prints the usage
// alone. Arguments are counted without the command; -1 takes any number.
struct ShellCommand {
  const char* name;
  const char* usage;
  const char* help;
  // Execute checks both bounds before calling run, so handlers may index their words up to
  // minArgs.
  int minArgs;
  int maxArgs;
  bool (*run)(Session&, ShellLine&);
  // Unlisted rows still run but are left out of the help, as "exit" is.
  bool listed = true;
};

// The shared tail of most commands: wait until the pedal is settled, or report why it did not
// settle.
bool Settle(Session& session, const std::string& cmd) {
  return session.WaitSettled() || Fail(cmd, session.WaitFailure());
}

// Always succeeds; Execute passes the flag on and RunShell stops.
bool Quit(Session&, ShellLine& line) {
  line.quit = true;
  return true;
}

// Declared ahead because the table refers to it, while its body needs the table.
bool Help(Session&, ShellLine&);

bool Status(Session& session, ShellLine&) {
  return PrintStatus(session);
}

bool Params(Session& session, ShellLine&) {
  session.Locked([](ZorelControl& e) {
    // The whole listing runs under one lock, so every row comes from the same state.
    for (int i = 0; i < e.ParamCount(); ++i) std::printf("%s\n", Describe(e, i).c_str());
  });
  return true;
}

// get and set; the value may be a shown text of several words ("All pots
// engaged").
bool GetOrSet(Session& session, ShellLine& line) {
  const auto& w = line.words;
  const std::string& cmd = line.Command();
  std::string error;
  // FindParam runs under the lock because it reads the parameters; it fills error there, and the
  // error is read after.
  const int index = session.Locked([&](ZorelControl& e) { return FindParam(e, w[1], error); });
  if (index < 0) return Fail(cmd, error);
  // "get" skips this block and only prints. "set" joins every word from the third on into one
  // value text, so shown texts with blanks need no quotes.
  if (cmd == "set") {
    const auto value = session.Locked(
        [&](ZorelControl& e) { return ParseParamValue(*e.ParamAt(index), Joined(w, 2), error); });
    if (!value) return Fail(cmd, error);
    // The parsed value is normalized to the parameter's 0..1 range and set as a control would set
    // it.
    session.Locked(
        [&](ZorelControl& e) { e.SetParameterValue(index, e.ParamAt(index)->Normalize(*value)); });
    // The wait lets the change reach the pedal before the value is printed.
    if (!session.WaitSettled()) return Fail(cmd, session.WaitFailure());
  }
  session.Locked([&](ZorelControl& e) { std::printf("%s\n", Describe(e, index).c_str()); });
  return true;
}

// select N, store [N]: N as the pedal shows it.
bool SelectOrStore(Session& session, ShellLine& line) {
  const auto& w = line.words;
  const std::string& cmd = line.Command();
  int shown = 0;
  // When no number is given, store works on the current slot.
  const bool given = w.size() == 2;
  if (given && !ParseInt(w[1], shown)) return Fail(cmd, "\"" + w[1] + "\" is no preset number");
  const int slot = session.Locked([&](ZorelControl& e) {
    // From shown number to slot: "select 5" with patch offset 1 gives slot 4.
    return given ? shown - PatchOffset(e) : e.State().mCurrentPresetSlot;
  });
  // Valid slots run from 0 to kPresetSlotCount - 1.
  if (slot < 0 || slot >= kPresetSlotCount) return Fail(cmd, "no preset " + w[1]);
  if (cmd == "select") {
    // Select sends the request directly instead of walking there with the buttons.
    session.Locked([&](ZorelControl& e) { e.Sender().SendSelectPreset(slot); });
  } else {
    // As on the surface: arm, walk to the slot, press again.
    Click(session, &PresetSelector::StorePress);
    // At most one step per slot, so the walk ends even if the current slot never reaches the
    // target.
    for (int steps = 0; steps < kPresetSlotCount; ++steps) {
      // The current slot is read again on every step, because each click moves it.
      const int current =
          session.Locked([](ZorelControl& e) { return e.State().mCurrentPresetSlot; });
      if (current == slot) break;
      Click(session, slot > current ? &PresetSelector::PresetUp : &PresetSelector::PresetDown);
    }
    Click(session, &PresetSelector::StorePress);
  }
  return Settle(session, cmd);
}

bool UpOrDown(Session& session, ShellLine& line) {
  Click(session, line.Command() == "up" ? &PresetSelector::PresetUp : &PresetSelector::PresetDown);
  return Settle(session, line.Command());
}

bool Recall(Session& session, ShellLine& line) {
  Click(session, &PresetSelector::RecallPress);
  Click(session, &PresetSelector::RecallPress);
  return Settle(session, line.Command());
}

bool Name(Session& session, ShellLine& line) {
  const std::string name = Joined(line.words, 1);
  // The length counts the joining blanks: "name My Preset" is 9 characters.
  if (name.empty() || name.size() > 32)
    return Fail(line.Command(), "usage: name TEXT (up to 32 characters)");
  session.Locked([&](ZorelControl& e) { e.CommitPresetName(name); });
  return Settle(session, line.Command());
}

bool UndoOrRedo(Session& session, ShellLine& line) {
  const bool undo = line.Command() == "undo";
  // Counting the rearrangement results before the undo lets the check below tell whether this undo
  // added one.
  const uint64_t results = session.Locked([](ZorelControl& e) { return e.RearrangeResultCount(); });
  const bool done =
      session.Locked([&](ZorelControl& e) { return undo ? e.Edits().Undo() : e.Edits().Redo(); });
  // A false return from Undo or Redo fails the command before any wait.
  if (!done) return Fail(line.Command(), undo ? "nothing to undo" : "nothing to redo");
  if (!Settle(session, line.Command())) return false;
  // A rearrangement taken back or made again ends with its own result.
  const auto result = session.Locked([&](ZorelControl& e) {
    // Only a result added since the count above belongs to this step; an older one is ignored.
    return e.RearrangeResultCount() != results ? e.LastRearrangeResult()
                                               : std::optional<RearrangeResult>();
  });
  // A rearrangement refused at its question reports "not confirmed"; any other failure reports its
  // own text.
  if (result && !result->Ok())
    return Fail(line.Command(),
                result->status == RearrangeStatus::kCancelled ? "not confirmed" : result->text);
  return true;
}

bool Compare(Session& session, ShellLine& line) {
  // The number of boxes before the toggle, so only boxes shown afterwards are read as the reason.
  const size_t seen = session.Modal().Messages().size();
  if (!session.Locked([](ZorelControl& e) { return e.Edits().ToggleCompare(); })) {
    session.RunFor(std::chrono::milliseconds(100)); // the reason is a box of the next tick
    // With 0 ms, MessagesSince only collects what the 100 ms run already showed.
    return Fail(line.Command(), LastOrNothing(session.MessagesSince(seen, 0)));
  }
  // Read after the toggle, it tells which side is now playing.
  const bool comparing = session.Locked([](ZorelControl& e) { return e.Edits().Comparing(); });
  std::printf("%s\n",
              comparing ? "comparing: the stored preset is playing" : "back to the edited preset");
  return Settle(session, line.Command());
}

bool ImportWav(Session& session, ShellLine& line) {
  const std::string& cmd = line.Command();
  const std::string& file = line.words[1];
  const size_t seen = session.Modal().Messages().size();
  // Clearing the flag means only a refusal during this import counts.
  session.Modal().ClearRefused();
  // Queues the file name as the answer to the editor's next file prompt, so the import goes ahead
  // without a dialog.
  session.Modal().AnswerNextFilePrompt(file);
  const bool started = session.Locked(
      [&](ZorelControl& e) { return cmd == "ir7" ? e.ImportWavForIR7() : e.ImportWavForIR8(); });
  if (!started) {
    session.RunFor(std::chrono::milliseconds(100));
    const auto texts = session.MessagesSince(seen, 0);
    // A refused confirmation comes first, then the last box shown, then a generic line.
    return Fail(cmd, session.Modal().Refused() ? "not confirmed"
                     : texts.empty()           ? file + " was not imported"
                                               : texts.back());
  }
  // The upload has to settle before its result is read.
  if (!session.WaitSettled()) return Fail(cmd, session.WaitFailure());
  const OperationResult result =
      session.Locked([](ZorelControl& e) { return e.State().mIRImportResult; });
  // The pedal's stored result decides the outcome; an empty text gets a default message.
  return result.Succeeded() ||
         Fail(cmd, result.text.empty() ? "the pedal did not store the IR" : result.text);
}

bool GlobalPage(Session& session, ShellLine& line) {
  return Page(session, line.words, &EditorPages::OpenGlobalSettings,
              &EditorPages::CloseGlobalSettings);
}

bool MidiCCPage(Session& session, ShellLine& line) {
  return Page(session, line.words, &EditorPages::OpenMidiCCPage, &EditorPages::CloseMidiCCPage);
}

bool ProgramMapPage(Session& session, ShellLine& line) {
  return Page(session, line.words, &EditorPages::OpenProgramMapPage,
              &EditorPages::CloseProgramMapPage);
}

bool FactoryResetCommand(Session& session, ShellLine& line) {
  const std::string& cmd = line.Command();
  const std::string& which = line.words[1];
  // An unknown scope word maps to -1 and fails with the usage.
  const int scope = which == "all"        ? kResetAll
                    : which == "presets"  ? kResetPresets
                    : which == "settings" ? kResetSettings
                                          : -1;
  if (scope < 0) return Fail(cmd, "usage: factory-reset all|presets|settings");
  session.Modal().ClearRefused();
  session.Locked([&](ZorelControl& e) { e.FactoryReset(scope); });
  // Refusal is checked right after the call, because the question is answered within it.
  if (session.Modal().Refused()) return Fail(cmd, "not confirmed");
  if (!session.WaitSettled()) return Fail(cmd, session.WaitFailure());
  // The pedal now holds other presets: read them as a new connection would.
  session.Locked([](ZorelControl& e) { e.Reconnect(); });
  // Connect runs the read again, so the cache matches the reset pedal.
  return session.Connect() || Fail(cmd, session.WaitFailure());
}

bool ReconnectCommand(Session& session, ShellLine& line) {
  // Drops the connection state and reads the pedal anew, as a fresh connection would.
  session.Locked([](ZorelControl& e) { e.Reconnect(); });
  return session.Connect() || Fail(line.Command(), session.WaitFailure());
}

bool Wait(Session& session, ShellLine& line) {
  double seconds = 1.0;
  if (line.words.size() == 2) {
    char* end = nullptr;
    seconds = std::strtod(line.words[1].c_str(), &end);
    // The negated range test also rejects NaN, since NaN fails every comparison.
    if (*end != '\0' || !(seconds >= 0 && seconds <= 3600))
      return Fail(line.Command(), "\"" + line.words[1] + "\" is no number of seconds");
  }
  // Seconds become whole milliseconds, truncated: 0.0015 gives 1 ms.
  session.RunFor(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
  return true;
}

// swap A B, copy FROM TO, move FROM TO, insert FILE TO FREE; a trailing
// --yes answers the question as the command line's option does.
bool RearrangeCommand(Session& session, ShellLine& line) {
  std::vector<std::string> w = line.words;
  const std::string cmd = line.Command();
  bool yes = false, fixMap = false;
  // Flags are removed wherever they stand, so "swap 3 --yes 5" reads as "swap 3 5"; the predicate
  // records each flag in yes or fixMap as it tests the word.
  w.erase(std::remove_if(w.begin(), w.end(),
                         [&](const std::string& word) {
                           const bool flag = word == "--yes" || word == "-y";
                           const bool map = word == "--fix-program-map";
                           yes = yes || flag;
                           fixMap = fixMap || map;
                           return flag || map;
                         }),
          w.end());
  const auto kind = RearrangeKindOf(cmd);
  const bool insert = kind == RearrangeKind::kInsert;
  // The counts include the command word: insert takes FILE and two numbers, the others take two
  // numbers.
  const size_t wanted = insert ? 4 : 3;
  RearrangeRequest request;
  request.kind = *kind;
  // For insert, the first number is TO and the second is FREE (kept in from); for the others, it
  // is FROM then TO. Example: "insert a.q3p 10 20" gives to 10 and from 20.
  const size_t first = insert ? 2 : 1;
  if (w.size() != wanted || !ParseInt(w[first], insert ? request.to : request.from) ||
      !ParseInt(w[first + 1], insert ? request.from : request.to))
    return Fail(cmd, insert ? "usage: insert FILE.q3p TO FREE [--yes]"
                            : "usage: " + cmd + (cmd == "swap" ? " A B" : " FROM TO") + " [--yes]");
  if (insert) request.source = w[1];
  request.fixProgramMap = fixMap;
  ConsoleModal& modal = session.Modal();
  // --yes applies to this command alone: the earlier setting comes back afterwards, whatever the
  // result.
  const bool assumed = modal.AssumesYes();
  if (yes) modal.SetAssumesYes(true);
  const RearrangeResult r = RearrangePresets(session, request);
  modal.SetAssumesYes(assumed);
  return r.Ok();
}

bool BackupCommand(Session& session, ShellLine& line) {
  // These wrappers run the command-line actions on the single argument the table has already
  // checked.
  return Backup(session, line.words[1]);
}
bool RestoreCommand(Session& session, ShellLine& line) {
  return Restore(session, line.words[1]);
}
bool SavePresetCommand(Session& session, ShellLine& line) {
  return SavePreset(session, line.words[1]);
}
bool LoadPresetCommand(Session& session, ShellLine& line) {
  return LoadPreset(session, line.words[1]);
}
bool FirmwareCommand(Session& session, ShellLine& line) {
  return UpdateFirmware(session, line.words[1]);
}
bool UserIRListCommand(Session& session, ShellLine&) {
  // The listing is told whether the editor is connected at this moment.
  return ListUserIRs(session, session.Locked([](ZorelControl& e) { return e.State().mConnected; }));
}
bool UserIRImportCommand(Session& session, ShellLine& line) {
  // Every word after the command, FIRST or "free" included.
  return ImportUserIRs(session, {line.words.begin() + 1, line.words.end()});
}
bool UserIRExportCommand(Session& session, ShellLine& line) {
  return ExportUserIR(session, line.words[1], line.words[2]);
}
// collection ..., history, restore-version: the words as the command line
// takes them, options and --yes included.
bool LibrarianCommand(Session& session, ShellLine& line) {
  std::string error;
  // The whole line, command word first, goes through the command line's parser, so the options are
  // the same as on the command line.
  const auto inv = ParseCommandLine(line.words, error);
  if (!inv) return Fail(line.Command(), error);
  ConsoleModal& modal = session.Modal();
  const bool assumed = modal.AssumesYes();
  // As with rearrangements, --yes holds only for this command and the previous setting is
  // restored.
  if (inv->yes) modal.SetAssumesYes(true);
  const int status = RunLibrarianCommand(session, *inv);
  modal.SetAssumesYes(assumed);
  // Only the ok exit status counts as success.
  return status == kExitOk;
}

// Every command of the shell, in the order the help lists them.
const ShellCommand kShellCommands[] = {
    {"status", "status", "the device lines", 0, 0, Status},
    {"params", "params", "every parameter: number, name, value", 0, -1, Params},
    {"get", "get PARAM", "one parameter (PARAM: its number or name)", 1, 1, GetOrSet},
    {"set", "set PARAM VALUE",
     "change a parameter as the control surface would; VALUE as\n"
     "the parameter shows it (441Hz, 1-128, Enabled) or its number",
     2, -1, GetOrSet},
    {"select", "select N", "preset N as the pedal shows it", 1, 1, SelectOrStore},
    {"up", "up", nullptr, 0, 0, UpOrDown},
    {"down", "down", "the preset buttons", 0, 0, UpOrDown},
    {"store", "store [N]", "store the edited preset into N (default: the current one)", 0, 1,
     SelectOrStore},
    {"recall", "recall", "reload the current preset, dropping edits", 0, 0, Recall},
    {"name", "name TEXT", "rename the current preset", 1, -1, Name},
    {"undo", "undo", nullptr, 0, 0, UndoOrRedo},
    {"redo", "redo",
     "take back / make again the last edit of the current preset\n"
     "(one \"set\", model choice or rename; a new preset starts afresh)\n"
     "or the last swap, copy, move or insert of the pedal's presets",
     0, 0, UndoOrRedo},
    {"compare", "compare",
     "switch between the edited preset and its stored version,\n"
     "sending only the values that differ",
     0, 0, Compare},
    {"ir7", "ir7 FILE.wav", nullptr, 1, 1, ImportWav},
    {"ir8", "ir8 FILE.wav", "import a WAV as user IR 7 / IR 8 of the preset and upload it", 1, 1,
     ImportWav},
    {"global", "global open|close", "the global-settings page (set its parameters with \"set\")", 1,
     1, GlobalPage},
    {"midicc", "midicc open|close", "the MIDI controller page", 1, 1, MidiCCPage},
    {"progmap", "progmap open|close", "the program-change map page", 1, 1, ProgramMapPage},
    {"ir-list", "ir-list", "the 256 user IRs: name, used, the presets that play each", 0, 0,
     UserIRListCommand},
    {"ir-import", "ir-import FIRST|free FILE...",
     "WAV files into user IR FIRST (1..256) and on, or into free slots", 2, -1,
     UserIRImportCommand},
    {"ir-export", "ir-export N FILE", "user IR N as a WAV file", 2, 2, UserIRExportCommand},
    {"collection", "collection list|add|load|import|export ...",
     "the collection, with the options of the command line:\n"
     "list [--search TEXT] [--tag TAG] [--sort name|date|slot],\n"
     "add SLOT [--tag TAG]... [--note TEXT] [--name NAME],\n"
     "load ENTRY SLOT [--yes], import FOLDER,\n"
     "export SLOT... FILE.q3b|FOLDER",
     1, -1, LibrarianCommand},
    {"history", "history SLOT", "every version of preset SLOT, with what differs from now", 1, 1,
     LibrarianCommand},
    {"restore-version", "restore-version SLOT N [--yes]",
     "store version N of preset SLOT back (snapshot first)", 2, 3, LibrarianCommand},
    {"factory-reset", "factory-reset all|presets|settings", "", 1, 1, FactoryResetCommand},
    {"swap", "swap A B [--yes]", "presets A and B exchange places", 2, 4, RearrangeCommand},
    {"copy", "copy FROM TO [--yes]", "preset TO gets a copy of preset FROM", 2, 3,
     RearrangeCommand},
    {"move", "move FROM TO [--yes]",
     "preset FROM goes to TO, the presets between shift one place\n"
     "towards FROM (numbers 00..127, as listed with patch offset 0);\n"
     "swap, move, insert: --fix-program-map makes the program-change\n"
     "map follow the moved presets",
     2, 4, RearrangeCommand},
    {"insert", "insert FILE TO FREE [--yes]",
     "the preset of FILE.q3p into TO, the presets from TO shifting\n"
     "towards FREE, whose preset is given up (FREE = TO replaces it);\n"
     "each slot is read back, a snapshot comes first, undo puts it back",
     3, 5, RearrangeCommand},
    {"backup", "backup FILE", nullptr, 1, 1, BackupCommand},
    {"restore", "restore FILE", nullptr, 1, 1, RestoreCommand},
    {"save-preset", "save-preset FILE", nullptr, 1, 1, SavePresetCommand},
    {"load-preset", "load-preset FILE", nullptr, 1, 1, LoadPresetCommand},
    {"firmware", "firmware FILE", "", 1, 1, FirmwareCommand},
    {"reconnect", "reconnect", "connect again and read what changed", 0, -1, ReconnectCommand},
    {"wait", "wait [SECONDS]", "let the editor and the pedal run (default 1)", 0, 1, Wait},
    {"help", "help", nullptr, 0, -1, Help},
    {"quit", "quit", "", 0, -1, Quit},
    {"exit", "exit", "", 0, -1, Quit, false},
};

// The help, from the table: usages joined by " | " up to the row that
// carries the text, which starts in column 33 and continues there.
std::string ShellHelpText() {
  // Usages take up to 30 columns after two leading blanks; the help text then starts in column 33.
  constexpr size_t kUsageWidth = 30;
  std::string text = "Commands (one per line):\n";
  std::string usages;
  for (const ShellCommand& c : kShellCommands) {
    if (!c.listed) continue;
    // Rows without help text pile up: "up" and then "down" give "  up | down" ahead of the
    // buttons' text.
    usages += (usages.empty() ? "" : " | ") + std::string(c.usage);
    if (c.help == nullptr) continue;
    std::string line = "  " + usages;
    usages.clear();
    const std::string help = c.help;
    // An empty help text prints the usage line alone, as for factory-reset and firmware.
    if (!help.empty()) {
      // Pads the line to 32 columns, or adds a single blank when the usages are longer, so the
      // text never touches them.
      line.resize(std::max(line.size() + 1, kUsageWidth + 2), ' ');
      for (char ch : help)
        line +=
            ch == '\n' ? std::string("\n") + std::string(kUsageWidth + 2, ' ') : std::string(1, ch);
    }
    text += line + "\n";
  }
  text += "Words with blanks go in quotes: ir7 \"Big Room.wav\" ('single' and \"double\", \\\" "
          "inside \"\").\n";
  return text;
}

bool Help(Session&, ShellLine&) {
  std::printf("%s", ShellHelpText().c_str());
  return true;
}

bool Execute(Session& session, const std::string& text, bool& quit) {
  // A comment may hold anything, an apostrophe included.
  const size_t start = text.find_first_not_of(" \t");
  // Checked before splitting, so a comment with an unmatched quote does not fail; blank lines
  // succeed too.
  if (start == std::string::npos || text[start] == '#') return true;
  std::string error;
  const auto words = SplitShellWords(text, error);
  // A split failure, such as an unclosed quote, fails the line and echoes it.
  if (!words) return Fail("usage", error + ": " + text);
  if (words->empty()) return true;
  ShellLine line{*words};
  const std::string& cmd = line.Command();
  // Commands are looked up by exact, case-sensitive name, first match in table order.
  for (const ShellCommand& c : kShellCommands) {
    if (cmd != c.name) continue;
    const int args = static_cast<int>(words->size()) - 1;
    // A maxArgs of -1 sets no upper bound.
    if (args < c.minArgs || (c.maxArgs >= 0 && args > c.maxArgs))
      return Fail(cmd, std::string("usage: ") + c.usage);
    const bool ok = c.run(session, line);
    // quit can change only after a known command has run.
    quit = line.quit;
    return ok;
  }
  // An unknown name fails this line, but the shell goes on.
  return Fail(cmd, "unknown command (\"help\" lists them)");
}

} // namespace

// Reads and runs lines until quit, end of input or an interrupt. It returns false if any line
// failed, though the lines after a failure still run.
bool RunShell(Session& session) {
  LineReader reader;
  bool allOk = true;
  bool quit = false;
  // The prompt is shown only on a terminal, so piped scripts get output without prompts.
  const bool prompt = ::isatty(STDIN_FILENO) != 0;
  std::string line;
  while (!quit) {
    if (prompt) {
      std::printf("zorel> ");
      std::fflush(stdout);
    }
    if (!reader.Next(session, line)) break;
    if (!Execute(session, line, quit)) allOk = false;
    // Flushing after each command keeps its output in order with the next prompt.
    std::fflush(stdout);
  }
  return allOk;
}

} // namespace zorel::cli
