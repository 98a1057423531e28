#include "article_images/image_fetcher.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "net/ascii.h"
#include "net/curl_global.h"

namespace quorvel::article_images {
namespace {

// Every connection is sent to this name, which only the pinned addresses answer for, so the
// HTTP client never looks a host up by itself.
constexpr char kPinnedHost[] = "pinned-address.invalid";

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using ListHandle = std::unique_ptr<curl_slist, ListDeleter>;

ListHandle single_item_list(const std::string& item) {
  return ListHandle(curl_slist_append(nullptr, item.c_str()));
}

std::string lower(std::string_view text) { return net::ascii_lower(text); }

std::string_view trim_header(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// One request and its answer.
struct Exchange {
  const FetchOptions* options = nullptr;
  std::uint16_t port = 0;
  std::vector<IpAddress> pinned;
  std::string path;  // of the URL asked, which names the type when the answer does not

  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  bool headers_done = false;
  std::optional<SkipReason> refused;  // the answer was refused while it was read
  std::optional<ImageKind> kind;
  std::string body;

  std::optional<std::string> header(std::string_view name) const {
    for (const auto& [key, value] : headers)
      if (key == name) return value;
    return std::nullopt;
  }
};

std::optional<std::uint64_t> declared_length(const Exchange& exchange) {
  // A chunked body's Content-Length is meaningless; its size is checked while it streams.
  if (exchange.header("transfer-encoding")) return std::nullopt;
  auto value = exchange.header("content-length");
  if (!value || value->empty()) return std::nullopt;
  std::uint64_t length = 0;
  auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), length);
  if (ec == std::errc::result_out_of_range) return UINT64_MAX;
  if (ec != std::errc() || end != value->data() + value->size()) return std::nullopt;
  return length;
}

// Called once the final header block is complete; false stops the transfer.
bool accept_headers(Exchange& exchange) {
  if (exchange.status < 200 || exchange.status > 299) return false;  // redirects and errors
  auto length = declared_length(exchange);
  if (length && *length > exchange.options->max_bytes) {
    exchange.refused = SkipReason::kTooLarge;
    return false;
  }
  exchange.kind = choose_image_kind(exchange.header("content-type"), exchange.path);
  return exchange.kind.has_value();
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  std::string_view line(data, size * count);
  if (exchange.headers_done) return line.size();  // trailers after a chunked body
  if (line.starts_with("HTTP/")) {
    // A new answer (an interim 1xx answer comes before the final one).
    exchange.headers.clear();
    exchange.status = 0;
    auto space = line.find(' ');
    if (space != std::string_view::npos && line.size() >= space + 4)
      std::from_chars(line.data() + space + 1, line.data() + space + 4, exchange.status);
    return line.size();
  }
  if (trim_header(line).empty()) {
    bool interim = exchange.status >= 100 && exchange.status < 200;
    if (interim) return line.size();
    exchange.headers_done = true;
    return accept_headers(exchange) ? line.size() : 0;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return line.size();  // folded continuation lines
  exchange.headers.emplace_back(lower(trim_header(line.substr(0, colon))),
                                std::string(trim_header(line.substr(colon + 1))));
  return line.size();
}

// Called by the client while a transfer runs, also when no data moves.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Exchange*>(user)->options->stop.stop_requested() ? 1 : 0;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  size_t length = size * count;
  if (exchange.body.size() + length > exchange.options->max_bytes) {
    exchange.refused = SkipReason::kTooLarge;
    return 0;
  }
  exchange.body.append(data, length);
  return length;
}

// The last guard of the pinning: a socket is only opened to a pinned address and port.
curl_socket_t open_pinned_socket(void* user, curlsocktype purpose, curl_sockaddr* target) {
  const auto& exchange = *static_cast<const Exchange*>(user);
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
  IpAddress address;
  std::uint16_t port = 0;
  if (target->family == AF_INET && target->addrlen >= sizeof(sockaddr_in)) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&target->addr);
    std::memcpy(address.bytes.data(), &v4->sin_addr, 4);
    port = ntohs(v4->sin_port);
  } else if (target->family == AF_INET6 && target->addrlen >= sizeof(sockaddr_in6)) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&target->addr);
    address.family = IpAddress::Family::kV6;
    std::memcpy(address.bytes.data(), &v6->sin6_addr, 16);
    port = ntohs(v6->sin6_port);
  } else {
    return CURL_SOCKET_BAD;
  }
  bool pinned =
      std::find(exchange.pinned.begin(), exchange.pinned.end(), address) != exchange.pinned.end();
  if (!pinned || port != exchange.port || exchange.options->is_blocked(address))
    return CURL_SOCKET_BAD;
  return ::socket(target->family, target->socktype | SOCK_CLOEXEC, target->protocol);
}

