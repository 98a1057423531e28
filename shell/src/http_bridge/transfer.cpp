#include "http_bridge/transfer.h"

#include <algorithm>

#include "http_bridge/latin1.h"
#include "http_bridge/reason_phrase.h"
#include "net/ascii.h"

namespace quorvel::http_bridge {
namespace {

bool same_name(std::string_view a, std::string_view b) { return net::ascii_iequals(a, b); }

std::string_view trim(std::string_view text) {
  const char* space = " \t\r\n";
  auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return same_name(h.first, name); });
}

void set_method_and_body(CURL* easy, const RequestConfig& config) {
  const std::string& method = config.method;
  if (method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    return;
  }
  if (method == "POST") {
    // A plain POST (not a custom method) lets redirects turn it into a GET as browsers do.
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // Bodyless POST, PUT and PATCH still announce an empty body.
  if (config.body || method == "POST" || method == "PUT" || method == "PATCH") {
    const std::string empty;
    const std::string& body = config.body ? *config.body : empty;
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  }
}

curl_slist* header_list(const HeaderList& headers) {
  curl_slist* list = nullptr;
  for (const auto& [name, value] : headers)
    // "Name;" is how an empty value is sent.
    list = curl_slist_append(list, (value.empty() ? name + ";" : name + ": " + value).c_str());
  // The client would otherwise add a form content type to bodies and wait for 100-continue.
  if (!has_header(headers, "Content-Type")) list = curl_slist_append(list, "Content-Type:");
  if (!has_header(headers, "Expect")) list = curl_slist_append(list, "Expect:");
  return list;
}

}  // namespace

Transfer::Transfer(RequestConfig config, UrlScope scope, CookieJar& jar, TransferEvents& events)
    : easy(curl_easy_init()),
      config_(std::move(config)),
      scope_(std::move(scope)),
      events_(events) {
  if (easy == nullptr) throw std::runtime_error("the HTTP client could not make a request");
  curl_easy_setopt(easy, CURLOPT_URL, config_.target.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A proxy's own CONNECT answer is not the server's head.
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  // Every encoding the client can decode is offered and decoded, as a browser does.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

  if (config_.max_redirections) max_redirects_ = *config_.max_redirections;
  follow_ = max_redirects_ > 0;
  // Redirects are followed by hand (follow_redirect), so that every hop is checked against
  // the scope before anything connects to it.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  if (config_.connect_timeout_ms)
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, *config_.connect_timeout_ms);
  set_method_and_body(easy, config_);
  header_list_ = header_list(config_.headers);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list_);
  jar.attach(easy);
}

Transfer::~Transfer() {
  curl_easy_cleanup(easy);
  curl_slist_free_all(header_list_);
}

std::string Transfer::final_url() const {
  char* url = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
  return url != nullptr ? latin1_to_utf8(url) : config_.target.url;
}

std::string Transfer::describe(CURLcode code) const {
  std::string text = curl_easy_strerror(code);
  if (error_[0] != '\0') text += std::string(": ") + std::string(trim(error_));
  return text;
}

std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->header_line(std::string_view(data, size * count));
}

std::size_t Transfer::header_line(std::string_view line) {
  if (head_done) return line.size();  // trailers of a chunked body
  if (line.substr(0, 5) == "HTTP/") {
    // A new answer begins: an interim one, a redirect, or the final one.
    status = 0;
    status_text.clear();
    headers.clear();
    auto rest = trim(line);
    auto space = rest.find(' ');
    if (space != std::string_view::npos) {
      auto code = rest.substr(space + 1, 3);
      if (code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
          }))
        status = std::stol(std::string(code));
      if (rest.size() > space + 4) status_text = latin1_to_utf8(trim(rest.substr(space + 4)));
    }
    if (status_text.empty()) status_text = reason_phrase(status);
    return line.size();
  }
  if (line == "\r\n" || line == "\n") {
    if (status >= 100 && status < 200) return line.size();
    if (follow_ && status >= 300 && status < 400) {
      // Whether the client found a Location it would follow is known when the answer ends.
      redirecting = true;
      return line.size();
    }
    head_done = true;
    events_.head_arrived(*this);
    return line.size();
  }
  if (trim(line).empty()) return line.size();  // white space alone ends nothing
  if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
    headers.back().second.append(" ").append(latin1_to_utf8(trim(line)));
    return line.size();
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return line.size();
  auto name = trim(line.substr(0, colon));
  auto value = trim(line.substr(colon + 1));
  if (same_name(name, "Set-Cookie")) events_.cookies_changed();
  headers.emplace_back(latin1_to_utf8(name), latin1_to_utf8(value));
  return line.size();
}

std::optional<std::string> Transfer::redirect_url() const {
  char* next = nullptr;
  curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
  if (next == nullptr) return std::nullopt;
  return std::string(next);
}

bool Transfer::follow_redirect() {
  redirecting = false;
  const std::string location = redirect_url().value_or("");
  if (followed_ >= max_redirects_) {
    failure = "too many redirects: more than " + std::to_string(max_redirects_);
    return false;
  }
  auto target = parse_target(location);
  if (!target || !scope_.allows(*target)) {
    failure = "redirect to " + latin1_to_utf8(location) +
              " refused: it is outside the HTTP bridge's allowed URLs";
    return false;
  }
  ++followed_;
  auto from = parse_target(final_url());
  bool same_origin = from && from->scheme == target->scheme && from->host == target->host &&
                     from->port == target->port;
  // As browsers do: 303 turns anything but HEAD into a GET, 301 and 302 turn a POST into one.
  const std::string& method = config_.method;
  if ((status == 303 && method != "HEAD") ||
      ((status == 301 || status == 302) && method == "POST")) {
    config_.method = "GET";
    config_.body.reset();
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  // The page's credentials stay with the origin they were meant for.
  if (!same_origin && has_header(config_.headers, "Authorization")) {
    std::erase_if(config_.headers,
                  [](const auto& h) { return same_name(h.first, "Authorization"); });
    curl_slist_free_all(header_list_);
    header_list_ = header_list(config_.headers);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list_);
  }
  curl_easy_setopt(easy, CURLOPT_URL, target->url.c_str());
  status = 0;
  status_text.clear();
  headers.clear();
  body.clear();
  return true;
}

std::size_t Transfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  if (transfer->redirecting) {
    // Kept until the answer ends, in case it turns out to be final; a redirect's body is small.
    if (transfer->body.size() + size * count > kPauseAbove) return 0;
    transfer->body.append(data, size * count);
    return size * count;
  }
  if (!transfer->head_done) {
    transfer->head_done = true;
    transfer->events_.head_arrived(*transfer);
  }
  if (transfer->body.size() >= kPauseAbove) {
    // The client keeps these bytes and offers them again once the transfer resumes.
    transfer->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  transfer->body.append(data, size * count);
  transfer->events_.body_arrived(*transfer);
  return size * count;
}

}  // namespace quorvel::http_bridge
