#include "dist_folder.h"

#include <algorithm>
#include <utility>

#include "embed_error.h"

namespace quorvel::embed {
namespace fs = std::filesystem;

std::vector<DistFile> list_dist_files(const fs::path& folder) {
  const std::string named = "the asset folder \"" + folder.string() + "\"";
  std::error_code error;
  if (!fs::exists(folder, error)) throw EmbedError(named + " does not exist");
  if (!fs::is_directory(folder, error)) throw EmbedError(named + " is not a folder");

  std::vector<DistFile> files;
  fs::recursive_directory_iterator it(folder, error);
  if (error) throw EmbedError("cannot read " + named + ": " + error.message());
  for (const fs::directory_entry& entry : it) {
    if (!entry.is_regular_file()) continue;
    std::string served_path = "/";
    served_path += entry.path().lexically_relative(folder).generic_string();
    files.push_back({std::move(served_path), entry.path()});
  }
  if (files.empty()) throw EmbedError(named + " is empty");
  std::sort(files.begin(), files.end(),
            [](const DistFile& a, const DistFile& b) { return a.served_path < b.served_path; });
  return files;
}

}  // namespace quorvel::embed
