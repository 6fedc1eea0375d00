// Whatever arrives from MIDI input reaches the editor's reply handling: the
// input is split into messages and handed over as the audio thread does, in
// every connection state, with the device tick running between them. The
// reply handling reads every message through the codec's views and parsers
// (ViewPresetBlock, ViewSettingsBlock, ParseGlobalSettings, ParseIRNamePage,
// ViewIRChunk, ...), so these run here as they run in the editor.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "protocol/codec/Encoding.h"
#include "protocol/codec/Frame.h"
#include "protocol/codec/IrTransfer.h"
#include "tests/support/HeadlessEditor.h"

namespace {

zorel::HeadlessEditor& Editor() {
  static zorel::HeadlessEditor* editor = new zorel::HeadlessEditor();
  return *editor;
}

// Random bytes seldom make a 267-byte block with the right checksum, and a
// block with a wrong one is dropped before its parser runs. With bit 7 of
// the first input byte set, every message is shaped: its own first byte
// picks one of the messages the reply handling parses, the pedal's header
// goes in front, the rest of its bytes follow unchanged (any value, 0x80
// and above included), the length becomes the table's, and a block gets
// the right block checksum.
std::vector<uint8_t> Shape(std::span<const uint8_t> piece) {
  using namespace zorel;
  struct Form {
    uint8_t command;
    size_t length;
  };
  static constexpr Form kForms[] = {
      {kCmdPresetDump, kBlockMessageLength},     {kCmdSettingsBlock, kBlockMessageLength},
      {kCmdIRNamePage, kBlockMessageLength},     {kCmdIRFirstChunk, kIRFirstChunkLength},
      {kCmdIRMiddleChunk, kIRMiddleChunkLength}, {kCmdIRLastChunk, 235}, // r = 225
  };
  const Form form = kForms[piece.empty() ? 0 : piece[0] % std::size(kForms)];
  std::vector<uint8_t> m(kEditorHeaderLength);
  WriteFrameHeader(m, kSysExTargetEditor, form.command);
  m[kOffsetSubId] = kSysExSubId;
  if (piece.size() > 1) m.insert(m.end(), piece.begin() + 1, piece.end());
  m.resize(form.length);
  m.back() = kSysExEnd;
  if (form.length == kBlockMessageLength) {
    const ChecksumPair sum =
        BlockChecksum(std::span<const uint8_t>(m).subspan(kBlockDataOffset, kBlockDataSize));
    m[kBlockChecksumOffset] = sum.high;
    m[kBlockChecksumOffset + 1] = sum.low;
  }
  return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  zorel::HeadlessEditor& h = Editor();
  zorel::SessionState& s = h.Editor().State();
  // The first byte picks the state the messages meet.
  const uint8_t mode = data[0];
  s.mConnected = mode & 1;
  // One running operation: the first of the transfer bits set.
  if (mode & 16) {
    if (!s.FirmwareActive()) s.mOperation = zorel::FirmwareUpdate{};
  } else if (mode & 8) {
    if (!s.Importing()) s.mOperation = zorel::BackupRestore{};
  } else if (mode & 4) {
    if (!s.Exporting()) s.mOperation = zorel::BackupExport{};
  } else if (mode & 2) {
    zorel::BulkRead read;
    read.mSlot = 0;
    s.mOperation = read;
  } else {
    s.EndOperation();
  }
  s.mStoreArmed = mode & 32;
  s.mIRSelectStep = (mode & 64) ? 53 : 0;
  const bool shaped = mode & 128;
  if (shaped) {
    // A transfer takes only the answer to its own outstanding request: one
    // is made outstanding, so that the parsers behind the answer run.
    using Awaited = zorel::TransferState::Awaited;
    if (s.BulkLoading()) { // the bulk read asks for slot 0
      s.mAwaited = Awaited::kPreset;
      s.mAwaitedNumber = 0;
    } else if (auto* backup = s.Current<zorel::BackupExport>()) {
      // the export asks for the preset before its index
      if (backup->mPresetIndex < 1 || backup->mPresetIndex > 128) backup->mPresetIndex = 1;
      backup->mReplyReceived = false;
      s.mAwaited = Awaited::kPreset;
      s.mAwaitedNumber = backup->mPresetIndex - 1;
    } else { // the connection asks for the checksum list
      s.mAwaited = Awaited::kChecksumList;
    }
  }
  if (s.mTransferBuffer.size() > (1u << 20)) s.mTransferBuffer.clear();
  // Messages are separated by F7, as the MIDI layer delivers them.
  std::vector<uint8_t> message;
  for (size_t i = 1; i < size; ++i) {
    message.push_back(data[i]);
    if (data[i] == 0xF7 || message.size() == 600 || i + 1 == size) {
      h.Receive(shaped ? Shape(message) : message);
      message.clear();
    }
  }
  h.Advance(100);
  h.TakeSent();
  return 0;
}
