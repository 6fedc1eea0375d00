// The typed views the reply handling reads the pedal's messages through:
// preset messages, settings blocks, IR name pages and IR dump chunks. Every
// message here is laid out byte by byte from the pedal's message tables (frame,
// preset payload, settings blocks, IR name page, IR transfer), never built
// with the codec's own builders, so that a view and a builder cannot agree
// on a wrong offset.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/codec/Frame.h"
#include "protocol/codec/IrNames.h"
#include "protocol/codec/IrTransfer.h"
#include "protocol/codec/PresetPayload.h"
#include "protocol/codec/SettingsBlocks.h"
#include "tests/unit/codec/TestBytes.h"

namespace zorel {
namespace {

using test::Hex;

// The block checksum: S = sum of the bytes at offsets 8..263;
// offset 264 = (S >> 7) & 0x7F, offset 265 = S & 0x7F, offset 266 = F7.
void SealBlock(std::vector<uint8_t>& m) {
  unsigned sum = 0;
  for (size_t o = 8; o <= 263; ++o) sum += m[o];
  m[264] = static_cast<uint8_t>((sum >> 7) & 0x7F);
  m[265] = static_cast<uint8_t>(sum & 0x7F);
  m[266] = 0xF7;
}

// F0 00 51 21 05 <command> <byte6> <byte7>, 256 zero data bytes, checksum, F7.
std::vector<uint8_t> Block(uint8_t command, uint8_t byte6, uint8_t byte7) {
  std::vector<uint8_t> m(267, 0);
  const auto head = Hex("F0 00 51 21 05");
  std::copy(head.begin(), head.end(), m.begin());
  m[5] = command;
  m[6] = byte6;
  m[7] = byte7;
  SealBlock(m);
  return m;
}

void PutText(std::vector<uint8_t>& m, size_t offset, const std::string& text) {
  for (size_t i = 0; i < 32; ++i) m[offset + i] = i < text.size() ? text[i] : 0x20;
}

// A preset dump as the table "Pedal to editor" and the preset payload table
// give it: slot at 7, d 0 = 01 and d 1 = 00 at 8, 9, the name at 10..41,
// parameters 0..73 at 42..115, zeros at 116..199, the user IR names at
// 200..231 and 232..263.
std::vector<uint8_t> HandDump(uint8_t slot) {
  std::vector<uint8_t> m = Block(0x41, 0x0B, slot);
  m[8] = 0x01;
  m[9] = 0x00;
  PutText(m, 10, "Crunch Lead");
  for (size_t i = 0; i < 74; ++i) m[42 + i] = static_cast<uint8_t>(i);
  PutText(m, 200, "Seven");
  PutText(m, 232, "Eight");
  SealBlock(m);
  return m;
}

TEST(PresetBlockView, ReadsSlotPayloadChecksumAndNameAtTheTablesOffsets) {
  const std::vector<uint8_t> m = HandDump(42);
  const auto view = ViewPresetBlock(m);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->command, 0x41);
  EXPECT_EQ(view->slot, 42);
  // The payload is message offsets 8..263, in place.
  EXPECT_EQ(view->payload.data(), m.data() + 8);
  EXPECT_EQ(view->payload[0], 0x01);
  EXPECT_EQ(view->payload[34], 0);   // parameter 0 at d 34 = message offset 42
  EXPECT_EQ(view->payload[107], 73); // parameter 73 at d 107 = message offset 115
  EXPECT_EQ(view->checksum.high, m[264]);
  EXPECT_EQ(view->checksum.low, m[265]);
  EXPECT_TRUE(view->checksumOk);
  EXPECT_EQ(view->name, "Crunch Lead" + std::string(21, ' ')); // as it came, untrimmed
  const ParsedPreset parsed = ParsePresetPayload(view->payload);
  EXPECT_EQ(parsed.values[40], 40);
  EXPECT_EQ(parsed.ir7Name, "Seven" + std::string(27, ' '));
  EXPECT_EQ(parsed.ir8Name, "Eight" + std::string(27, ' '));
}

TEST(PresetBlockView, TheSpecsAll7FPayloadHasChecksum7E00) {
  std::vector<uint8_t> m = Block(0x41, 0x0B, 3);
  for (size_t o = 8; o <= 263; ++o) m[o] = 0x7F;
  m[264] = 0x7E; // S = 32512
  m[265] = 0x00;
  const auto view = ViewPresetBlock(m);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->checksumOk);
  EXPECT_EQ(view->checksum.high, 0x7E);
  EXPECT_EQ(view->checksum.low, 0x00);
}

TEST(PresetBlockView, AWrongChecksumIsReportedNotRefused) {
  std::vector<uint8_t> m = HandDump(7);
  m[265] ^= 0x01;
  const auto view = ViewPresetBlock(m);
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->checksumOk);
  EXPECT_EQ(view->slot, 7); // a single dump still moves the list to its slot
}

