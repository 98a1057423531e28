#include "platform/folders.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The known-folder declarations need windows.h first.
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace quorvel::platform {
namespace {

// The per-user local application data folder (not the roaming one: caches and cookies stay
// on this machine); the temporary folder when it cannot be asked for.
std::filesystem::path local_app_data() {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &path)))
    folder = path;
  CoTaskMemFree(path);
  return folder.empty() ? std::filesystem::temp_directory_path() : folder;
}

}  // namespace

std::filesystem::path app_local_data_dir(std::string_view identifier) {
  return local_app_data() / std::string(identifier);
}

std::filesystem::path app_cache_dir(std::string_view identifier) {
  return local_app_data() / std::string(identifier) / "cache";
}

}  // namespace quorvel::platform
