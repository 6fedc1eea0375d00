// zorelctl collection list / add / load / import, history and
// restore-version: the librarian's computer side without a window.
#include <cstdio>
#include <cstdlib>

#include "app/cli/Commands.h"
#include "editor/Librarian.h"
#include "library/SlotCache.h"
#include "protocol/codec/Names.h"
#include "protocol/codec/PresetPayload.h"

namespace zorel::cli {

namespace {

// Runs the collection, history and restore-version commands of zorelctl on the editor held by a
// Session. Each command turns its slot text into a preset number with ParsePresetNumber first,
// then does its work inside session.Locked and prints the messages the librarian gathered while an
// index was rebuilt. Read-only commands and add, import and export return a bool; collection load
// and restore-version go through RunRearrange and return a RearrangeResult, whose status
// RearrangeExitStatus turns into the exit code. RunLibrarianCommand picks the command from
// inv.command and, for collection, from inv.args[0], where the command-line parser puts the
// subcommand. NameOf trims the fixed-length name field of a preset payload.
std::string NameOf(std::span<const uint8_t> payload) {
  return TrimName(std::string_view(
      reinterpret_cast<const char*>(payload.data() + kPayloadNameOffset), kNameLength));
}

// The messages of an index that was rebuilt, printed once.
void PrintLibrarianMessages(Session& session) {
  for (const std::string& m :
       session.Locked([](ZorelControl& e) { return e.Librarian().TakeMessages(); }))
    std::printf("%s\n", m.c_str());
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

} // namespace

// Base 10 is fixed, so "08" gives 8 rather than failing as octal. The *end test rejects trailing
// text: "7x" gives nullopt. The value must lie in 0..kPresetSlotCount-1.
std::optional<int> ParsePresetNumber(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0 || v >= kPresetSlotCount) return std::nullopt;
  return static_cast<int>(v);
}

bool ListCollection(Session& session, const Invocation& inv) {
  lib::CollectionQuery query;
  query.text = inv.search;
  // The parser lets collection list take at most one --tag, so only the first can be set.
  if (!inv.tags.empty()) query.tag = inv.tags.front();
  // Any sort word other than "date" or "slot" falls back to name order. The parser only lets name,
  // date and slot through.
  query.sort = inv.sort == "date"   ? lib::CollectionSort::kDate
               : inv.sort == "slot" ? lib::CollectionSort::kOriginSlot
                                    : lib::CollectionSort::kName;
  return session.Locked([&](ZorelControl& e) {
    lib::Collection& c = e.Librarian().Collection();
    PrintLibrarianMessages(session);
    const std::vector<lib::CollectionEntry> found = c.Find(query);
    // The full count tells an empty collection apart from a search that matched nothing. The same
    // count also appears in the header, e.g. "3 of 40 entries".
    const int64_t all = c.Index().Count();
    if (found.empty()) {
      std::printf(all == 0 ? "The collection in %s is empty.\n"
                           : "No entry of the collection in %s matches.\n",
                  c.Folder().c_str());
      // An empty result is not a failure, so the command still exits with success.
      return true;
    }
    std::printf("Collection in %s: %zu of %lld entries, by %s\n", c.Folder().c_str(), found.size(),
                static_cast<long long>(all), inv.sort.c_str());
    std::printf("%5s  %-28s %-6s %-16s  %-22s %s\n", "ENTRY", "NAME", "FROM", "ADDED", "TAGS",
                "FILE");
    for (const lib::CollectionEntry& entry : found) {
      // A negative originSlot marks an entry that came from no pedal slot, and "-" is shown in its
      // place.
      const std::string from = entry.originSlot >= 0 ? ShownSlot(entry.originSlot, 0) : "-";
      std::printf("%5lld  %-28s %-6s %-16s  %-22s %s\n", static_cast<long long>(entry.id),
                  entry.name.c_str(), from.c_str(), lib::FormatEntryDate(entry.added).c_str(),
                  lib::JoinTags(entry.tags).c_str(), entry.file.c_str());
      // Only the note's first line is printed, indented under its entry, so the table stays one
      // row per entry.
      if (!entry.note.empty()) std::printf("       %s\n", FirstLine(entry.note).c_str());
    }
    // Each group of entries with the same content is printed as its ids joined by commas, e.g.
    // "Same content: entries 3, 9".
    for (const auto& group : c.Duplicates()) {
      std::string ids;
      for (const lib::CollectionEntry& d : group)
        ids += (ids.empty() ? "" : ", ") + std::to_string(d.id);
      std::printf("Same content: entries %s\n", ids.c_str());
    }
    return true;
  });
}

bool AddToCollection(Session& session, const Invocation& inv) {
  // args[0] holds the subcommand "add", so the slot is args[1].
  const std::string& slotText = inv.args[1];
  const auto slot = ParsePresetNumber(slotText);
  if (!slot) return Fail("collection add", "\"" + slotText + "\" is no preset number (00..127)");
  lib::EntryInfo info;
  info.name = inv.entryName;
  info.tags = inv.tags;
  info.note = inv.note;
  const lib::CollectionAddResult added =
      session.Locked([&](ZorelControl& e) { return AddSlotToCollection(e, *slot, info); });
  // The add may have rebuilt an index, so its messages are printed before the result or the error.
  PrintLibrarianMessages(session);
  if (!added.Ok()) return Fail("collection add", added.error);
  // added.entry is dereferenced only after Ok() has passed. The file path is looked up under a
  // second lock.
  const std::string path = session.Locked(
      [&](ZorelControl& e) { return e.Librarian().Collection().PathOf(*added.entry); });
  std::printf("Added preset %s \"%s\" as entry %lld: %s\n", ShownSlot(*slot, 0).c_str(),
              added.entry->presetName.c_str(), static_cast<long long>(added.entry->id),
              path.c_str());
  for (const lib::CollectionEntry& d : added.duplicates)
    std::printf("The same preset is already entry %lld \"%s\".\n", static_cast<long long>(d.id),
                d.name.c_str());
  return true;
}

RearrangeResult LoadFromCollection(Session& session, const std::string& entryText,
                                   const std::string& slotText) {
  // A bad slot is refused before the editor is touched, and the same text goes to standard error
  // and to the result.
  const auto slot = ParsePresetNumber(slotText);
  if (!slot) {
    RearrangeResult r{RearrangeStatus::kRefused,
                      "\"" + slotText + "\" is no preset number (00..127)"};
    Fail("collection load", r.text);
    return r;
  }
  // The entry text is resolved under the lock first. A missing plan.entry means nothing is
  // written, and plan.problem says why.
  const EntryLoadPlan plan =
      session.Locked([&](ZorelControl& e) { return PlanEntryLoad(e, entryText, *slot); });
  PrintLibrarianMessages(session);
  if (!plan.entry) {
    Fail("collection load", plan.problem);
    return {RearrangeStatus::kRefused, plan.problem};
  }
  // The IR note is printed before the write starts.
  if (!plan.irNote.empty()) std::printf("%s\n", plan.irNote.c_str());
  return RunRearrange(session, "collection load", [&](ZorelControl& e) {
    return LoadCollectionEntry(e, *plan.entry, *slot, true);
  });
}

bool ImportIntoCollection(Session& session, const std::string& folder) {
  return session.Locked([&](ZorelControl& e) {
    lib::Collection& c = e.Librarian().Collection();
    PrintLibrarianMessages(session);
    const lib::CollectionImportReport report = c.ImportFolder(folder);
    // A folder-level error fails the whole import, and no per-file report is printed.
    if (!report.error.empty()) return Fail("collection import", report.error);
    for (const lib::ImportedFile& f : report.files)
      std::printf("%-8s %s: %s\n", f.taken ? "added" : "refused", f.file.c_str(), f.reason.c_str());
    std::printf("%d added, %d refused\n", report.Taken(), report.Refused());
    // The import fails only when some file was refused and none was taken. An empty folder gives 0
    // added, 0 refused and succeeds.
    return report.Refused() == 0 || report.Taken() > 0;
  });
}

bool ShowHistory(Session& session, const std::string& slotText, bool connected) {
  const auto slot = ParsePresetNumber(slotText);
  if (!slot) return Fail("history", "\"" + slotText + "\" is no preset number (00..127)");
  return session.Locked([&](ZorelControl& e) {
    // Versions are kept per serial and slot, so the serial chosen here decides which history is
    // listed.
    const std::string serial = HistorySerial(e);
    lib::SlotHistory& history = e.Librarian().History();
    PrintLibrarianMessages(session);
    const std::vector<lib::SlotVersion> versions = history.Versions(serial, *slot);
    // The current payload comes from the library's slot cache, not from the pedal. The header
    // notes this when not connected.
    const auto current = e.Library().Slots().ReadPresetSlot(*slot);
    std::printf("Preset %s%s%s: %zu version(s), oldest first%s\n", ShownSlot(*slot, 0).c_str(),
                current ? (" \"" + NameOf(*current) + "\"").c_str() : "",
                serial.empty() ? "" : (", pedal " + serial).c_str(), versions.size(),
                connected ? "" : " (as the library knew them; the pedal was not read)");
    auto param = [&e](int i) -> const iplug::IParam* { return e.ParamAt(i); };
    for (const lib::SlotVersion& v : versions) {
      const auto payload = history.Payload(v.hash);
      // A version counts as current when its stored bytes equal the cached slot's bytes.
      const bool isCurrent =
          payload && current && std::equal(payload->begin(), payload->end(), current->begin());
      std::printf("%4d  %s  %-40s %s%s\n", v.number, lib::FormatEntryDate(v.firstSeen).c_str(),
                  v.source.c_str(), payload ? ("\"" + NameOf(*payload) + "\"").c_str() : "(lost)",
                  isCurrent ? "  = current" : "");
      // Lost versions, a missing current preset and the current version itself get no difference
      // lines.
      if (!payload || !current || isCurrent) continue;
      // The current payload goes in as the "before" side and the version as the "after" side. Each
      // line therefore shows the version's value, then "(now ...)" with the current one.
      const auto differences = DescribeVersionDifferences(*current, *payload, param);
      for (const ValueDifference& d : differences)
        std::printf("        %-28s %s (now %s)\n", d.name.c_str(), d.after.c_str(),
                    d.before.c_str());
    }
    return true;
  });
}

RearrangeResult RestoreVersion(Session& session, const std::string& slotText,
                               const std::string& numberText) {
  const auto slot = ParsePresetNumber(slotText);
  char* end = nullptr;
  const long number = std::strtol(numberText.c_str(), &end, 10);
  // The version number must be a whole decimal from 1 to 1000000; "0" and "3a" are refused. A bad
  // slot or a bad number gives the same usage text.
  if (!slot || numberText.empty() || *end != '\0' || number < 1 || number > 1000000) {
    RearrangeResult r{RearrangeStatus::kRefused,
                      "restore-version needs a preset number (00..127) and a version number"};
    Fail("restore-version", r.text);
    return r;
  }
  return RunRearrange(session, "restore-version", [&](ZorelControl& e) {
    return RestoreSlotVersion(e, *slot, static_cast<int>(number), true);
  });
}

bool ExportFromLibrary(Session& session, const Invocation& inv) {
  std::vector<int> slots;
  // args[0] is "export" and the last word is the destination, so the slots are args[1] to
  // args[size-2]. The parser requires at least two words after export, so at least one slot is
  // present.
  for (size_t i = 1; i + 1 < inv.args.size(); ++i) {
    const auto slot = ParsePresetNumber(inv.args[i]);
    // One bad slot stops the export before any file is written.
    if (!slot)
      return Fail("collection export", "\"" + inv.args[i] + "\" is no preset number (00..127)");
    slots.push_back(*slot);
  }
  const SlotExport done =
      session.Locked([&](ZorelControl& e) { return ExportSlots(e, slots, inv.args.back()); });
  if (!done.ok) return Fail("collection export", done.text);
  std::printf("%s\n", done.text.c_str());
  return true;
}

int RunLibrarianCommand(Session& session, const Invocation& inv) {
  // Only collection has a subcommand in args[0]. For history and restore-version, sub stays empty
  // and args[0] is the slot.
  const std::string sub = inv.command == "collection" ? inv.args[0] : std::string();
  auto status = [](bool ok) { return ok ? kExitOk : kExitFailed; };
  if (sub == "list") return status(ListCollection(session, inv));
  if (sub == "import") return status(ImportIntoCollection(session, inv.args[1]));
  if (sub == "add") return status(AddToCollection(session, inv));
  if (sub == "export") return status(ExportFromLibrary(session, inv));
  if (inv.command == "history") {
    // The connection state is read here so the history header can say the pedal was not read.
    const bool connected = session.Locked([](ZorelControl& e) { return e.State().mConnected; });
    return status(ShowHistory(session, inv.args[0], connected));
  }
  // Everything not matched above is collection load or restore-version, the two commands that
  // write the pedal. Their RearrangeResult can also give exit status 3.
  const RearrangeResult r = sub == "load" ? LoadFromCollection(session, inv.args[1], inv.args[2])
                                          : RestoreVersion(session, inv.args[0], inv.args[1]);
  return RearrangeExitStatus(r);
}

} // namespace zorel::cli
