#include "http_bridge/request_config.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "http_bridge/latin1.h"
#include "net/ascii.h"

namespace quorvel::http_bridge {
namespace {

using framework::Json;

[[noreturn]] void invalid(const std::string& what) {
  throw std::invalid_argument("invalid fetch request: " + what);
}

bool is_token(std::string_view text) {
  static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || kExtra.find(c) != std::string_view::npos;
  });
}

// Headers that frame the request on the wire, or that would bypass the cookie jar.
bool is_bridge_header(std::string_view name) {
  static constexpr std::string_view kOwned[] = {"host", "content-length", "transfer-encoding",
                                                "cookie"};
  const std::string lower = net::ascii_lower(name);
  return std::find(std::begin(kOwned), std::end(kOwned), lower) != std::end(kOwned);
}

const Json* member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<long> non_negative(const Json& config, const char* name) {
  const Json* value = member(config, name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_number()) invalid(std::string(name) + " must be a number");
  double n = value->get<double>();
  if (n < 0 || n > 1e12) invalid(std::string(name) + " is out of range");
  return static_cast<long>(n);
}

HeaderList read_headers(const Json& config) {
  HeaderList headers;
  const Json* list = member(config, "headers");
  if (list == nullptr) return headers;
  if (!list->is_array()) invalid("headers must be a list of [name, value] pairs");
  for (const auto& pair : *list) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      invalid("headers must be a list of [name, value] pairs");
    auto name = pair[0].get<std::string>();
    // Values are byte strings, as in the web's Headers; a line break would start another header.
    auto value = utf8_to_latin1(pair[1].get<std::string>());
    if (!is_token(name)) invalid("bad header name");
    if (is_bridge_header(name))
      throw std::invalid_argument("invalid fetch request: header " + name +
                                  " is set by the bridge, not by the page");
    if (!value || value->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      invalid("bad value for header " + name);
    headers.emplace_back(std::move(name), std::move(*value));
  }
  return headers;
}

std::optional<std::string> read_body(const Json& config) {
  const Json* data = member(config, "data");
  if (data == nullptr) return std::nullopt;
  if (!data->is_array()) invalid("data must be a list of bytes or null");
  std::string body;
  body.reserve(data->size());
  for (const auto& byte : *data) {
    if (!byte.is_number_integer() || byte.get<long long>() < 0 || byte.get<long long>() > 255)
      invalid("data must be a list of bytes or null");
    body.push_back(static_cast<char>(byte.get<int>()));
  }
  return body;
}

void refuse_danger(const Json& config) {
  const Json* danger = member(config, "danger");
  if (danger == nullptr) return;
  if (!danger->is_object()) invalid("danger must be an object");
  for (const char* flag : {"acceptInvalidCerts", "acceptInvalidHostnames"})
    if (danger->value(flag, false) == true)
      throw std::invalid_argument(
          "the HTTP bridge does not turn off certificate or host name checks");
}

}  // namespace

RequestConfig parse_request_config(const Json& args) {
  if (!args.is_object()) invalid("arguments must be an object");
  const Json* config = member(args, "clientConfig");
  if (config == nullptr || !config->is_object()) invalid("clientConfig is missing");

  RequestConfig out;
  if (const Json* method = member(*config, "method")) {
    if (!method->is_string() || !is_token(method->get<std::string>())) invalid("bad method");
    out.method = method->get<std::string>();
  }
  const Json* url = member(*config, "url");
  if (url == nullptr || !url->is_string()) invalid("url is missing");
  auto target = parse_target(url->get<std::string>());
  if (!target) invalid("malformed URL " + url->get<std::string>());
  out.target = std::move(*target);
  out.headers = read_headers(*config);
  out.body = read_body(*config);
  if (out.body && (out.method == "GET" || out.method == "HEAD"))
    invalid("a " + out.method + " request cannot have a body");
  out.max_redirections = non_negative(*config, "maxRedirections");
  out.connect_timeout_ms = non_negative(*config, "connectTimeout");
  // The page never picks the route: a proxy would see and could answer every request.
  if (member(*config, "proxy") != nullptr)
    throw std::invalid_argument("invalid fetch request: the HTTP bridge does not take a proxy");
  refuse_danger(*config);
  return out;
}

}  // namespace quorvel::http_bridge
