/*
 * Splits one packed IR block into first, middle and last SysEx chunks, and reassembles such chunks
 * when they arrive. IRTransferSender packs the block once and hands out chunks on demand while
 * tracking its position. ViewIRChunk locates the fields of a received chunk by its command, and
 * IRTransferReceiver feeds their packed bytes into a running sum and an unpacker. Only a first
 * chunk starts a receive, and IRTransferIntact accepts a finished transfer by its announced size,
 * received count and checksum.
 */
#include "protocol/codec/IrTransfer.h"

#include <algorithm>

namespace zorel {

std::vector<uint8_t> BuildIRFirstChunk(int irNumber, uint32_t totalPacked,
                                       std::span<const uint8_t> data) {
  std::vector<uint8_t> body;
  // The five extra bytes are the 2-byte IR number and the 3-byte total.
  body.reserve(5 + data.size());
  const auto number = Encode14(irNumber);
  const auto total = Encode21(totalPacked);
  body.insert(body.end(), number.begin(), number.end());
  body.insert(body.end(), total.begin(), total.end());
  body.insert(body.end(), data.begin(), data.end());
  return BuildEditorMessage(kCmdIRFirstChunk, body);
}

std::vector<uint8_t> BuildIRMiddleChunk(std::span<const uint8_t> data) {
  return BuildEditorMessage(kCmdIRMiddleChunk, data);
}

std::vector<uint8_t> BuildIRLastChunk(std::span<const uint8_t> data, ChecksumPair checksum) {
  std::vector<uint8_t> body(data.begin(), data.end());
  body.push_back(checksum.high);
  body.push_back(checksum.low);
  return BuildEditorMessage(kCmdIRLastChunk, body);
}

IRTransferSender::IRTransferSender(int irNumber, std::span<const uint8_t, kIRBlockSize> block)
    : mIRNumber(irNumber), mPacked(Pack7(block)), mChecksum(TransferChecksum(mPacked)) {}

std::vector<uint8_t> IRTransferSender::NextChunk() {
  if (mDone) return {};
  const std::span<const uint8_t> packed(mPacked);
  if (mPosition == 0) {
    // With 2785 packed bytes, the first chunk takes 256, nine middles take 2304, and 225 remain
    // for the last.
    mPosition = kIRChunkDataSize; // the packed block is always longer than one chunk
    return BuildIRFirstChunk(mIRNumber, static_cast<uint32_t>(mPacked.size()),
                             packed.first(kIRChunkDataSize));
  }
  // Exactly 256 remaining goes into the last chunk rather than a middle one, so a last chunk never
  // comes empty.
  if (Remaining() > kIRChunkDataSize) {
    auto chunk = BuildIRMiddleChunk(packed.subspan(mPosition, kIRChunkDataSize));
    mPosition += kIRChunkDataSize;
    return chunk;
  }
  auto chunk = BuildIRLastChunk(packed.subspan(mPosition), mChecksum);
  mPosition = mPacked.size();
  mDone = true;
  return chunk;
}

std::vector<std::vector<uint8_t>> BuildIRTransfer(int irNumber,
                                                  std::span<const uint8_t, kIRBlockSize> block) {
  IRTransferSender sender(irNumber, block);
  std::vector<std::vector<uint8_t>> chunks;
  while (!sender.Done()) chunks.push_back(sender.NextChunk());
  return chunks;
}

bool IRTransferIntact(uint32_t announcedPacked, size_t packedReceived, uint32_t packedSum,
                      ChecksumPair carried) {
  return announcedPacked == kIRPackedSize && packedReceived == announcedPacked &&
         ChecksumFromSum(packedSum) == carried;
}

std::optional<IRChunkView> ViewIRChunk(std::span<const uint8_t> message, IRChunkCommands commands) {
  if (!HasPedalHeader(message, kSysExTargetEditor) || message.size() <= kOffsetCommand)
    return std::nullopt;
  const uint8_t command = message[kOffsetCommand];
  const size_t n = message.size();
  // Every layout ends in F7, which is not data.
  IRChunkView chunk;
  if (command == commands.first) {
    // A first chunk needs 12 fixed bytes plus the F7, so a 13-byte one carries no data.
    if (n < kIRFirstChunkDataOffset + 1) return std::nullopt;
    chunk.part = IRChunkView::Part::kFirst;
    chunk.irNumber = Decode14(message[7], message[8]);
    chunk.announcedPacked = Decode21(message[9], message[10], message[11]);
    chunk.packed = message.subspan(kIRFirstChunkDataOffset, n - 1 - kIRFirstChunkDataOffset);
    return chunk;
  }
  if (command == commands.middle) {
    if (n < kIRChunkDataOffset + 1) return std::nullopt;
    chunk.part = IRChunkView::Part::kMiddle;
    chunk.packed = message.subspan(kIRChunkDataOffset, n - 1 - kIRChunkDataOffset);
    return chunk;
  }
  if (command == commands.last) {
    if (n < kIRChunkDataOffset + 3) return std::nullopt;
    chunk.part = IRChunkView::Part::kLast;
    // The data excludes the two checksum bytes and the F7: a 235-byte last chunk gives 235 - 3 - 7
    // = 225 packed bytes.
    chunk.packed = message.subspan(kIRChunkDataOffset, n - 3 - kIRChunkDataOffset);
    chunk.checksum = {static_cast<uint8_t>(message[n - 3] & 0x7F),
                      static_cast<uint8_t>(message[n - 2] & 0x7F)};
    return chunk;
  }
  return std::nullopt;
}

IRTransferReceiver::IRTransferReceiver(IRChunkCommands commands, size_t capacity)
    : mCommands(commands), mCapacity(capacity) {}

void IRTransferReceiver::Take(std::span<const uint8_t> packed) {
  mSum += ByteSum(packed);
  mPackedReceived += packed.size();
  mUnpacker.Feed(packed);
}

IRTransferReceiver::Step IRTransferReceiver::Feed(std::span<const uint8_t> message) {
  const auto chunk = ViewIRChunk(message, mCommands);
  if (!chunk) return Step::Ignored;
  if (chunk->part == IRChunkView::Part::kFirst) {
    mIRNumber = chunk->irNumber;
    mAnnouncedPacked = chunk->announcedPacked;
    // A first chunk sizes the unpacker for what T unpacks to, within the capacity. It also clears
    // the sum, count and checksum, so a new first chunk drops any transfer in progress.
    mUnpacker.Reset(UnpackedLength(mAnnouncedPacked), mCapacity);
    mSum = 0;
    mPackedReceived = 0;
    mReceivedChecksum = {};
    mActive = true;
    mCompleted = false;
    Take(chunk->packed);
    return Step::Started;
  }
  // Middle and last chunks are ignored unless a first chunk came before them, including after a
  // last chunk has ended the transfer.
  if (!mActive) return Step::Ignored;
  Take(chunk->packed);
  if (chunk->part == IRChunkView::Part::kMiddle) return Step::Continued;
  mReceivedChecksum = chunk->checksum;
  // Clearing mActive makes later middles count as ignored until the next first chunk, while
  // mCompleted lets Intact() judge this transfer.
  mActive = false;
  mCompleted = true;
  return Step::Completed;
}

double IRTransferReceiver::Progress() const {
  // This guards the division before any first chunk has set an expected length.
  if (Expected() == 0) return 0.0;
  return static_cast<double>(Produced()) / static_cast<double>(Expected());
}

} // namespace zorel
