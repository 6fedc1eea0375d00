#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/DataFormats.h"

namespace zorel {

struct OperationContext;
struct PresetBlockView;

// The backup: every preset, then every user IR a preset uses, read one at a
// time into the session's transfer buffer, which is written to the file the
// user chose once all arrived. Ends with a result either way.
struct BackupExport {
  int mPresetIndex = 0; // the next preset to ask for
  int mIRIndex = 0;     // the next IR number to look at
  std::array<bool, 256> mIRNeeded{};
  // The answer to the last request is in: the next request may go.
  bool mReplyReceived = true;
  // Each IR's chunks are collected from here on in the transfer buffer and
  // kept only when the whole dump arrived intact.
  size_t mIRStart = 0;
  bool mIROpen = false;

  using FileWriter = std::function<bool(const std::string& path, const std::vector<uint8_t>&)>;

  // One tick: the next request, or the file once everything arrived.
  void Step(OperationContext& c, const FileWriter& write);
  // The preset this export waits for, or -1.
  int AwaitedPreset() const { return mReplyReceived ? -1 : mPresetIndex - 1; }
  // Whether the first chunk of IR `number` answers this export's request.
  bool AsksForIR(int number) const { return !mReplyReceived && number == mIRIndex - 1; }
  // The preset asked for; `m` is the whole dump, kept as it came.
  void OnPreset(OperationContext& c, const PresetBlockView& dump, std::span<const uint8_t> m);
  // An IR dump's chunks as they came; `first` restarts the IR's copy.
  // False for a chunk without a first one to add it to.
  bool OnIRChunk(OperationContext& c, std::span<const uint8_t> m, bool first);
  // The IR's last chunk arrived: kept when `intact`, else asked for again.
  void OnIRComplete(OperationContext& c, bool intact);
};

} // namespace zorel
