#include "article_images/reasons.h"

namespace quorvel::article_images {

std::string_view reason_code(SkipReason reason) {
  switch (reason) {
    case SkipReason::kDuplicateUrl:
      return "duplicate_url";
    case SkipReason::kEmptyUrl:
      return "empty_url";
    case SkipReason::kInvalidUrl:
      return "invalid_url";
    case SkipReason::kTooLarge:
      return "too_large";
    case SkipReason::kTooManyImages:
      return "too_many_images";
    case SkipReason::kUnsupportedContentType:
      return "unsupported_content_type";
    case SkipReason::kUnsupportedScheme:
      return "unsupported_scheme";
    case SkipReason::kBlockedHost:
      return "blocked_host";
    case SkipReason::kHttpStatus:
      return "http_status";
    case SkipReason::kDownloadFailed:
      return "download_failed";
    case SkipReason::kWriteFailed:
      return "write_failed";
  }
  return "download_failed";
}

}  // namespace quorvel::article_images
