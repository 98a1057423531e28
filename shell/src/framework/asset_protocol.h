#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::framework {

// The asset protocol hands the page files from allowed folders only. A scope pattern
// "<folder>/**" allows every file below the folder; "$APPCACHE" and "$APPLOCALDATA" stand
// for the application's cache and local data folders.
struct AssetScope {
  std::vector<std::filesystem::path> roots;
};

AssetScope make_asset_scope(const std::vector<std::string>& patterns,
                            const std::filesystem::path& app_cache,
                            const std::filesystem::path& app_local_data);

// Decodes the path of an asset URL ("/home/u/.cache/…/a.png", percent-encoded) and returns
// the real file it names when that file exists, is a regular file and lies below one of the
// scope's roots after every link and ".." is resolved; otherwise nothing.
std::optional<std::filesystem::path> resolve_scoped_asset(std::string_view url_path,
                                                          const AssetScope& scope);

// The answer to an asset request. A file is served with the picture type its name records
// (the image cache stores a download under the extension of the kind its bytes were checked
// to be), never with a type sniffed from its contents; other files are refused. Every answer
// forbids sniffing and, should it be opened as a document, running or loading anything.
struct AssetAnswer {
  bool served = false;
  std::string refusal;  // why nothing was served
  std::string mime_type;
  std::vector<std::uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
};

AssetAnswer answer_asset_request(std::string_view url_path, const AssetScope& scope);

// The URL under which the page can load a file: asset://localhost/ + percent-encoded path.
std::string asset_url_for(const std::filesystem::path& file);

std::optional<std::string> percent_decode(std::string_view text);

}  // namespace quorvel::framework
