#include "article_images/image_kind.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvel::article_images {
namespace {

std::string lower_trimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

std::optional<std::string> extension_for_media_type(std::string_view media_type) {
  if (media_type == "image/jpeg" || media_type == "image/jpg") return "jpg";
  if (media_type == "image/png") return "png";
  if (media_type == "image/gif") return "gif";
  if (media_type == "image/webp") return "webp";
  return std::nullopt;
}

std::optional<ImageKind> kind_from_path(std::string_view url_path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEndings = {{
      {".png", "png"},
      {".jpg", "jpg"},
      {".jpeg", "jpg"},
      {".gif", "gif"},
      {".webp", "webp"},
  }};
  std::string path = lower_trimmed(url_path);
  for (auto [ending, extension] : kEndings) {
    if (!path.ends_with(ending)) continue;
    std::string type = extension == "jpg" ? "image/jpeg" : "image/" + std::string(extension);
    return ImageKind{std::string(extension), type};
  }
  return std::nullopt;
}

}  // namespace

bool is_usable_header_value(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte < 0x7F);
  });
}

std::optional<ImageKind> choose_image_kind(const std::optional<std::string>& content_type,
                                           std::string_view url_path) {
  if (!content_type || !is_usable_header_value(*content_type)) return kind_from_path(url_path);
  std::string_view header = *content_type;
  std::string media_type = lower_trimmed(header.substr(0, header.find(';')));
  if (auto extension = extension_for_media_type(media_type))
    return ImageKind{*extension, media_type};
  if (media_type == "application/octet-stream") {
    auto by_path = kind_from_path(url_path);
    if (!by_path) return std::nullopt;
    return ImageKind{by_path->extension, media_type};
  }
  return std::nullopt;
}

bool body_matches_kind(std::string_view body, std::string_view extension) {
  using namespace std::string_view_literals;
  if (extension == "jpg") return body.starts_with("\xFF\xD8\xFF"sv);
  if (extension == "png") return body.starts_with("\x89PNG\r\n\x1A\n"sv);
  if (extension == "gif") return body.starts_with("GIF87a"sv) || body.starts_with("GIF89a"sv);
  if (extension == "webp")
    return body.size() >= 12 && body.starts_with("RIFF"sv) && body.substr(8, 4) == "WEBP"sv;
  return false;
}

}  // namespace quorvel::article_images
