#pragma once

#include <curl/curl.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::http_bridge {

struct StoredCookie {
  std::string domain;  // as the cookie engine keeps it (a leading "." for domain cookies)
  bool include_subdomains = false;
  std::string path;
  bool secure = false;
  bool http_only = false;
  long long expires = 0;  // seconds since the epoch; 0 for a session cookie
  std::string name;
  std::string value;
};

// The one cookie store of all bridge requests: the HTTP client's cookie engine (domain, path,
// expiry and secure rules) shared between requests under a lock, persisted as JSON.
class CookieJar {
 public:
  // Loads `file`; a missing or unreadable file starts an empty jar.
  explicit CookieJar(std::filesystem::path file);
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // Makes a request read from and store into this jar.
  void attach(CURL* easy);

  std::vector<StoredCookie> cookies();

  // Writes the file (temporary file in the same folder, flush, rename) when the jar differs
  // from what was last written or loaded; returns an error text when that failed.
  std::optional<std::string> save_if_changed();

  const std::filesystem::path& file() const { return file_; }

 private:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
  static void unlock(CURL*, curl_lock_data data, void* self);

  std::filesystem::path file_;
  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
  std::string written_;
};

// Serialised jar contents, and back; exposed for tests of the file format.
std::string cookies_to_json(const std::vector<StoredCookie>& cookies);
std::vector<StoredCookie> cookies_from_json(const std::string& text);

}  // namespace quorvel::http_bridge