TEST(PresetBlockView, TheSlotIsTheLow7BitsOfByte7) {
  std::vector<uint8_t> m = HandDump(0x85);
  EXPECT_EQ(ViewPresetBlock(m)->slot, 5);
}

TEST(PresetBlockView, WriteAndRestoreShareTheLayoutOtherMessagesDoNot) {
  for (uint8_t command : {0x41, 0x20, 0x7F}) {
    std::vector<uint8_t> m = HandDump(9);
    m[5] = command;
    const auto view = ViewPresetBlock(m);
    ASSERT_TRUE(view) << int{command};
    EXPECT_EQ(view->command, command);
    EXPECT_EQ(view->slot, 9);
  }
  for (uint8_t command : {0x52, 0x6B, 0x40}) {
    std::vector<uint8_t> m = HandDump(9);
    m[5] = command;
    EXPECT_FALSE(ViewPresetBlock(m)) << int{command};
  }
  std::vector<uint8_t> loader = HandDump(9);
  loader[4] = 0x04;
  EXPECT_FALSE(ViewPresetBlock(loader));
  std::vector<uint8_t> shorter = HandDump(9);
  shorter.pop_back();
  EXPECT_FALSE(ViewPresetBlock(shorter));
  // Byte 0 is not inspected (the receiving side does not check it).
  std::vector<uint8_t> noStart = HandDump(9);
  noStart[0] = 0x00;
  EXPECT_TRUE(ViewPresetBlock(noStart));
}

TEST(PresetPayloadUserIRs, NumbersAreBankTimes128PlusIndexAsTheBytesStand) {
  std::vector<uint8_t> m = HandDump(0);
  m[82] = 1;  // parameter 40 at d 74
  m[83] = 1;  // parameter 41 at d 75
  m[95] = 1;  // parameter 53 at d 87
  m[96] = 72; // parameter 54 at d 88: IR 200
  m[97] = 0;  // parameter 55 at d 89
  m[98] = 5;  // parameter 56 at d 90: IR 5
  SealBlock(m);
  const auto view = ViewPresetBlock(m);
  ASSERT_TRUE(view);
  EXPECT_TRUE(PayloadUserIR7On(view->payload));
  EXPECT_TRUE(PayloadUserIR8On(view->payload));
  EXPECT_EQ(PayloadUserIR7Number(view->payload), 200);
  EXPECT_EQ(PayloadUserIR8Number(view->payload), 5);
  // n7 = byte 95 x 128 + byte 96. A bank byte of 0x81, which
  // no pedal sends, names no user IR; it is not masked into IR 133.
  m[95] = 0x81;
  m[96] = 0x05;
  EXPECT_EQ(PayloadUserIR7Number(ViewPresetBlock(m)->payload), 0x81 * 128 + 5);
  m[82] = 0;
  EXPECT_FALSE(PayloadUserIR7On(ViewPresetBlock(m)->payload));
}

TEST(SettingsBlockView, ReadsTypeAndDataOfEveryType) {
  for (uint8_t type : {0, 1, 2, 3, 15}) {
    std::vector<uint8_t> m = Block(0x52, 0x0B, type);
    m[8] = 0x11;   // data offset 0
    m[263] = 0x22; // data offset 255
    SealBlock(m);
    const auto view = ViewSettingsBlock(m);
    ASSERT_TRUE(view) << int{type};
    EXPECT_EQ(view->type, type);
    EXPECT_EQ(view->data.data(), m.data() + 8);
    EXPECT_EQ(view->data[0], 0x11);
    EXPECT_EQ(view->data[255], 0x22);
    EXPECT_TRUE(view->checksumOk);
    EXPECT_EQ(view->block.byte6, 0x0B);
  }
}

TEST(SettingsBlockView, GlobalSettingsAtTheTypeZeroOffsets) {
  // Type 0: d 0 program, d 1..10 parameters 89..98, d 11..13 33..35,
  // d 16, 17 parameters 99, 100; d 6 above 0 is read as 1.
  std::vector<uint8_t> m = Block(0x52, 0x0B, 0);
  const auto bytes = Hex("4D 01 02 03 04 05 05 07 0D 09 0A 0B 0C 0D 63 64 0E 0F");
  std::copy(bytes.begin(), bytes.end(), m.begin() + 8);
  SealBlock(m);
  const auto view = ViewSettingsBlock(m);
  ASSERT_TRUE(view);
  const GlobalSettings g = ParseGlobalSettings(view->data);
  EXPECT_EQ(g.currentProgram, 0x4D);
  EXPECT_EQ(g.defineMidiMapping, 1);
  EXPECT_EQ(g.editPotDisplayMode, 1);
  EXPECT_EQ(g.tunerDetune, 0x0A);
  EXPECT_EQ(g.softClipping, 0x0B);
  EXPECT_EQ(g.antiAliasingFilter, 0x0D);
  EXPECT_EQ(g.cabinetBypass, 0x0E); // d 16, after the two unused bytes
  EXPECT_EQ(g.safeLevel, 0x0F);
}

