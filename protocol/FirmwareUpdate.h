#pragma once

namespace zorel {

struct OperationContext;

// The firmware update once the pedal's loader said it is ready: the editor
// sends one chunk of the image per tick (its sender lives with the
// firmware page), and the loader judges the image after the last. Ends
// when the loader says how it went, or when the editor ran out of chunks.
struct FirmwareUpdate {
  // The pedal's loader answered the start message.
  static void OnLoaderReady(OperationContext& c);
  // The loader's verdict; the pedal starts anew either way.
  static void OnUpdateComplete(OperationContext& c);
  static void OnUpdateFailed(OperationContext& c);
};

} // namespace zorel
