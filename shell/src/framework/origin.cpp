#include "framework/origin.h"

#include <charconv>
#include <optional>

namespace quorvel::framework {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  c = lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace

std::string origin_of(std::string_view uri) {
  // scheme ":" ["//" authority] …, by the generic URI syntax.
  if (uri.empty() || !is_alpha(uri[0])) return {};
  std::size_t colon = 1;
  while (colon < uri.size() && (is_alpha(uri[colon]) || is_digit(uri[colon]) || uri[colon] == '+' ||
                                uri[colon] == '-' || uri[colon] == '.'))
    ++colon;
  if (colon >= uri.size() || uri[colon] != ':') return {};
  std::string scheme;
  for (char c : uri.substr(0, colon)) scheme.push_back(lower(c));

  std::string_view rest = uri.substr(colon + 1);
  if (!rest.starts_with("//")) return {};
  std::string_view authority = rest.substr(2);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);

  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return {};
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return {};
      port = after.substr(1);
    }
  } else if (auto port_colon = authority.find(':'); port_colon != std::string_view::npos) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
  }

  int port_number = -1;
  if (!port.empty()) {
    for (char c : port)
      if (!is_digit(c)) return {};
    if (std::from_chars(port.data(), port.data() + port.size(), port_number).ec != std::errc{} ||
        port_number > 65535)
      return {};
  }
  const auto decoded_host = percent_decoded(host);
  if (!decoded_host || decoded_host->empty()) return {};

  std::string origin = scheme + "://" + *decoded_host;
  if (port_number > 0) origin.append(":").append(std::to_string(port_number));
  return origin;
}

}  // namespace quorvel::framework
