#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/folders.h"

// The XDG base directories: $XDG_DATA_HOME (else ~/.local/share) and $XDG_CACHE_HOME (else
// ~/.cache).

namespace quorvel::platform {
namespace {

std::filesystem::path home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return std::filesystem::temp_directory_path();
}

std::filesystem::path xdg_dir(const char* variable, const char* fallback_below_home) {
  // Relative values are invalid by the XDG rules and are ignored.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
  return home_dir() / fallback_below_home;
}

}  // namespace

std::filesystem::path app_local_data_dir(std::string_view identifier) {
  return xdg_dir("XDG_DATA_HOME", ".local/share") / std::string(identifier);
}

std::filesystem::path app_cache_dir(std::string_view identifier) {
  return xdg_dir("XDG_CACHE_HOME", ".cache") / std::string(identifier);
}

}  // namespace quorvel::platform
