/*
 * Exposes the manual's entry table, defined elsewhere, as a span for AddResources.
 */
#include "resources/ManualResource.h"

namespace zorel {

namespace manual_bundle {
extern const ResourceEntry kEntries[];
extern const size_t kEntryCount;
} // namespace manual_bundle

std::span<const ResourceEntry> ManualResources() {
  return {manual_bundle::kEntries, manual_bundle::kEntryCount};
}

} // namespace zorel
