#pragma once

#include <string_view>

namespace quorvel::article_images {

// Why one requested image was not cached; reported to the page as a snake_case code.
enum class SkipReason {
  kDuplicateUrl,
  kEmptyUrl,
  kInvalidUrl,
  kTooLarge,
  kTooManyImages,
  kUnsupportedContentType,
  kUnsupportedScheme,
  kBlockedHost,
  kHttpStatus,
  kDownloadFailed,
  kWriteFailed,
};

std::string_view reason_code(SkipReason reason);

}  // namespace quorvel::article_images
