// Helpers shared by the asset tests: independent reference tools and small in-memory tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/assets/asset_table.h"

namespace quorvel::testing {

struct CommandResult {
  int exit_code;
  std::string output;  // standard output and standard error
};

// Runs `command` through the shell.
CommandResult run_command(const std::string& command);

// Quotes `text` as one shell word.
std::string shell_quote(std::string_view text);

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path);
std::string read_file_text(const std::filesystem::path& path);

// The CSP hash token of `bytes` computed by the openssl command-line tool, independently of the
// generator's own code.
std::string openssl_token(std::string_view bytes);

// The inline-script tokens of an HTML file as computed by Python's HTML parser and hashlib,
// independently of the generator's own extraction.
std::vector<std::string> python_inline_script_tokens(const std::filesystem::path& html_file);

// Every regular file below `folder` as (served path, file), ordered by served path.
std::vector<std::pair<std::string, std::filesystem::path>> files_below(
    const std::filesystem::path& folder);

// A table built at test time with the generator's own compressor and perfect hash.
class TestTable {
 public:
  explicit TestTable(const std::vector<std::pair<std::string, std::string>>& files);
  TestTable(const TestTable&) = delete;
  TestTable& operator=(const TestTable&) = delete;

  const framework::AssetTable& table() const { return table_; }
  // The slot of `path`, to damage an entry on purpose.
  framework::AssetEntry& entry(std::string_view path);

 private:
  std::vector<std::string> paths_;
  std::vector<std::vector<std::uint8_t>> compressed_;
  std::vector<framework::AssetEntry> slots_;
  std::vector<std::uint32_t> displacements_;
  framework::AssetTable table_;
};

// A temporary folder removed again at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quorvel::testing
