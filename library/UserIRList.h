#pragma once

// The list of the pedal's 256 user IR slots, numbered as their slot files
// are (1..256): the name, whether the slot is in use, and which presets
// play it. Built from what the editor knows without asking: the IR blocks
// of the library, the IR 7 / IR 8 references of the cached presets, and
// the names the pedal reported in this session. Pure.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "formats/DataFormats.h"

namespace zorel::lib {

// What one cached preset plays: its user IR positions IR 7 and IR 8.
struct PresetIRUse {
  int slot = 0;
  bool ir7On = false;
  int ir7Number = 0;
  bool ir8On = false;
  int ir8Number = 0;
};

// kUnknown: neither the library nor the pedal has said what the slot holds.
enum class IRSlotUse { kFree, kUsed, kUnknown };

struct UserIRRow {
  int number = 0;   // 0..255; shown and named in files as number + 1
  std::string name; // empty when nothing is known
  IRSlotUse use = IRSlotUse::kUnknown;
  bool cached = false;       // the library holds the IR block
  std::vector<int> playedBy; // preset slots, ascending
};

struct UserIRListInputs {
  std::vector<PresetIRUse> presets;
  // Names of the IR blocks the library holds, by number; an empty name (a
  // block named with spaces only) is an empty slot, as on the pedal.
  std::array<std::optional<std::string>, kUserIRSlotCount> cachedNames;
  // Names the pedal reported; an empty name is an empty slot.
  std::array<std::optional<std::string>, kUserIRSlotCount> pedalNames;
};

// The 256 rows in slot order. A slot is used when a preset plays it, or
// when it holds an IR: by the pedal's word when it has spoken, else by the
// library's. The pedal's name wins over the library's.
std::vector<UserIRRow> BuildUserIRList(const UserIRListInputs& inputs);

// "05, 17, 42" with the list's display numbers (slot + patchOffset);
// `except` (a slot, or -1) is left out. At most `limit` numbers, then
// " and N more".
std::string PlayedByText(const std::vector<int>& slots, int patchOffset, int except = -1,
                         size_t limit = 128);

// "yes", "no" or "?".
const char* UseText(IRSlotUse use);

// Whether `name` holds `filter`, ignoring case; an empty filter matches all.
bool NameMatches(const std::string& name, const std::string& filter);

// The slots `count` files go to: from `first` on, or, with `freeOnly`, the
// free slots from `first` on, in order. Fewer than `count` when the slots
// run out.
std::vector<int> ChooseTargetSlots(const std::vector<UserIRRow>& rows, int first, size_t count,
                                   bool freeOnly);

} // namespace zorel::lib
