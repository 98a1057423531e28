#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "article_images/address_policy.h"
#include "article_images/image_fetcher.h"
#include "article_images/reasons.h"
#include "article_images/resolver.h"
#include "framework/async_lock.h"
#include "framework/result.h"

namespace quorvel::article_images {

struct CacheLimits {
  std::size_t max_urls = 20;  // per cache call; later positions are skipped
  std::uint64_t max_image_bytes = 5'242'880;
  std::uint64_t cache_bytes = 104'857'600;  // kept after each new image
  int max_redirects = 5;
};

// Milliseconds since 1970-01-01 UTC.
using Clock = std::function<std::uint64_t()>;

struct ArticleImageCacheOptions {
  std::filesystem::path folder;
  Resolver resolver;
  AddressPolicy is_blocked;
  Clock clock;
  CacheLimits limits;
  std::chrono::milliseconds request_timeout{20'000};
  std::stop_token stop;  // when set, the call downloads nothing more
};

// The platform's resolver, the blocked-address rules, the system clock and the standard limits.
ArticleImageCacheOptions production_options(std::filesystem::path folder);

struct CacheResult {
  std::map<std::string, std::string> cached;  // trimmed URL → absolute path of the file
  std::vector<std::pair<std::string, SkipReason>> skipped;
  framework::Json to_json() const;
};

struct LookupResult {
  std::map<std::string, std::string> cached;
  framework::Json to_json() const;
};

// A failure that stops a whole call: the folder cannot be created, or the manifest cannot be
// saved while hits are recorded.
class ArticleImageCacheError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "<sha-256 of the URL in lower-case hex>.<extension>"
std::string image_file_name(std::string_view trimmed_url, std::string_view extension);

// The on-disk cache of article images. Nothing is kept in memory between calls: each step
// reads the manifest from the folder and writes it back while holding `lock`, which is shared
// by every caller of the same folder. Downloads run without the lock.
class ArticleImageCache {
 public:
  ArticleImageCache(framework::AsyncLock& lock, ArticleImageCacheOptions options);

  // Downloads what is missing; throws ArticleImageCacheError.
  CacheResult cache_images(const std::vector<std::string>& image_urls);
  // Reports what is on disk without downloading; throws ArticleImageCacheError.
  LookupResult cached_images(const std::vector<std::string>& image_urls);

 private:
  std::optional<std::string> find_hit(const std::string& url);
  std::variant<std::string, SkipReason> store(const std::string& url, const FetchedImage& image);
  void create_folder_or_throw() const;
  std::string path_of(const std::string& file_name) const;

  framework::AsyncLock& lock_;
  ArticleImageCacheOptions options_;
  FetchOptions fetch_options_;
};

}  // namespace quorvel::article_images
