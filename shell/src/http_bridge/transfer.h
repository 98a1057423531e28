#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <optional>
#include <string>

#include "framework/commands.h"
#include "http_bridge/cookie_jar.h"
#include "http_bridge/request_config.h"
#include "http_bridge/url_scope.h"

namespace quorvel::http_bridge {

struct Transfer;

// What a transfer reports to the bridge from inside the HTTP client's callbacks.
class TransferEvents {
 public:
  virtual ~TransferEvents() = default;
  virtual void head_arrived(Transfer& transfer) = 0;  // the final answer's head is complete
  virtual void body_arrived(Transfer& transfer) = 0;  // more bytes are buffered
  virtual void cookies_changed() = 0;                 // an answer carried Set-Cookie
};

// One request and its answer, from the fetch operation until its body is read or dropped.
// Touched only by the bridge thread once it has been handed over.
struct Transfer {
  // Redirects followed when the page names no limit.
  static constexpr long kDefaultMaxRedirects = 30;
  // Buffered body bytes beyond which the download waits for the page to read.
  static constexpr std::size_t kPauseAbove = 1024 * 1024;

  Transfer(RequestConfig config, UrlScope scope, CookieJar& jar, TransferEvents& events);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  std::string final_url() const;
  // The URL the client would follow from the answer that has just ended, if any.
  std::optional<std::string> redirect_url() const;
  // Points the request at redirect_url() when that is inside the scope and within the limit
  // (the caller sends it again); otherwise sets `failure`.
  bool follow_redirect();
  // The HTTP client's detail for a failed transfer.
  std::string describe(CURLcode code) const;

  CURL* easy = nullptr;
  std::uint64_t request_rid = 0;
  std::uint64_t body_rid = 0;  // 0 until the head has been answered
  bool sent = false;
  bool in_flight = false;  // added to the bridge's multi handle
  framework::Reply head_reply;
  framework::Reply read_reply;

  // The answer being received (the last one when redirects are followed).
  bool redirecting = false;  // a 3xx answer that may be followed; its head is not reported
  long status = 0;
  std::string status_text;
  HeaderList headers;
  bool head_done = false;
  std::string body;
  bool paused = false;
  bool finished = false;
  std::string failure;  // set when the transfer ended in an error

 private:
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
  std::size_t header_line(std::string_view line);

  RequestConfig config_;
  UrlScope scope_;
  TransferEvents& events_;
  curl_slist* header_list_ = nullptr;
  char error_[CURL_ERROR_SIZE] = {};
  bool follow_ = true;
  long max_redirects_ = kDefaultMaxRedirects;
  long followed_ = 0;
};

}  // namespace quorvel::http_bridge
