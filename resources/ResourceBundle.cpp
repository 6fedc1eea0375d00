/*
 * Looks resources up by number or name, first in the bundled table, then in up to four added
 * tables in the order they were added; the first match wins. The added tables live in unguarded
 * globals, so AddResources must finish before other threads search.
 */
#include "resources/ResourceBundle.h"

#include <algorithm>
#include <array>

namespace zorel {

namespace bundle {
extern const ResourceEntry kEntries[];
extern const size_t kEntryCount;
} // namespace bundle

namespace {

// Room for the tables a program adds; written only before other threads start.
std::array<std::span<const ResourceEntry>, 4> gAdded;
size_t gAddedCount = 0;

// The entry's unsigned char data is viewed as uint8_t without copying.
std::span<const uint8_t> Bytes(const ResourceEntry& entry) {
  return {reinterpret_cast<const uint8_t*>(entry.data), entry.size};
}

template <typename Match> std::span<const uint8_t> Find(Match match) {
  for (const ResourceEntry& entry : AllResources())
    if (match(entry)) return Bytes(entry);
  for (size_t t = 0; t < gAddedCount; ++t)
    for (const ResourceEntry& entry : gAdded[t])
      if (match(entry)) return Bytes(entry);
  return {};
}

} // namespace

std::span<const ResourceEntry> AllResources() {
  return {bundle::kEntries, bundle::kEntryCount};
}

void AddResources(std::span<const ResourceEntry> table) {
  const auto end = gAdded.begin() + static_cast<std::ptrdiff_t>(gAddedCount);
  // A table counts as already added when its data pointer matches, whatever its length.
  const bool known = std::any_of(gAdded.begin(), end, [&](std::span<const ResourceEntry> t) {
    return t.data() == table.data();
  });
  // Empty tables, and any table past the fourth, are dropped without notice.
  if (known || table.empty() || gAddedCount == gAdded.size()) return;
  gAdded[gAddedCount++] = table;
}

std::span<const uint8_t> FindResource(int id) {
  // 0 marks entries that have a name only, so it must never match.
  if (id == 0) return {};
  return Find([id](const ResourceEntry& e) { return e.id == id; });
}

std::span<const uint8_t> FindResource(std::string_view name) {
  return Find([name](const ResourceEntry& e) { return name == e.name; });
}

} // namespace zorel
