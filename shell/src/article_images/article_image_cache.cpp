#include "article_images/article_image_cache.h"

#include <openssl/evp.h>

#include <set>
#include <system_error>

#include "article_images/atomic_file.h"
#include "article_images/image_url.h"
#include "article_images/manifest.h"

namespace quorvel::article_images {
namespace {

std::uint64_t system_clock_ms() {
  auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return since_epoch.count() < 0 ? 0 : static_cast<std::uint64_t>(since_epoch.count());
}

}  // namespace

ArticleImageCacheOptions production_options(std::filesystem::path folder) {
  ArticleImageCacheOptions options;
  options.folder = std::move(folder);
  options.resolver = system_resolver();
  options.is_blocked = is_blocked_address;
  options.clock = system_clock_ms;
  return options;
}

framework::Json CacheResult::to_json() const {
  framework::Json skipped_json = framework::Json::array();
  for (const auto& [url, reason] : skipped)
    skipped_json.push_back({{"imageUrl", url}, {"reason", std::string(reason_code(reason))}});
  return {{"cached", framework::Json(cached)}, {"skipped", std::move(skipped_json)}};
}

framework::Json LookupResult::to_json() const { return {{"cached", framework::Json(cached)}}; }

std::string image_file_name(std::string_view trimmed_url, std::string_view extension) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(trimmed_url.data(), trimmed_url.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (unsigned int i = 0; i < length; ++i) {
    name.push_back(kHex[digest[i] >> 4]);
    name.push_back(kHex[digest[i] & 15]);
  }
  return name + "." + std::string(extension);
}

ArticleImageCache::ArticleImageCache(framework::AsyncLock& lock, ArticleImageCacheOptions options)
    : lock_(lock), options_(std::move(options)) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(options_.folder, ec);
  if (!ec) options_.folder = absolute.lexically_normal();
  fetch_options_.resolver = options_.resolver;
  fetch_options_.is_blocked = options_.is_blocked;
  fetch_options_.max_bytes = options_.limits.max_image_bytes;
  fetch_options_.max_redirects = options_.limits.max_redirects;
  fetch_options_.timeout = options_.request_timeout;
  fetch_options_.stop = options_.stop;
}

std::string ArticleImageCache::path_of(const std::string& file_name) const {
  return (options_.folder / file_name).string();
}

void ArticleImageCache::create_folder_or_throw() const {
  std::error_code ec;
  std::filesystem::create_directories(options_.folder, ec);
  if (ec || !std::filesystem::is_directory(options_.folder, ec))
    throw ArticleImageCacheError("cannot create the article image folder " +
                                 options_.folder.string() + ": " +
                                 (ec ? ec.message() : "not a folder"));
}

std::optional<std::string> ArticleImageCache::find_hit(const std::string& url) {
  auto guard = lock_.lock();
  create_folder_or_throw();
  Manifest manifest = load_manifest(options_.folder);
  auto entry = manifest.images.find(url);
  if (entry == manifest.images.end()) return std::nullopt;
  std::optional<std::string> hit;
  std::uint64_t now = options_.clock();
  if (entry_file_exists(options_.folder, entry->second)) {
    entry->second.last_accessed_at = now;
    hit = path_of(entry->second.file_name);
  } else {
    manifest.images.erase(entry);
  }
  if (auto ec = save_manifest(options_.folder, manifest, now))
    throw ArticleImageCacheError("cannot save the article image manifest: " + ec.message());
  return hit;
}

std::variant<std::string, SkipReason> ArticleImageCache::store(const std::string& url,
                                                               const FetchedImage& image) {
  auto guard = lock_.lock();
  std::error_code ec;
  std::filesystem::create_directories(options_.folder, ec);
  if (ec) return SkipReason::kWriteFailed;
  Manifest manifest = load_manifest(options_.folder);
  std::uint64_t now = options_.clock();

  // Another call may have stored the same image while this one was downloading.
  auto existing = manifest.images.find(url);
  if (existing != manifest.images.end() && entry_file_exists(options_.folder, existing->second)) {
    existing->second.last_accessed_at = now;
    if (save_manifest(options_.folder, manifest, now)) return SkipReason::kWriteFailed;
    return path_of(existing->second.file_name);
  }

  std::string file_name = image_file_name(url, image.kind.extension);
  if (write_file_atomically(options_.folder / file_name, image.body, now))
    return SkipReason::kWriteFailed;
  manifest.images[url] =
      ManifestEntry{file_name, image.kind.content_type, image.body.size(), now, now};
  prune_cache(options_.folder, manifest, options_.limits.cache_bytes);
  if (save_manifest(options_.folder, manifest, now)) return SkipReason::kWriteFailed;
  return path_of(file_name);
}

CacheResult ArticleImageCache::cache_images(const std::vector<std::string>& image_urls) {
  CacheResult result;
  std::set<std::string> seen;
  for (std::size_t position = 0; position < image_urls.size(); ++position) {
    std::string url = trim_url(image_urls[position]);
    auto skip = [&](SkipReason reason) { result.skipped.emplace_back(url, reason); };
    if (position >= options_.limits.max_urls) {
      skip(SkipReason::kTooManyImages);
      continue;
    }
    if (!seen.insert(url).second) {
      skip(SkipReason::kDuplicateUrl);
      continue;
    }
    auto checked = check_image_url(url);
    if (auto* reason = std::get_if<SkipReason>(&checked)) {
      skip(*reason);
      continue;
    }
    if (auto hit = find_hit(url)) {
      result.cached[url] = *hit;
      continue;
    }
    auto fetched = fetch_image(std::get<ImageUrl>(checked), fetch_options_);
    if (auto* reason = std::get_if<SkipReason>(&fetched)) {
      skip(*reason);
      continue;
    }
    auto stored = store(url, std::get<FetchedImage>(fetched));
    if (auto* reason = std::get_if<SkipReason>(&stored)) {
      skip(*reason);
      continue;
    }
    result.cached[url] = std::get<std::string>(stored);
  }
  return result;
}

LookupResult ArticleImageCache::cached_images(const std::vector<std::string>& image_urls) {
  auto guard = lock_.lock();
  create_folder_or_throw();
  Manifest manifest = load_manifest(options_.folder);
  std::uint64_t now = options_.clock();
  bool changed = false;
  LookupResult result;
  for (const auto& raw : image_urls) {
    std::string url = trim_url(raw);
    if (!std::holds_alternative<ImageUrl>(check_image_url(url))) continue;
    auto entry = manifest.images.find(url);
    if (entry == manifest.images.end()) continue;
    changed = true;
    if (entry_file_exists(options_.folder, entry->second)) {
      entry->second.last_accessed_at = now;
      result.cached[url] = path_of(entry->second.file_name);
    } else {
      manifest.images.erase(entry);
    }
  }
  if (changed) {
    if (auto ec = save_manifest(options_.folder, manifest, now))
      throw ArticleImageCacheError("cannot save the article image manifest: " + ec.message());
  }
  return result;
}

}  // namespace quorvel::article_images