std::variant<std::vector<IpAddress>, SkipReason> addresses_for(const ImageUrl& url,
                                                               const FetchOptions& options) {
  std::vector<IpAddress> addresses;
  if (url.address) {
    addresses.push_back(*url.address);
  } else {
    auto resolved = options.resolver(url.host, url.port);
    if (!resolved || resolved->empty()) return SkipReason::kDownloadFailed;
    addresses = std::move(*resolved);
  }
  if (std::any_of(addresses.begin(), addresses.end(), options.is_blocked))
    return SkipReason::kBlockedHost;
  return addresses;
}

std::string resolve_entry(std::uint16_t port, const std::vector<IpAddress>& addresses) {
  std::string entry = std::string(kPinnedHost) + ":" + std::to_string(port) + ":";
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) entry += ",";
    bool v6 = addresses[i].family == IpAddress::Family::kV6;
    if (v6) entry += '[';
    entry += addresses[i].to_string();
    if (v6) entry += ']';
  }
  return entry;
}

// Sends one GET. Returns false when the transfer itself failed (the exchange may still hold
// a complete header block).
bool perform(const ImageUrl& url, Exchange& exchange) {
  net::ensure_curl_initialised();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return false;
  CURL* h = easy.get();
  ListHandle connect_to = single_item_list(std::string("::") + kPinnedHost + ":");
  ListHandle resolve = single_item_list(resolve_entry(exchange.port, exchange.pinned));
  if (!connect_to || !resolve) return false;

  curl_easy_setopt(h, CURLOPT_URL, url.href.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_PROXY, "");  // no proxy from the environment
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(exchange.options->timeout.count()));
  curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.get());
  curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.get());
  curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, open_pinned_socket);
  curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);
  return curl_easy_perform(h) == CURLE_OK;
}

}  // namespace

FetchOutcome fetch_image(const ImageUrl& url, const FetchOptions& options) {
  ImageUrl current = url;
  for (int followed = 0;; ++followed) {
    if (options.stop.stop_requested()) return SkipReason::kDownloadFailed;
    auto addresses = addresses_for(current, options);
    if (auto* reason = std::get_if<SkipReason>(&addresses)) return *reason;
    Exchange exchange;
    exchange.options = &options;
    exchange.port = current.port;
    exchange.path = current.path;
    exchange.pinned = std::get<std::vector<IpAddress>>(std::move(addresses));
    bool completed = perform(current, exchange);
    if (!exchange.headers_done) return SkipReason::kDownloadFailed;

    if (exchange.status >= 300 && exchange.status <= 399) {
      if (followed >= options.max_redirects) return SkipReason::kHttpStatus;
      auto location = exchange.header("location");
      if (!location || location->empty() || !is_usable_header_value(*location))
        return SkipReason::kHttpStatus;
      auto next = resolve_redirect(current, *location);
      if (auto* reason = std::get_if<SkipReason>(&next)) return *reason;
      current = std::get<ImageUrl>(std::move(next));
      continue;
    }
    if (exchange.status < 200 || exchange.status > 299) return SkipReason::kHttpStatus;
    if (exchange.refused) return *exchange.refused;
    if (!exchange.kind) return SkipReason::kUnsupportedContentType;
    if (!completed) return SkipReason::kDownloadFailed;
    if (!body_matches_kind(exchange.body, exchange.kind->extension))
      return SkipReason::kUnsupportedContentType;
    return FetchedImage{std::move(exchange.body), std::move(*exchange.kind)};
  }
}

}  // namespace quorvel::article_images
