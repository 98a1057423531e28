#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "article_images/article_image_cache.h"
#include "article_images/manifest.h"
#include "test_support/temp_dir.h"
#include "test_support/test_server.h"

namespace quorvel::article_images::testing {

// A body that starts as a real picture of the kind stored with that extension, then `rest`.
inline std::string picture(std::string_view extension, std::string_view rest = "") {
  using namespace std::string_literals;
  std::string magic = extension == "png"   ? "\x89PNG\r\n\x1a\n"s
                      : extension == "jpg" ? "\xFF\xD8\xFF\xE0"s
                      : extension == "gif" ? "GIF89a"s
                                           : "RIFF\0\0\0\0WEBP"s;
  return magic + std::string(rest);
}

inline test_support::HttpResponse image_response(const std::string& content_type,
                                                 std::string body) {
  test_support::HttpResponse response;
  if (!content_type.empty()) response.headers.emplace_back("Content-Type", content_type);
  response.body = std::move(body);
  return response;
}

inline test_support::HttpResponse redirect_response(int status, const std::string& location) {
  test_support::HttpResponse response;
  response.status = status;
  response.headers.emplace_back("Location", location);
  return response;
}

// A cache in a fresh folder with a clock the test sets and a resolver that knows only the
// names the test gives it. The production rules block every address except 127.0.0.1, which
// the test servers listen on; address literals in URLs are still checked by the production
// rules alone, so "http://127.0.0.1/…" stays blocked.
class CacheFixture : public ::testing::Test {
 protected:
  ArticleImageCacheOptions options() {
    ArticleImageCacheOptions o;
    o.folder = folder;
    o.resolver = [this](const std::string& host,
                        std::uint16_t port) -> std::optional<std::vector<IpAddress>> {
      std::lock_guard lock(names_mutex);
      lookups.emplace_back(host, port);
      auto it = names.find(host);
      if (it == names.end()) return std::nullopt;
      return it->second;
    };
    o.is_blocked = [this](const IpAddress& address) {
      if (address == IpAddress::v4(127, 0, 0, 1)) return false;
      if (allow_ipv6_loopback && address == *IpAddress::parse("::1")) return false;
      return is_blocked_address(address);
    };
    o.clock = [this] { return now.load(); };
    o.limits = limits;
    o.request_timeout = timeout;
    return o;
  }

  ArticleImageCache cache() { return ArticleImageCache(lock, options()); }

  CacheResult cache_images(const std::vector<std::string>& urls) {
    return cache().cache_images(urls);
  }

  void map_name(const std::string& name, std::optional<std::vector<IpAddress>> addresses) {
    std::lock_guard lock(names_mutex);
    names[name] = std::move(addresses);
  }

  static std::string url(const test_support::TestServer& server, const std::string& path,
                         const std::string& host = "images.test") {
    return "http://" + host + ":" + std::to_string(server.port()) + path;
  }

  // The reason the URL was skipped with, "cached", or "missing" when it is in neither list.
  static std::string outcome(const CacheResult& result, const std::string& url) {
    for (const auto& [skipped, reason] : result.skipped)
      if (skipped == url) return std::string(reason_code(reason));
    return result.cached.count(url) ? "cached" : "missing";
  }

  std::size_t image_files() const {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename() != kManifestFileName) ++count;
    return count;
  }

  test_support::TempDir dir;
  std::filesystem::path folder = dir.path() / "article-images";
  framework::AsyncLock lock;
  std::atomic<std::uint64_t> now{1000};
  CacheLimits limits;
  std::chrono::milliseconds timeout{5000};
  bool allow_ipv6_loopback = false;

  std::mutex names_mutex;
  std::map<std::string, std::optional<std::vector<IpAddress>>> names{
      {"images.test", std::vector<IpAddress>{IpAddress::v4(127, 0, 0, 1)}}};
  std::vector<std::pair<std::string, std::uint16_t>> lookups;
};

}  // namespace quorvel::article_images::testing
