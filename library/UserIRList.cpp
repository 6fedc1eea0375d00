/*
 * Builds the table of user IR slots, with the presets that play each slot, the name it holds and
 * whether it counts as used, plus helpers that render that table as text, filter by name and pick
 * target slots. BuildUserIRList merges the preset references with two name sources, and the
 * pedal's names take precedence over the cached ones. ChooseTargetSlots then reads the use states
 * BuildUserIRList set.
 */
#include "library/UserIRList.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zorel::lib {

namespace {

bool ValidNumber(int n) {
  return n >= 0 && n < kUserIRSlotCount;
}

} // namespace

std::vector<UserIRRow> BuildUserIRList(const UserIRListInputs& in) {
  // One row per slot, indexed by slot number, so rows[n].number equals n.
  std::vector<UserIRRow> rows(kUserIRSlotCount);
  for (int n = 0; n < kUserIRSlotCount; ++n) rows[static_cast<size_t>(n)].number = n;
  for (const PresetIRUse& p : in.presets) {
    auto play = [&](bool on, int n) {
      if (!on || !ValidNumber(n)) return;
      auto& by = rows[static_cast<size_t>(n)].playedBy;
      // Skips only an immediate repeat of the same preset, as when ir7Number and ir8Number name
      // one slot; other duplicates are removed by the sort and unique below.
      if (by.empty() || by.back() != p.slot) by.push_back(p.slot);
    };
    play(p.ir7On, p.ir7Number);
    play(p.ir8On, p.ir8Number);
  }
  for (UserIRRow& row : rows) {
    const size_t i = static_cast<size_t>(row.number);
    std::sort(row.playedBy.begin(), row.playedBy.end());
    row.playedBy.erase(std::unique(row.playedBy.begin(), row.playedBy.end()), row.playedBy.end());
    // cached reflects whether the cache has a name, even when the pedal's name is the one shown.
    row.cached = in.cachedNames[i].has_value();
    bool holds = false;
    bool known = true;
    // An empty name from either source counts as holding nothing.
    if (in.pedalNames[i]) {
      row.name = *in.pedalNames[i];
      holds = !row.name.empty();
    } else if (row.cached) {
      row.name = *in.cachedNames[i];
      holds = !row.name.empty();
    } else {
      known = false;
    }
    // A preset that plays a slot makes it used whatever it holds: an IR
    // put there would change that preset's sound.
    if (holds || !row.playedBy.empty())
      row.use = IRSlotUse::kUsed;
    else
      row.use = known ? IRSlotUse::kFree : IRSlotUse::kUnknown;
  }
  return rows;
}

// Skips `except`, shows up to `limit` two-digit numbers shifted by patchOffset and counts the
// rest: slots {3, 5, 9, 12} with offset 1, except 5 and limit 2 give "04, 10 and 1 more".
std::string PlayedByText(const std::vector<int>& slots, int patchOffset, int except, size_t limit) {
  std::string text;
  size_t shown = 0, more = 0;
  for (int slot : slots) {
    if (slot == except) continue;
    if (shown == limit) {
      ++more;
      continue;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%02d", slot + patchOffset);
    text += (shown++ > 0 ? ", " : "") + std::string(number);
  }
  if (more > 0) text += " and " + std::to_string(more) + " more";
  return text;
}

const char* UseText(IRSlotUse use) {
  switch (use) {
  case IRSlotUse::kFree:
    return "no";
  case IRSlotUse::kUsed:
    return "yes";
  case IRSlotUse::kUnknown:
    break;
  }
  return "?";
}

// Case-insensitive substring test; an empty filter matches every name.
bool NameMatches(const std::string& name, const std::string& filter) {
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::string a(name.size(), ' '), b(filter.size(), ' ');
  std::transform(name.begin(), name.end(), a.begin(), lower);
  std::transform(filter.begin(), filter.end(), b.begin(), lower);
  return a.find(b) != std::string::npos;
}

std::vector<int> ChooseTargetSlots(const std::vector<UserIRRow>& rows, int first, size_t count,
                                   bool freeOnly) {
  std::vector<int> out;
  // A negative first starts at 0; the loop stops after `count` slots or at the last slot, so fewer
  // may be returned, and freeOnly skips unknown slots as well as used ones.
  for (int n = std::max(first, 0); n < kUserIRSlotCount && out.size() < count; ++n) {
    if (freeOnly && rows[static_cast<size_t>(n)].use != IRSlotUse::kFree) continue;
    out.push_back(n);
  }
  return out;
}

} // namespace zorel::lib
