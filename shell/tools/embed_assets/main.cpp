// embed_assets <dist-folder> <output-dir> [--namespace <c++ namespace>]
//               [--script-hashes-from <other-folder>]
//
// --script-hashes-from takes the script hash lists from another folder; the tests use it to
// build a client whose inline script changed after its hashes were computed.
// Turns a client build folder into the compressed, perfect-hashed asset table with its script
// hashes, as generated sources for the shell's build.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_table.h"
#include "table_writer.h"

namespace {

constexpr std::string_view kUsage =
    "usage: embed_assets <dist-folder> <output-dir> [--namespace <c++ namespace>]\n"
    "                    [--script-hashes-from <other-folder>]\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> positional;
  std::string_view cpp_namespace = quorvel::embed::kDefaultNamespace;
  std::string_view hashes_from;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--namespace" && i + 1 < argc) {
      cpp_namespace = argv[++i];
    } else if (arg == "--script-hashes-from" && i + 1 < argc) {
      hashes_from = argv[++i];
    } else if (arg.starts_with("--")) {
      std::fputs(kUsage.data(), stderr);
      return 2;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }

  try {
    auto table = quorvel::embed::build_embedded_table(std::filesystem::path(positional[0]));
    if (!hashes_from.empty()) {
      auto other = quorvel::embed::build_embedded_table(std::filesystem::path(hashes_from));
      table.global_script_hashes = std::move(other.global_script_hashes);
      table.page_script_hashes = std::move(other.page_script_hashes);
    }
    quorvel::embed::write_embedded_table(table, std::filesystem::path(positional[1]),
                                         cpp_namespace);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "embed_assets: %s\n", error.what());
    return 1;
  }
  return 0;
}
