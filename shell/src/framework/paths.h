#pragma once

#include <filesystem>
#include <string_view>

namespace quorvel::framework {

// Per-user folders of the application, following the XDG base directories:
// $XDG_DATA_HOME (else ~/.local/share) and $XDG_CACHE_HOME (else ~/.cache), each followed
// by the application identifier.
std::filesystem::path app_local_data_dir(std::string_view identifier);
std::filesystem::path app_cache_dir(std::string_view identifier);

}  // namespace quorvel::framework