TEST(SettingsBlockView, IdentityCarriesTheVersionInByte6AndTheSerialAt232) {
  std::vector<uint8_t> m = Block(0x52, 11, 15); // version 1.1
  PutText(m, 232, "ZR-000123");
  SealBlock(m);
  const auto view = ViewSettingsBlock(m);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->type, 15);
  const Identity identity = ParseIdentity(view->block);
  EXPECT_EQ(identity.firmwareVersionTimes10, 11);
  EXPECT_EQ(identity.serial, "ZR-000123" + std::string(23, ' '));
}

TEST(SettingsBlockView, ChecksumListPairsAtDataOffsets2kAnd2kPlus1) {
  std::vector<uint8_t> m = Block(0x52, 0x0B, 3);
  m[8 + 2 * 5] = 0x12;     // slot 5, high
  m[8 + 2 * 5 + 1] = 0x34; // slot 5, low
  m[8 + 2 * 127 + 1] = 0x7F;
  SealBlock(m);
  const auto list = ParseChecksumList(ViewSettingsBlock(m)->data);
  EXPECT_EQ(list[5].high, 0x12);
  EXPECT_EQ(list[5].low, 0x34);
  EXPECT_EQ(list[127].low, 0x7F);
  EXPECT_EQ(list[0].high, 0);
}

TEST(SettingsBlockView, OnlySettingsBlocks) {
  std::vector<uint8_t> wrong = Block(0x52, 0x0B, 0);
  wrong[265] ^= 0x01;
  ASSERT_TRUE(ViewSettingsBlock(wrong));
  EXPECT_FALSE(ViewSettingsBlock(wrong)->checksumOk);
  EXPECT_FALSE(ViewSettingsBlock(Block(0x41, 0x0B, 0)));
  EXPECT_FALSE(ViewSettingsBlock(Block(0x6B, 0x0B, 0)));
  std::vector<uint8_t> shorter = Block(0x52, 0x0B, 0);
  shorter.resize(266);
  EXPECT_FALSE(ViewSettingsBlock(shorter));
}

TEST(IRNamePageChecksum, ReportedWithThePage) {
  // Page 5: names of positions 8..15 at data offsets 32i.
  std::vector<uint8_t> m = Block(0x6B, 0x0B, 5);
  for (size_t i = 0; i < 8; ++i) PutText(m, 8 + 32 * i, i == 2 ? "" : "Cab " + std::to_string(i));
  SealBlock(m);
  const auto page = ParseIRNamePage(m);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->checksumOk);
  EXPECT_EQ(page->page, 5);
  EXPECT_EQ(IRNameRowText(*page, 0), "Cab 0");
  EXPECT_EQ(IRNameRowText(*page, 2), "Empty Slot 11"); // position 8 + 2, shown + 1
  m[264] ^= 0x01;
  ASSERT_TRUE(ParseIRNamePage(m));
  EXPECT_FALSE(ParseIRNamePage(m)->checksumOk);
}

// The IR transfer table: 0x60 F0 00 51 21 05 60 0B, IR number (2), T (3),
// 256 packed bytes, F7 (269); 0x65 F0 00 51 21 05 65 0B, 256 bytes, F7
// (264); 0x66 F0 00 51 21 05 66 0B, r bytes, checksum high, low, F7 (r + 10).
std::vector<uint8_t> Chunk(uint8_t command, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> m = Hex("F0 00 51 21 05");
  m.push_back(command);
  m.push_back(0x0B);
  m.insert(m.end(), body.begin(), body.end());
  m.push_back(0xF7);
  return m;
}

std::vector<uint8_t> Ramp(size_t n, uint8_t from) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((from + i) & 0x7F);
  return out;
}

TEST(IRChunkView, FirstChunkCarriesNumberTotalAnd256PackedBytes) {
  // IR 200 = 01 48; T = 2785 = 00 15 61.
  std::vector<uint8_t> body = Hex("01 48 00 15 61");
  const auto data = Ramp(256, 3);
  body.insert(body.end(), data.begin(), data.end());
  const auto m = Chunk(0x60, body);
  ASSERT_EQ(m.size(), 269u);
  const auto chunk = ViewIRChunk(m);
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->part, IRChunkView::Part::kFirst);
  EXPECT_EQ(chunk->irNumber, 200);
  EXPECT_EQ(chunk->announcedPacked, 2785u);
  ASSERT_EQ(chunk->packed.size(), 256u);
  EXPECT_EQ(chunk->packed.data(), m.data() + 12);
  EXPECT_EQ(std::vector<uint8_t>(chunk->packed.begin(), chunk->packed.end()), data);
  // Factory IR 385 = 03 01.
  std::vector<uint8_t> factory = m;
  factory[7] = 0x03;
  factory[8] = 0x01;
  EXPECT_EQ(ViewIRChunk(factory)->irNumber, 385);
}

