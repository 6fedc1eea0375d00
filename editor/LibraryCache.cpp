/*
 * Adapts the protocol's preset-cache interface to the library on disk: a LibraryTables of
 * checksums, fetch flags, row texts and names, and a SlotCache under the library root that works
 * against those tables. Most calls forward to the slot cache or read or write a table entry at the
 * slot or number given, so callers keep indices within the tables. Outside values (cabinet inputs,
 * patch offset) come through std::function members that fall back to defaults when unset, and two
 * callbacks tell listeners of written payloads and changed row texts.
 */
#include "editor/LibraryCache.h"

#include "formats/NameText.h"
#include "library/CabinetResponse.h"
#include "library/LibraryPaths.h"
#include "library/LibraryTables.h"
#include "library/SlotCache.h"

namespace zorel {

using namespace lib;

// The slot cache is built from mRoot and *mTables in the initializer, which works because the
// members are declared in the order root, tables, slots; reordering them would hand it unbuilt
// members.
LibraryCache::LibraryCache(std::string root)
    : mRoot(std::move(root)), mTables(std::make_unique<LibraryTables>()),
      mSlots(std::make_unique<SlotCache>(mRoot, *mTables)) {
  CreateLibraryRoot(mRoot);
  // Rows the slot cache rebuilds (scans, refreshes) come back through
  // SetPresetRowText, the one path that tells the preset list.
  mSlots->SetView(this);
}

LibraryCache::~LibraryCache() = default;

std::string LibraryCache::DefaultRoot() {
  return LibraryRootPath();
}

bool LibraryCache::WritePresetSlot(int slot, std::span<const uint8_t> payload, uint8_t high,
                                   uint8_t low) {
  // Out-of-range slots and payloads of any other size are refused before the fixed-extent span is
  // formed, since that span takes exactly kPresetPayloadSize bytes.
  if (slot < 0 || slot >= kPresetSlotCount || payload.size() != kPresetPayloadSize) return false;
  const bool written = mSlots->WritePresetSlot(
      slot, std::span<const uint8_t, kPresetPayloadSize>(payload.data(), kPresetPayloadSize), high,
      low);
  if (mOnPresetWritten) mOnPresetWritten(slot, payload);
  return written;
}

std::string LibraryCache::PresetSlotFile(int slot) const {
  return PresetSlotPath(mRoot, slot);
}

bool LibraryCache::ChecksumDiffers(int slot, uint8_t high, uint8_t low) const {
  // Either byte differing counts: stored 0x12/0x34 against 0x12/0x35 gives true.
  const auto& c = mTables->mPresetChecksums[static_cast<size_t>(slot)];
  return c.high != high || c.low != low;
}

bool LibraryCache::FetchFlag(int slot) const {
  return mTables->mPresetFetchFlags[static_cast<size_t>(slot)];
}

void LibraryCache::SetFetchFlag(int slot, bool fetch) {
  mTables->mPresetFetchFlags[static_cast<size_t>(slot)] = fetch;
}

void LibraryCache::SetPresetRowText(int slot, const std::string& text) {
  mTables->mPresetRowTexts[static_cast<size_t>(slot)] = text;
  if (mOnPresetRowText) mOnPresetRowText(slot, text);
}

bool LibraryCache::UserIRSlotExists(int number) const {
  return mSlots->UserIRSlotExists(number);
}

void LibraryCache::StoreIRDump(int number, std::span<const uint8_t> bytes) {
  mSlots->StoreIRDump(number, bytes);
}

bool LibraryCache::HoldsIR(int number, std::span<const uint8_t> block) const {
  return mSlots->HoldsIRBlock(number, block);
}

void LibraryCache::ShowCabinetResponse(int irValue) {
  // With no provider set, all four modes and numbers are zero.
  const CabinetInputs in = mCabinetInputs ? mCabinetInputs() : CabinetInputs{};
  CabinetSources sources;
  sources.userIR7Mode = in.userIR7Mode;
  sources.userIR8Mode = in.userIR8Mode;
  sources.userIR7Number = in.userIR7Number;
  sources.userIR8Number = in.userIR8Number;
  FillCabinetResponse(*mSlots, irValue, sources);
}

const std::string& LibraryCache::CabinetName(int index) const {
  return mTables->mCabinetNames[static_cast<size_t>(index)];
}

void LibraryCache::ClearCache() {
  mSlots->ClearCache();
}

void LibraryCache::RefreshPresetList() {
  mSlots->RefreshPresetList(mPatchOffset ? mPatchOffset() : 0);
}

int LibraryCache::ScanPresetFolder() {
  return mSlots->ScanPresetFolder(mPatchOffset ? mPatchOffset() : 0);
}

void LibraryCache::ReadUserIRName(int number) {
  mSlots->ReadUserIRName(number);
}

std::string LibraryCache::CachedUserIRName(int number) {
  // An out-of-range number or a slot without a file yields an empty string without touching the
  // tables; otherwise the name is read into the table first, so the returned text is current.
  if (number < 0 || number >= lib::kUserIRNameCount || !mSlots->UserIRSlotExists(number)) return {};
  mSlots->ReadUserIRName(number);
  return NameFieldText(UserIRName(number));
}

const std::string& LibraryCache::UserIRName(int number) const {
  // The modulo keeps any index inside the table; a negative number converted to size_t wraps too
  // and still lands on some entry.
  return mTables->mUserIRNames[static_cast<size_t>(number) % mTables->mUserIRNames.size()];
}

const std::string& LibraryCache::PresetRowText(int slot) const {
  return mTables->mPresetRowTexts[static_cast<size_t>(slot)];
}

} // namespace zorel
