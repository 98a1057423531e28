#include "http_bridge/cookie_jar.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "http_bridge/latin1.h"
#include "net/curl_global.h"

namespace quorvel::http_bridge {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

// The cookie engine's text form: domain, subdomains, path, secure, expiry, name, value.
std::optional<StoredCookie> from_engine_line(const std::string& line) {
  auto fields = split_tabs(line);
  if (fields.size() != 7) return std::nullopt;
  StoredCookie c;
  c.domain = fields[0];
  if (c.domain.rfind(kHttpOnlyPrefix, 0) == 0) {
    c.http_only = true;
    c.domain.erase(0, kHttpOnlyPrefix.size());
  }
  c.include_subdomains = fields[1] == "TRUE";
  c.path = fields[2];
  c.secure = fields[3] == "TRUE";
  try {
    c.expires = std::stoll(fields[4]);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  c.name = fields[5];
  c.value = fields[6];
  return c;
}

std::string to_engine_line(const StoredCookie& c) {
  std::ostringstream line;
  line << (c.http_only ? std::string(kHttpOnlyPrefix) : "") << c.domain << '\t'
       << (c.include_subdomains ? "TRUE" : "FALSE") << '\t' << c.path << '\t'
       << (c.secure ? "TRUE" : "FALSE") << '\t' << c.expires << '\t' << c.name << '\t' << c.value;
  return line.str();
}

bool printable_field(const std::string& text) {
  return text.find_first_of(std::string_view("\t\r\n\0", 4)) == std::string::npos;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> write_atomically(const std::filesystem::path& file,
                                            const std::string& content) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  auto temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  // Cookies carry sessions: only the user may read the file.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot create " + temp.string() + ": " + std::strerror(errno);
  std::size_t done = 0;
  while (done < content.size()) {
    auto n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string error = std::strerror(errno);
      ::close(fd);
      std::filesystem::remove(temp, ec);
      return "cannot write " + temp.string() + ": " + error;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string error = std::strerror(errno);
    std::filesystem::remove(temp, ec);
    return "cannot flush " + temp.string() + ": " + error;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return "cannot replace " + file.string() + ": " + ec.message();
  }
  return std::nullopt;
}

}  // namespace

std::string cookies_to_json(const std::vector<StoredCookie>& cookies) {
  Json list = Json::array();
  for (const auto& c : cookies)
    // Cookie fields are bytes; the file holds them as characters U+0000 to U+00FF.
    list.push_back({{"domain", latin1_to_utf8(c.domain)},
                    {"includeSubdomains", c.include_subdomains},
                    {"path", latin1_to_utf8(c.path)},
                    {"secure", c.secure},
                    {"httpOnly", c.http_only},
                    {"expires", c.expires},
                    {"name", latin1_to_utf8(c.name)},
                    {"value", latin1_to_utf8(c.value)}});
  return Json{{"version", 1}, {"cookies", list}}.dump(2);
}

std::vector<StoredCookie> cookies_from_json(const std::string& text) {
  std::vector<StoredCookie> out;
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object() || !doc.contains("cookies") || !doc["cookies"].is_array()) return out;
  for (const auto& entry : doc["cookies"]) {
    try {
      auto domain = utf8_to_latin1(entry.at("domain").get<std::string>());
      auto path = utf8_to_latin1(entry.value("path", std::string("/")));
      auto name = utf8_to_latin1(entry.at("name").get<std::string>());
      auto value = utf8_to_latin1(entry.at("value").get<std::string>());
      if (!domain || !path || !name || !value || domain->empty() || name->empty()) continue;
      StoredCookie c{*domain,
                     entry.value("includeSubdomains", false),
                     *path,
                     entry.value("secure", false),
                     entry.value("httpOnly", false),
                     entry.value("expires", 0LL),
                     *name,
                     *value};
      if (!printable_field(c.domain) || !printable_field(c.path) || !printable_field(c.name) ||
          !printable_field(c.value))
        continue;
      out.push_back(std::move(c));
    } catch (const Json::exception&) {
      // One damaged entry does not cost the others.
    }
  }
  return out;
}

CookieJar::CookieJar(std::filesystem::path file) : file_(std::move(file)) {
  net::ensure_curl_initialised();
  share_ = curl_share_init();
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);

  if (auto text = read_file(file_)) {
    Easy loader(curl_easy_init());
    attach(loader.get());
    for (const auto& cookie : cookies_from_json(*text))
      curl_easy_setopt(loader.get(), CURLOPT_COOKIELIST, to_engine_line(cookie).c_str());
  }
  written_ = cookies_to_json(cookies());
}

CookieJar::~CookieJar() { curl_share_cleanup(share_); }

void CookieJar::attach(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  // An empty file name turns the cookie engine on without reading anything.
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

std::vector<StoredCookie> CookieJar::cookies() {
  std::vector<StoredCookie> out;
  Easy reader(curl_easy_init());
  attach(reader.get());
  curl_slist* lines = nullptr;
  if (curl_easy_getinfo(reader.get(), CURLINFO_COOKIELIST, &lines) != CURLE_OK) return out;
  for (curl_slist* line = lines; line != nullptr; line = line->next)
    if (auto cookie = from_engine_line(line->data)) out.push_back(std::move(*cookie));
  curl_slist_free_all(lines);
  return out;
}

std::optional<std::string> CookieJar::save_if_changed() {
  std::string text = cookies_to_json(cookies());
  if (text == written_) return std::nullopt;
  if (auto error = write_atomically(file_, text)) return error;
  written_ = std::move(text);
  return std::nullopt;
}

void CookieJar::lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  static_cast<CookieJar*>(self)->locks_[static_cast<std::size_t>(data)].lock();
}

void CookieJar::unlock(CURL*, curl_lock_data data, void* self) {
  static_cast<CookieJar*>(self)->locks_[static_cast<std::size_t>(data)].unlock();
}

}  // namespace quorvel::http_bridge
