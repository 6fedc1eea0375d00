// A preset that brings its own user IRs (a collection entry's preset file)
// onto a slot: the IRs go up first, through the import, and the slot is
// written only once the pedal holds them, so that the preset never plays
// IR numbers that hold something else.
#include <algorithm>

#include "editor/ZorelControl.h"
#include "library/IRBlock.h"

namespace zorel {

namespace {

// The import's verdict, once the pedal has been read again after it.
constexpr int kAfterIRsTicks = 3000; // 300 s

} // namespace

bool ZorelControl::RearrangeAfterIRs(const RearrangeRequest& request,
                                     const std::vector<std::pair<int, lib::IRBlockBytes>>& irs,
                                     bool ask) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  if (irs.empty()) return Rearrange(request, ask);
  const int offset = ParamInt(kParamPatchOffset);
  const std::string slots = CheckRearrangeSlots(request.kind, request.from, request.to, offset);
  if (!slots.empty()) return RefuseRearrange(slots);
  if (const std::string busy = RearrangeBusyReason(); !busy.empty()) return RefuseRearrange(busy);
  std::string names;
  for (const auto& [number, block] : irs) {
    if (number < 0 || number >= kUserIRSlotCount)
      return RefuseRearrange("The preset plays user IR " + std::to_string(number + 1) +
                             ", which the pedal does not have.");
    names += (names.empty() ? "" : ", ") + std::to_string(number + 1) + " (\"" +
             lib::TrimName(lib::IRBlockName(block)) + "\")";
  }
  if (ask) {
    const std::string text =
        "The preset of " + (request.source.empty() ? std::string("the entry") : request.source) +
        " will go into " + ShownSlot(request.to, offset) +
        ", replacing what it holds.\nIt brings its own user IRs: " + names +
        " go up first, replacing what the pedal holds there. A snapshot of the whole pedal is "
        "written before, and Undo puts the preset back.\nAre you sure to continue?";
    if (!Confirm(text)) return CancelRearrange();
    if (const std::string busy = RearrangeBusyReason(); !busy.empty()) return RefuseRearrange(busy);
  }
  std::vector<uint8_t> bytes;
  for (const auto& [number, block] : irs)
    for (const auto& chunk : BuildIRTransfer(number, block))
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  // The verdict read later is this import's.
  mState.mImportResult = {};
  if (!mFiles.ImportBulkBytes(std::move(bytes)))
    return RefuseRearrange("The user IRs " + names + " could not be sent; nothing was changed.");
  mAfterIRs = request;
  mAfterIRsTicks = 0;
  return true;
}

void ZorelControl::StepIRsThenRearrange() {
  if (!mAfterIRs) return;
  const SessionState& s = mState;
  const RestoreResult& result = s.mImportResult;
  const bool ended = !s.ImportUnreported() && mSnapshotPrep == nullptr;
  const bool settled = s.mConnected && s.mCacheInSync && !s.BulkLoading() && !s.AwaitingReply();
  const bool known =
      result.reason == RestoreResult::Reason::kNotSent || (result.Ended() && settled);
  if (!(ended && known) && ++mAfterIRsTicks <= kAfterIRsTicks) return;
  const RearrangeRequest request = *mAfterIRs;
  mAfterIRs.reset();
  if (ended && result.Succeeded()) {
    Rearrange(request, false);
    return;
  }
  RearrangeResult r;
  r.status = RearrangeStatus::kFailed;
  r.text = std::string("The pedal did not take the user IRs the preset brings") +
           (ended ? "" : " in time") + ", so preset " +
           ShownSlot(request.to, ParamInt(kParamPatchOffset)) +
           " was not written. What the pedal held is in File > Snapshots...";
  ReportRearrange(r);
}

} // namespace zorel
