#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/DataFormats.h"
#include "protocol/codec/IrTransfer.h"

namespace zorel {

struct OperationContext;
class PedalSender;
struct SessionState;

// One user IR going up to the pedal: the first chunk waits for the pedal's
// "ready", the middle ones go one per tick, the last one waits for
// "stored". It is no long operation of its own but runs beside the one
// that runs: the device tick sends its chunks on every tick the running
// operation leaves free (a started bulk read, a rewrite, a restore waiting
// for its verification), so an upload started then goes on interleaved
// with it, as the pedal takes both. The session holds it in a slot of its
// own; its result stays until the pedal says how it ended.
struct UserIRUpload {
  IRTransferSender mStream;
  // The next chunk may go: set when it starts on a connected pedal and by
  // the pedal's "ready", cleared while the pedal stores the IR.
  bool mChunkDue = false;

  UserIRUpload(int number, std::span<const uint8_t, kIRBlockSize> block, bool chunkDue)
      : mStream(number, block), mChunkDue(chunkDue) {}

  // A stream prepared while no pedal listened never moves: it is no upload.
  bool Started() const { return mChunkDue || mStream.Position() > 0; }
  // How far the stream got, or -1 before it started.
  double Progress() const;
  // The next chunk; the first waits for "ready" and the last ends the
  // stream (the session's slot empties then, while "stored" is awaited).
  void SendChunk(PedalSender& sender);

  // The pedal's replies; the result is told once, by the first that ends it.
  static void OnReady(SessionState& s);
  static void OnStored(SessionState& s);
  static void Fail(SessionState& s, const std::string& why);
  // The pedal refused it or went: the stream stops where it is.
  static void Abandon(SessionState& s, const std::string& why);
};

} // namespace zorel
