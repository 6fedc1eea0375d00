#pragma once

// Rearranging the pedal's presets: which slots an operation rewrites, and
// with what. Pure: the contents come from a reader of the slot cache, and
// nothing here talks to the pedal (PresetRewrite.h does the writing).
//
//   swap A B      A and B exchange contents
//   copy F T      T gets F's preset
//   move F T      F's preset goes to T; the presets between shift one place
//                 towards F's old place (a list reorder: F..T are written)
//   insert P T F  as move F T, but the preset arriving at T is P (from a
//                 preset file); F's own preset is given up (a snapshot keeps
//                 it). F == T replaces T's preset with P.
//
// Every plan writes its slots in ascending order, each slot at most once.
// A preset travels as its 256 payload bytes: its user IR references (IR
// numbers and names) go with it unchanged.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/PresetPayload.h"

namespace zorel {

enum class RearrangeKind { kSwap, kCopy, kMove, kInsert, kUndo, kRedo };

// How an operation ended. Only kSucceeded means every slot was written and
// read back as sent.
enum class RearrangeStatus {
  kSucceeded,
  kRefused,   // bad input or not possible now: nothing was sent
  kCancelled, // the user said no: nothing was sent
  kFailed,    // it stopped part-way (link lost, no answer); the text says how far it got
  kDiffers,   // every slot was written, but the pedal holds something else in some
};

struct RearrangeResult {
  RearrangeStatus status = RearrangeStatus::kRefused;
  std::string text;
  bool Ok() const { return status == RearrangeStatus::kSucceeded; }
};

// "succeeded", "refused", ... for logs and the command line.
const char* RearrangeStatusName(RearrangeStatus status);

struct SlotWrite {
  int slot = 0;
  PresetPayload payload{};
  bool operator==(const SlotWrite&) const = default;
};

// The cached payload of a slot, when the cache holds it.
using SlotReader = std::function<std::optional<PresetPayload>(int slot)>;

struct RearrangePlan {
  std::vector<SlotWrite> writes; // ascending slots
  std::string problem;           // why there is no plan; empty when there is one
};

// What is wrong with the slots of an operation, for the user; "" when
// nothing is. `patchOffset` (0 or 1) numbers slots as the preset list does.
std::string CheckRearrangeSlots(RearrangeKind kind, int from, int to, int patchOffset);

// The writes of swap / copy / move / insert. `inserted` is the preset of an
// insert (ignored otherwise).
RearrangePlan PlanRearrange(RearrangeKind kind, int from, int to, const SlotReader& read,
                            const std::optional<PresetPayload>& inserted, int patchOffset);

// The program-change map (incoming program k selects map[k]) after a
// rearrangement, each entry following the preset it selected to the slot
// that preset now has: a MIDI program still recalls the same sound. A copy
// moves no preset; the preset an insert gives up, or any entry outside
// 0..127, keeps its entry as it was.
std::array<int, kPresetSlotCount> FollowMovedPresets(RearrangeKind kind, int from, int to,
                                                     const std::array<int, kPresetSlotCount>& map);

// "04" for slot 4 with patch offset 0, "05" with offset 1.
std::string ShownSlot(int slot, int patchOffset);

// What the pedal holds that differs from what was sent, in words ("Level
// sent 64, read back 65; name sent "Lead", read back "Leaf""); "" when the
// two are the same. `paramName` names sound parameter 0..73.
std::string DescribePayloadDifference(const PresetPayload& sent, const PresetPayload& read,
                                      const std::function<std::string(int)>& paramName);

// A preset file's preset as a payload, as the pedal would store it: its
// name, its 74 values and the names of its two user IRs (IR blocks the file
// carries are not part of it). Nothing when the bytes are not a preset file.
std::optional<PresetPayload> PayloadFromPresetFile(std::span<const uint8_t> file);

} // namespace zorel
