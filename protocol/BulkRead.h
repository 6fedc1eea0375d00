#pragma once

namespace zorel {

struct OperationContext;
struct PresetBlockView;

// The read of every preset whose checksum differs from the cache's, after
// the connection compared the pedal's checksum list with it: one request
// at a time, each written to the cache as it arrives. The current preset
// and the settings are asked for once all are in.
struct BulkRead {
  int mSlot = -1; // the preset asked for; -1 before the first request
  int mTotal = 0; // presets to read
  int mDone = 0;
  bool mModePending = true; // bulk mode is switched on first
  int mUnwrittenSlot = -1;  // the first slot the library could not write

  bool Started() const { return mSlot >= 0; }
  // The tick before the first request: bulk mode, then the first request.
  void Start(OperationContext& c);
  // The preset asked for, intact; `patchOffset` numbers the rows.
  void OnPreset(OperationContext& c, const PresetBlockView& dump, int patchOffset);
};

} // namespace zorel
