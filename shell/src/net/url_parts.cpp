#include "net/url_parts.h"

namespace quorvel::net {
namespace {

struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};

}  // namespace

std::optional<std::string> url_part(CURLU* handle, CURLUPart part, unsigned flags) {
  char* raw = nullptr;
  if (curl_url_get(handle, part, &raw, flags) != CURLUE_OK || raw == nullptr) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

}  // namespace quorvel::net
