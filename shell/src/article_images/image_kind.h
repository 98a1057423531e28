#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::article_images {

// What a downloaded image is stored as: the file extension and the recorded media type.
struct ImageKind {
  std::string extension;     // "jpg", "png", "gif" or "webp"
  std::string content_type;  // the answer's media type, or the one the extension implies
};

// True for text made only of visible ASCII, space and tab, the only header values read.
bool is_usable_header_value(std::string_view value);

// Chooses the kind from the answer's Content-Type (when present and usable) or, for
// "application/octet-stream" and a missing header, from the ending of the path of the URL
// that answered. Nothing means the answer is not an accepted image type.
std::optional<ImageKind> choose_image_kind(const std::optional<std::string>& content_type,
                                           std::string_view url_path);

// True when the body starts as a picture of the kind stored under `extension` ("jpg",
// "png", "gif" or "webp"); whatever the answer's headers said, nothing else is kept.
bool body_matches_kind(std::string_view body, std::string_view extension);

}  // namespace quorvel::article_images
