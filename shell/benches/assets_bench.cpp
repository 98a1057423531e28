// Lookup and decoding costs of the client's embedded table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/assets/asset_table.h"
#include "framework/assets/decompress.h"
#include "framework/assets/serve_asset.h"

namespace {

using quorvel::framework::AssetEntry;
using quorvel::framework::AssetTable;

std::vector<std::string> all_paths(const AssetTable& table) {
  std::vector<std::string> paths;
  for (const AssetEntry& entry : table.slots) paths.emplace_back(entry.path);
  return paths;
}

// find() of every path in turn.
void BM_Lookup(benchmark::State& state) {
  const AssetTable& table = quorvel::generated::embedded_assets();
  const std::vector<std::string> paths = all_paths(table);
  for (auto _ : state) {
    for (const std::string& path : paths) benchmark::DoNotOptimize(table.find(path));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}
BENCHMARK(BM_Lookup);

// find() and decoding of every file, as a cold start of the client would request them.
void BM_LookupAndDecompressAll(benchmark::State& state) {
  const AssetTable& table = quorvel::generated::embedded_assets();
  const std::vector<std::string> paths = all_paths(table);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      const std::vector<std::uint8_t> body =
          quorvel::framework::decompress_asset(*table.find(path));
      bytes += static_cast<std::int64_t>(body.size());
      benchmark::DoNotOptimize(body.data());
    }
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}
BENCHMARK(BM_LookupAndDecompressAll)->Unit(benchmark::kMillisecond);

// The full answer for a reload on a client route: fallback resolution, decoding and the policy.
void BM_ServeClientRoute(benchmark::State& state) {
  const AssetTable& table = quorvel::generated::embedded_assets();
  constexpr std::string_view kPolicy =
      "default-src 'self'; script-src 'self' 'unsafe-inline'; object-src 'none'";
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorvel::framework::serve_asset(table, "/planning", kPolicy));
  }
}
BENCHMARK(BM_ServeClientRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
