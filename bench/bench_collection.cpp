// The collection's search as the user types, over 10,000 entries: each key
// runs one query of the index (every word a substring of name, tags or
// note, sorted). The answer should come well within 20 ms for the list to
// follow the keys. Also the history's record of a sync that changed nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "library/collection/CollectionIndex.h"
#include "library/collection/SlotHistory.h"

using namespace zorel::lib;

namespace {

constexpr int kEntries = 10000;

const char* const kWords[] = {"Crunch", "Lead", "Clean", "Ambient", "Fuzz",  "Blues",
                              "Metal",  "Jazz", "Funk",  "Country", "Doom",  "Shimmer",
                              "Bright", "Dark", "Warm",  "Tight",   "Loose", "Vintage"};
const char* const kTags[] = {"live", "studio", "rhythm", "solo", "bass", "acoustic", "demo"};

std::string TempRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorel-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// An index of kEntries entries, built once for every benchmark of a run.
struct Filled {
  Filled() {
    root = TempRoot();
    index.Open(root + "/index.sqlite", "none", [](CollectionIndex& idx) {
      for (int i = 0; i < kEntries; ++i) {
        CollectionEntry e;
        e.file = "entry-" + std::to_string(i) + ".q3p";
        e.name =
            std::string(kWords[i % 18]) + " " + kWords[(i / 18) % 18] + " " + std::to_string(i);
        e.presetName = e.name.substr(0, 32);
        e.tags = {kTags[i % 7], kTags[(i / 7) % 7]};
        e.note = i % 3 == 0 ? "recorded at the " + std::to_string(i % 50) + "th show" : "";
        e.originSlot = i % 128;
        e.added = 1700000000 + i * 60;
        e.contentHash = std::to_string(i);
        if (idx.Put(e) == 0) return -1;
      }
      return kEntries;
    });
  }
  ~Filled() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string root;
  CollectionIndex index;
};

Filled& Index() {
  static Filled filled;
  return filled;
}

// The queries a user makes typing "warm lead", key by key.
void BM_SearchAsTyped(benchmark::State& state) {
  CollectionIndex& index = Index().index;
  const std::string typed = "warm lead";
  const std::string text = typed.substr(0, static_cast<size_t>(state.range(0)));
  size_t rows = 0;
  for (auto _ : state) {
    const auto found = index.Find({text, "", CollectionSort::kName});
    rows = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.SetLabel("\"" + text + "\": " + std::to_string(rows) + " rows");
}
BENCHMARK(BM_SearchAsTyped)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

// A tag and a word, sorted by date, newest first.
void BM_SearchWithTag(benchmark::State& state) {
  CollectionIndex& index = Index().index;
  size_t rows = 0;
  for (auto _ : state) {
    const auto found = index.Find({"show", "live", CollectionSort::kDate, true});
    rows = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_SearchWithTag)->Unit(benchmark::kMillisecond);

// The whole list, as the window shows it before anything is typed.
void BM_ListAll(benchmark::State& state) {
  CollectionIndex& index = Index().index;
  for (auto _ : state) {
    const auto found = index.Find({"", "", CollectionSort::kName});
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_ListAll)->Unit(benchmark::kMillisecond);

// A sync of 128 slots that changed nothing: 128 looks, no writes.
void BM_HistorySyncUnchanged(benchmark::State& state) {
  const std::string root = TempRoot();
  {
    SlotHistory history(root);
    history.Open(nullptr, "ZR1");
    SlotPayload p{};
    for (int k = 0; k < 128; ++k) {
      p[2] = static_cast<uint8_t>(k);
      history.Record("ZR1", k, p, 1000, "sync");
    }
    std::vector<SlotHistory::Sighting> sync;
    for (int k = 0; k < 128; ++k) {
      p[2] = static_cast<uint8_t>(k);
      sync.push_back({"ZR1", k, p, 2000, "sync"});
    }
    for (auto _ : state) {
      benchmark::DoNotOptimize(history.RecordAll(sync));
      for (auto& s : sync) ++s.when;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_HistorySyncUnchanged)->Unit(benchmark::kMillisecond);

} // namespace
