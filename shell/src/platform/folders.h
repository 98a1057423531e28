#pragma once

#include <filesystem>
#include <string_view>

// The platform seam: declared here in neutral terms, defined once per operating system in
// platform/<system>/ (the build picks the folder).
namespace quorvel::platform {

// Per-user folders of the application, each ending in the application identifier: local
// data (cookies, the web view's storage) and cache (downloaded pictures).
std::filesystem::path app_local_data_dir(std::string_view identifier);
std::filesystem::path app_cache_dir(std::string_view identifier);

}  // namespace quorvel::platform