TEST(IRChunkView, MiddleChunkCarries256PackedBytesFromByte7) {
  const auto data = Ramp(256, 9);
  const auto m = Chunk(0x65, data);
  ASSERT_EQ(m.size(), 264u);
  const auto chunk = ViewIRChunk(m);
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->part, IRChunkView::Part::kMiddle);
  EXPECT_EQ(chunk->packed.data(), m.data() + 7);
  EXPECT_EQ(std::vector<uint8_t>(chunk->packed.begin(), chunk->packed.end()), data);
}

TEST(IRChunkView, LastChunkCarriesTheRemainderThenTheTransferChecksum) {
  // T = 2785: the last chunk carries r = 225 bytes, r + 10 = 235 in all.
  std::vector<uint8_t> body = Ramp(225, 1);
  body.push_back(0x2A); // checksum high
  body.push_back(0x15); // checksum low
  const auto m = Chunk(0x66, body);
  ASSERT_EQ(m.size(), 235u);
  const auto chunk = ViewIRChunk(m);
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->part, IRChunkView::Part::kLast);
  ASSERT_EQ(chunk->packed.size(), 225u);
  EXPECT_EQ(chunk->packed.data(), m.data() + 7);
  EXPECT_EQ(chunk->checksum.high, 0x2A);
  EXPECT_EQ(chunk->checksum.low, 0x15);
  // Only bits 0..13 of the sum travel: each checksum byte counts 7 bits.
  std::vector<uint8_t> high = m;
  high[232] = 0xAA;
  EXPECT_EQ(ViewIRChunk(high)->checksum.high, 0x2A);
}

TEST(IRChunkView, Byte6IsNotCheckedInTheDump) {
  auto m = Chunk(0x65, Ramp(256, 0));
  m[6] = 0x00;
  EXPECT_TRUE(ViewIRChunk(m));
}

TEST(IRChunkView, TooShortForItsLayoutOrAnotherCommandIsNoChunk) {
  // A first chunk needs bytes up to 11 and the F7: 13 bytes at least.
  EXPECT_FALSE(ViewIRChunk(Hex("F0 00 51 21 05 60 0B 01 48 00 15 F7")));
  const auto firstEmpty = ViewIRChunk(Hex("F0 00 51 21 05 60 0B 01 48 00 15 61 F7"));
  ASSERT_TRUE(firstEmpty);
  EXPECT_TRUE(firstEmpty->packed.empty());
  // A middle chunk needs the header and the F7; a last one also the two
  // checksum bytes.
  EXPECT_FALSE(ViewIRChunk(Hex("F0 00 51 21 05 65 0B")));
  EXPECT_TRUE(ViewIRChunk(Hex("F0 00 51 21 05 65 0B F7")));
  EXPECT_FALSE(ViewIRChunk(Hex("F0 00 51 21 05 66 0B 01 F7")));
  const auto lastEmpty = ViewIRChunk(Hex("F0 00 51 21 05 66 0B 01 02 F7"));
  ASSERT_TRUE(lastEmpty);
  EXPECT_TRUE(lastEmpty->packed.empty());
  EXPECT_EQ(lastEmpty->checksum.high, 0x01);
  EXPECT_EQ(lastEmpty->checksum.low, 0x02);
  EXPECT_FALSE(ViewIRChunk(Hex("F0 00 51 21 05 41 0B 01 02 03 F7")));
  EXPECT_FALSE(ViewIRChunk(Hex("F0 00 51 21 04 65 0B 01 02 03 F7")));
}

TEST(IRChunkView, RestoreCommandsWhenAsked) {
  // A bulk import resends stored chunks as 0x77, 0x78, 0x79.
  const auto m = Chunk(0x78, Ramp(256, 0));
  EXPECT_FALSE(ViewIRChunk(m));
  const auto chunk = ViewIRChunk(m, kIRRestoreCommands);
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->part, IRChunkView::Part::kMiddle);
}

TEST(FrameStart, OnlyByte0F0) {
  EXPECT_TRUE(BeginsWithSysExStart(Hex("F0 00 51 21 05 57 F7")));
  EXPECT_FALSE(BeginsWithSysExStart(Hex("00 51 21 05 57 F7")));
  EXPECT_FALSE(BeginsWithSysExStart({}));
}

} // namespace
} // namespace zorel
