// Any bytes as the sidecar of a collection entry (a folder from someone
// else is imported with them): parsing stays inside the input, and what it
// gives survives being written and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/collection/Collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorel::lib;
  CollectionEntry first;
  ParseEntryMeta(std::string(reinterpret_cast<const char*>(data), size), first);
  CollectionEntry again;
  ParseEntryMeta(FormatEntryMeta(first), again);
  if (again.name != first.name || again.note != first.note || again.tags != first.tags ||
      again.added != first.added || again.originSlot != first.originSlot ||
      again.originSerial != first.originSerial)
    std::abort();
  if (first.originSlot < -1 || first.originSlot > 127) std::abort();
  // A name of any bytes makes a file name without folders or control characters.
  const std::string stem = EntryFileStem(first.name);
  for (char c : stem)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) std::abort();
  if (stem.empty() || stem[0] == '.') std::abort();
  return 0;
}
