#include "embedded_table.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>

#include "brotli_compress.h"
#include "dist_folder.h"
#include "embed_error.h"
#include "framework/assets/mime_type.h"
#include "inline_scripts.h"
#include "script_hash.h"

namespace quorvel::embed {
namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) throw EmbedError("cannot read " + path.string());
  std::vector<std::uint8_t> bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    throw EmbedError("cannot read " + path.string());
  }
  return bytes;
}

// Runs job(i) for i in [0, count) on all cores; rethrows the first failure.
template <typename Job>
void for_each_index_parallel(std::size_t count, Job job) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        job(i);
      } catch (...) {
        const std::lock_guard lock(failure_mutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  const std::size_t thread_count =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, count);
  std::vector<std::jthread> threads;
  for (std::size_t t = 1; t < thread_count; ++t) threads.emplace_back(worker);
  worker();
  threads.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

EmbeddedTable build_embedded_table(const std::filesystem::path& folder) {
  const std::vector<DistFile> sources = list_dist_files(folder);
  EmbeddedTable table;
  table.files.resize(sources.size());
  std::vector<std::string> script_tokens(sources.size());
  std::vector<std::vector<std::string>> page_tokens(sources.size());

  for_each_index_parallel(sources.size(), [&](std::size_t i) {
    const std::vector<std::uint8_t> bytes = read_file(sources[i].source);
    const std::string& path = sources[i].served_path;
    if (framework::has_extension(path, "js")) script_tokens[i] = sha256_token(bytes);
    if (framework::is_html_path(path)) {
      const std::string_view html(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      for (const std::string& script : extract_inline_scripts(html)) {
        page_tokens[i].push_back(sha256_token(script));
      }
    }
    table.files[i] = {path, brotli_compress(bytes), bytes.size()};
  });

  std::vector<std::string> paths;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    paths.push_back(sources[i].served_path);
    if (!script_tokens[i].empty()) table.global_script_hashes.push_back(script_tokens[i]);
    if (framework::is_html_path(sources[i].served_path)) {
      table.page_script_hashes.push_back({sources[i].served_path, std::move(page_tokens[i])});
    }
  }
  table.layout = build_perfect_hash(paths);
  return table;
}

}  // namespace quorvel::embed
