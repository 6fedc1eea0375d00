/*
 * Plans rearrangements of the pedal's presets from cached payloads and checks their inputs,
 * without sending anything. CheckRearrangeSlots validates the slot numbers. PlanRearrange then
 * reads every slot it needs through the SlotReader and turns a swap, copy, move or insert into
 * ascending slot writes. FollowMovedPresets moves the entries of the program-change map to match.
 * DescribePayloadDifference sets a sent payload against a read-back one in words, and
 * PayloadFromPresetFile builds the payload an insert brings.
 */
#include "protocol/PresetRearrange.h"

#include <algorithm>
#include <cstdio>

#include "library/PresetFile.h"

namespace zorel {

const char* RearrangeStatusName(RearrangeStatus status) {
  switch (status) {
  case RearrangeStatus::kSucceeded:
    return "succeeded";
  case RearrangeStatus::kRefused:
    return "refused";
  case RearrangeStatus::kCancelled:
    return "cancelled";
  case RearrangeStatus::kFailed:
    return "failed";
  case RearrangeStatus::kDiffers:
    return "differs";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

std::string ShownSlot(int slot, int patchOffset) {
  char text[16];
  // The offset is added before formatting, and the result is padded to at least two digits.
  std::snprintf(text, sizeof text, "%02d", slot + patchOffset);
  return text;
}

namespace {

bool InRange(int slot) {
  return slot >= 0 && slot < kPresetSlotCount;
}

const char* Verb(RearrangeKind kind) {
  switch (kind) {
  case RearrangeKind::kSwap:
    return "swap";
  case RearrangeKind::kCopy:
    return "copy";
  case RearrangeKind::kMove:
    return "move";
  case RearrangeKind::kInsert:
    return "insert";
  case RearrangeKind::kUndo:
  case RearrangeKind::kRedo:
    break;
  }
  // Undo and redo get the generic verb, although PlanRearrange refuses them before it checks any
  // slots.
  return "rearrange";
}

} // namespace

std::string CheckRearrangeSlots(RearrangeKind kind, int from, int to, int patchOffset) {
  const std::string range =
      ShownSlot(0, patchOffset) + ".." + ShownSlot(kPresetSlotCount - 1, patchOffset);
  for (int slot : {from, to}) {
    if (!InRange(slot))
      return "There is no preset " + std::to_string(slot + patchOffset) +
             ": the pedal's presets are " + range + ".";
  }
  // An insert onto its own slot passes, because it replaces that slot's preset with the inserted
  // one.
  if (from == to && kind != RearrangeKind::kInsert)
    return std::string("Cannot ") + Verb(kind) + " preset " + ShownSlot(from, patchOffset) +
           " onto itself: please name two different presets.";
  return {};
}

RearrangePlan PlanRearrange(RearrangeKind kind, int from, int to, const SlotReader& read,
                            const std::optional<PresetPayload>& inserted, int patchOffset) {
  RearrangePlan plan;
  if (kind == RearrangeKind::kUndo || kind == RearrangeKind::kRedo) {
    plan.problem = "Undo and redo take their writes from the edit history.";
    return plan;
  }
  plan.problem = CheckRearrangeSlots(kind, from, to, patchOffset);
  if (!plan.problem.empty()) return plan;
  if (kind == RearrangeKind::kInsert && !inserted) {
    plan.problem = "There is no preset to insert.";
    return plan;
  }
  // Every slot the operation reads, from the cache.
  const int low = std::min(from, to), high = std::max(from, to);
  std::vector<int> needed;
  if (kind == RearrangeKind::kSwap) {
    needed = {low, high};
  } else if (kind == RearrangeKind::kCopy) {
    needed = {from};
  } else {
    // Move and insert read every slot from low to high inclusive, since each of them shifts; move
    // 2 5 reads 2, 3, 4 and 5.
    for (int k = low; k <= high; ++k) needed.push_back(k);
  }
  // Indexed by slot so that held(k) needs no search; slots that are not needed stay empty.
  std::vector<std::optional<PresetPayload>> old(kPresetSlotCount);
  for (int k : needed) {
    old[static_cast<size_t>(k)] = read(k);
    // A slot missing from the cache stops the plan before any write is listed, so a plan covers
    // all of its slots or none.
    if (!old[static_cast<size_t>(k)]) {
      plan.problem = "Preset " + ShownSlot(k, patchOffset) +
                     " is not in the library yet. Please connect to the pedal and let it read "
                     "its presets, then try again.";
      return plan;
    }
  }
  auto held = [&](int k) { return *old[static_cast<size_t>(k)]; };
  switch (kind) {
  case RearrangeKind::kSwap:
    // Listed low first to keep the writes ascending: low gets high's preset, then high gets low's.
    plan.writes.push_back({low, held(high)});
    plan.writes.push_back({high, held(low)});
    break;
  case RearrangeKind::kCopy:
    plan.writes.push_back({to, held(from)});
    break;
  case RearrangeKind::kMove:
  case RearrangeKind::kInsert: {
    // For an insert the file's preset arrives, and F's old preset is overwritten by the shift, so
    // no write carries it.
    const PresetPayload arriving = kind == RearrangeKind::kMove ? held(from) : *inserted;
    if (from < to) {
      // Down the list: the presets after F move up one place into the gap.
      for (int k = from; k < to; ++k) plan.writes.push_back({k, held(k + 1)});
      plan.writes.push_back({to, arriving});
    } else {
      // Move 5 2 writes slot 2 with the arriving preset, then 3, 4 and 5 with the old 2, 3 and 4.
      // An insert with F == T writes only T.
      plan.writes.push_back({to, arriving});
      for (int k = to + 1; k <= from; ++k) plan.writes.push_back({k, held(k - 1)});
    }
    break;
  }
  case RearrangeKind::kUndo:
  case RearrangeKind::kRedo:
    break;
  }
  return plan;
}

std::array<int, kPresetSlotCount> FollowMovedPresets(RearrangeKind kind, int from, int to,
                                                     const std::array<int, kPresetSlotCount>& map) {
  auto where = [&](int p) {
    // An out-of-range slot or entry leaves the entry unchanged.
    if (!InRange(from) || !InRange(to) || !InRange(p)) return p;
    switch (kind) {
    case RearrangeKind::kSwap:
      return p == from ? to : p == to ? from : p;
    case RearrangeKind::kMove:
    case RearrangeKind::kInsert:
      // An insert gives up from's preset, so an entry pointing at from keeps its value.
      if (kind == RearrangeKind::kMove && p == from) return to;
      // Move 2 5: an entry that selected 4 now selects 3, because that preset moved up one place.
      if (from < to && p > from && p <= to) return p - 1;
      // Move 5 2: an entry that selected 3 now selects 4.
      if (from > to && p >= to && p < from) return p + 1;
      return p;
    case RearrangeKind::kCopy:
    case RearrangeKind::kUndo:
    case RearrangeKind::kRedo:
      break;
    }
    return p;
  };
  std::array<int, kPresetSlotCount> out{};
  // Only the values are remapped; the incoming program numbers that index the map stay where they
  // are.
  for (size_t k = 0; k < map.size(); ++k) out[k] = where(map[k]);
  return out;
}

namespace {

std::string NameAt(const PresetPayload& p, size_t offset) {
  // Reads exactly kNameLength bytes at offset, trims trailing spaces and NULs, then shows each
  // non-printable byte as '?'.
  std::string text(reinterpret_cast<const char*>(p.data() + offset), kNameLength);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return text;
}

bool SameRange(const PresetPayload& a, const PresetPayload& b, size_t from, size_t count) {
  // Compares count bytes at the same offset in both payloads; the caller keeps from + count within
  // the payload.
  return std::equal(a.begin() + static_cast<std::ptrdiff_t>(from),
                    a.begin() + static_cast<std::ptrdiff_t>(from + count),
                    b.begin() + static_cast<std::ptrdiff_t>(from));
}

} // namespace

std::string DescribePayloadDifference(const PresetPayload& sent, const PresetPayload& read,
                                      const std::function<std::string(int)>& paramName) {
  std::vector<std::string> parts;
  auto name = [&](const char* what, size_t offset) {
    if (!SameRange(sent, read, offset, kNameLength))
      parts.push_back(std::string(what) + " sent \"" + NameAt(sent, offset) + "\", read back \"" +
                      NameAt(read, offset) + "\"");
  };
  name("name", kPayloadNameOffset);
  int params = 0;
  for (int i = 0; i < kNumPresetParams; ++i) {
    const size_t at = PayloadParamOffset(i);
    if (sent[at] == read[at]) continue;
    // Only the first four differing parameters are named; seven differences give four entries plus
    // "and 3 more values".
    if (++params > 4) continue;
    // Without a paramName function, a parameter is named by its index.
    parts.push_back((paramName ? paramName(i) : "parameter " + std::to_string(i)) + " sent " +
                    std::to_string(sent[at]) + ", read back " + std::to_string(read[at]));
  }
  if (params > 4) parts.push_back("and " + std::to_string(params - 4) + " more values");
  name("user IR 7 name", kPayloadIR7NameOffset);
  name("user IR 8 name", kPayloadIR8NameOffset);
  // The bytes no control shows: the two fixed ones and the zero area.
  int other = 0;
  // Counts differing bytes before the name, then those from just after the last parameter up to
  // the IR 7 name.
  for (size_t d = 0; d < kPayloadNameOffset; ++d) other += sent[d] != read[d];
  for (size_t d = PayloadParamOffset(kNumPresetParams); d < kPayloadIR7NameOffset; ++d)
    other += sent[d] != read[d];
  if (other > 0) parts.push_back(std::to_string(other) + " other byte(s)");
  std::string text;
  // The parts are joined with "; ", so payloads that match in every compared byte give an empty
  // string.
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? "; " : "") + parts[i];
  return text;
}

std::optional<PresetPayload> PayloadFromPresetFile(std::span<const uint8_t> file) {
  const lib::ParsedPresetFile parsed = lib::ParsePresetFile(file);
  // The parse must succeed, the file must be at least a header long, and PresetFileProblem must
  // report nothing.
  if (parsed.status != lib::PresetFileStatus::kOk || file.size() < lib::kPresetFileHeaderSize)
    return std::nullopt;
  if (!lib::PresetFileProblem(file).empty()) return std::nullopt;
  const lib::NameField name = parsed.Name();
  const lib::NameField ir7 = parsed.IR7Name();
  const lib::NameField ir8 = parsed.IR8Name();
  const std::string nameText = lib::TrimName(name);
  const std::string ir7Text = lib::TrimName(ir7);
  const std::string ir8Text = lib::TrimName(ir8);
  PresetContent content;
  content.name = nameText;
  content.ir7Name = ir7Text;
  content.ir8Name = ir8Text;
  for (int i = 0; i < kNumPresetParams; ++i)
    content.values[static_cast<size_t>(i)] = parsed.Param(i) & 0x7F;
  return BuildPresetPayload(content);
}

} // namespace zorel
