#pragma once

// The pedal as the editor knows it, for the sync with the offline copy:
// its image (presets from the library cache, user IRs where known, the
// settings blocks read), what a plan needs read first, a new offline copy
// made of it, and the bytes and settings that carry one side's versions to
// the pedal.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/host/SyncPlan.h"

namespace zorel {

class ZorelControl;

// A settings parameter holds its block's byte as byte / maximum (normalized).
uint8_t SettingByte(ZorelControl& e, int param);

// What the pedal holds, as the editor knows it after a connection: every
// preset from the cache, user IRs whose cached block carries the name the
// pedal reports (the others by name only), the settings blocks read.
std::unique_ptr<PedalImage> PedalImageOf(ZorelControl& e);

// Asks the pedal for what a plan needs beyond a connection (the names of
// its user IRs, its MIDI settings blocks); false when it cannot ask now.
bool RequestPedalDetails(ZorelControl& e);
bool PedalDetailsKnown(ZorelControl& e);

// A new offline copy of the connected pedal: what the library holds of it
// (SeedFromLibrary) with the settings blocks the editor has read from it,
// instead of a new pedal's. Settings not read stay a new pedal's.
sim::PedalState SeedFromEditor(ZorelControl& e);

// The settings of `pedal` sent as the surface sends them.
void SendSettings(ZorelControl& e, const sim::PedalState& pedal);

// The preset dumps of `slots` and the user IR transfers of `irs` of
// `pedal`, as a bulk file holds them: what the import sends.
std::vector<uint8_t> BulkImageOf(const sim::PedalState& pedal, const std::vector<int>& slots,
                                 const std::vector<int>& irs);

} // namespace zorel
