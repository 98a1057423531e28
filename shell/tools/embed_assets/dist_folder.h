// The files of a client build folder and the paths they are served under.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::embed {

struct DistFile {
  std::string served_path;  // "/" + path relative to the folder, "/"-separated
  std::filesystem::path source;
};

// Every regular file below `folder`, ordered by served path. Throws EmbedError naming the folder
// when it is missing, not a folder, or holds no file.
std::vector<DistFile> list_dist_files(const std::filesystem::path& folder);

}  // namespace quorvel::embed
