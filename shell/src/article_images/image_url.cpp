#include "article_images/image_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "net/ascii.h"
#include "net/url_parts.h"

namespace quorvel::article_images {
namespace {

using net::ascii_lower;
using net::url_part;
using net::UrlHandle;

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the UTF-8 sequence at `text[at]`; returns its length, or 0 when it is malformed.
std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& out) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
  if (length == 0 || at + length > text.size()) return 0;
  out = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    out = (out << 6) | (byte(at + i) & 0x3F);
  }
  return length;
}

// The scheme of an absolute URL ("http" of "HTTP://…"), lower-cased; empty when the text does
// not start with one.
std::string scheme_of(std::string_view text) {
  auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (text.empty() || !is_alpha(text[0])) return {};
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':') return ascii_lower(text.substr(0, i));
    bool allowed = is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!allowed) return {};
  }
  return {};
}

// Web addresses in articles are often written with spaces or non-ASCII letters in their path;
// they are percent-encoded (as a browser would) so the parser accepts them. Tabs and line
// breaks inside a URL are dropped. The authority is left alone.
std::string encode_for_parser(std::string_view text, bool has_scheme, std::size_t scheme_length) {
  std::string cleaned;
  for (char c : text)
    if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
  std::size_t at = has_scheme ? scheme_length + 1 : 0;
  std::size_t slashes = 0;
  while (at + slashes < cleaned.size() && cleaned[at + slashes] == '/') ++slashes;
  std::size_t rest = at;
  if ((has_scheme && slashes >= 1) || slashes >= 2) {
    rest = cleaned.find_first_of("/?#", at + slashes);
    if (rest == std::string::npos) return cleaned;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = cleaned.substr(0, rest);
  for (std::size_t i = rest; i < cleaned.size(); ++i) {
    auto c = static_cast<unsigned char>(cleaned[i]);
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// One label of a host read as a number the way browsers do: "0x" hexadecimal, a leading "0"
// octal, otherwise decimal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    if (digit >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // too large either way; stop growing
  }
  return value;
}

enum class HostKind { kName, kAddress, kInvalid };

// A host whose last label is a number must be an IPv4 address ("127.1", "0x7f.0.0.1",
// "2130706433" all name 127.0.0.1); otherwise it is a name.
HostKind read_ipv4_host(std::string_view host, IpAddress& address) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t dot = host.find('.', start);
    parts.push_back(host.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  std::string_view last = parts.back();
  bool last_is_number = !last.empty() && std::all_of(last.begin(), last.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
  if (!last_is_number && last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X'))
    last_is_number = ipv4_number(last).has_value();
  if (!last_is_number) return HostKind::kName;
  if (parts.size() > 4) return HostKind::kInvalid;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto number = ipv4_number(part);
    if (!number) return HostKind::kInvalid;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return HostKind::kInvalid;
  std::size_t free_bytes = 5 - numbers.size();
  if (numbers.back() >= (1ull << (8 * free_bytes))) return HostKind::kInvalid;
  std::uint64_t value = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) value += numbers[i] << (8 * (3 - i));
  address =
      IpAddress::v4(static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                    static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value));
  return HostKind::kAddress;
}

UrlCheck check_parsed(CURLU* handle) {
  ImageUrl url;
  auto scheme = url_part(handle, CURLUPART_SCHEME);
  if (!scheme) return SkipReason::kInvalidUrl;
  url.scheme = ascii_lower(*scheme);
  if (url.scheme != "http" && url.scheme != "https") return SkipReason::kUnsupportedScheme;

  auto host = url_part(handle, CURLUPART_HOST);
  if (!host || host->empty()) return SkipReason::kInvalidUrl;
  if (host->front() == '[') {
    if (host->back() != ']') return SkipReason::kInvalidUrl;
    url.host = ascii_lower(std::string_view(*host).substr(1, host->size() - 2));
    url.address = IpAddress::parse(url.host);
    if (!url.address || url.address->family != IpAddress::Family::kV6)
      return SkipReason::kInvalidUrl;
  } else {
    std::string_view name = *host;
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.empty()) return SkipReason::kInvalidUrl;
    url.host = ascii_lower(name);
    constexpr std::string_view kLocal = ".localhost";
    if (url.host == "localhost" || (url.host.size() > kLocal.size() && url.host.ends_with(kLocal)))
      return SkipReason::kBlockedHost;
    IpAddress address;
    switch (read_ipv4_host(url.host, address)) {
      case HostKind::kInvalid:
        return SkipReason::kInvalidUrl;
      case HostKind::kAddress:
        url.address = address;
        url.host = address.to_string();
        break;
      case HostKind::kName:
        break;
    }
  }
  if (url.address && is_blocked_address(*url.address)) return SkipReason::kBlockedHost;

  auto port = url_part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  unsigned port_number = 0;
  if (!port ||
      std::from_chars(port->data(), port->data() + port->size(), port_number).ec != std::errc() ||
      port_number > 65535)
    return SkipReason::kInvalidUrl;
  url.port = static_cast<std::uint16_t>(port_number);

  auto path = url_part(handle, CURLUPART_PATH);
  auto href = url_part(handle, CURLUPART_URL);
  if (!path || !href) return SkipReason::kInvalidUrl;
  url.path = std::move(*path);
  url.href = std::move(*href);
  return url;
}

}  // namespace

std::string trim_url(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    char32_t c = 0;
    std::size_t length = decode_utf8(text, begin, c);
    if (length == 0 || !is_unicode_space(c)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    char32_t c = 0;
    if (decode_utf8(text, start, c) != end - start || !is_unicode_space(c)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

UrlCheck check_image_url(std::string_view text) {
  std::string trimmed = trim_url(text);
  if (trimmed.empty()) return SkipReason::kEmptyUrl;
  std::string scheme = scheme_of(trimmed);
  if (scheme.empty()) return SkipReason::kInvalidUrl;
  if (scheme != "http" && scheme != "https") return SkipReason::kUnsupportedScheme;
  UrlHandle handle(curl_url());
  if (!handle) return SkipReason::kInvalidUrl;
  std::string prepared = encode_for_parser(trimmed, true, scheme.size());
  if (curl_url_set(handle.get(), CURLUPART_URL, prepared.c_str(), 0) != CURLUE_OK)
    return SkipReason::kInvalidUrl;
  return check_parsed(handle.get());
}

UrlCheck resolve_redirect(const ImageUrl& current, std::string_view location) {
  std::string scheme = scheme_of(location);
  if (!scheme.empty()) return check_image_url(location);
  UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, current.href.c_str(), 0) != CURLUE_OK)
    return SkipReason::kInvalidUrl;
  std::string prepared = encode_for_parser(location, false, 0);
  if (curl_url_set(handle.get(), CURLUPART_URL, prepared.c_str(), 0) != CURLUE_OK)
    return SkipReason::kInvalidUrl;
  auto joined = url_part(handle.get(), CURLUPART_URL);
  if (!joined) return SkipReason::kInvalidUrl;
  return check_image_url(*joined);
}

}  // namespace quorvel::article_images
