#include "article_images/image_kind.h"

#include <gtest/gtest.h>

namespace quorvel::article_images {
namespace {

struct KindCase {
  std::optional<std::string> content_type;
  const char* path;
  const char* extension;  // nullptr: refused
  const char* recorded;
};

TEST(ChooseImageKindTest, FollowsTheHeaderThenThePath) {
  const KindCase cases[] = {
      {"image/jpeg", "/a", "jpg", "image/jpeg"},
      {"image/jpg", "/a.png", "jpg", "image/jpg"},
      {" IMAGE/PNG ; charset=binary", "/a", "png", "image/png"},
      {"image/gif", "/a", "gif", "image/gif"},
      {"image/webp", "/a", "webp", "image/webp"},
      {"image/svg+xml", "/a.png", nullptr, nullptr},
      {"text/html", "/a.png", nullptr, nullptr},
      {"", "/a.png", nullptr, nullptr},
      // application/octet-stream and a missing header go by the path.
      {"application/octet-stream", "/photo.JPEG", "jpg", "application/octet-stream"},
      {"Application/Octet-Stream; x=1", "/a.webp", "webp", "application/octet-stream"},
      {"application/octet-stream", "/a.svg", nullptr, nullptr},
      {std::nullopt, "/Photo.JPG", "jpg", "image/jpeg"},
      {std::nullopt, "/a.jpeg", "jpg", "image/jpeg"},
      {std::nullopt, "/a.png", "png", "image/png"},
      {std::nullopt, "/a.gif", "gif", "image/gif"},
      {std::nullopt, "/a.WebP", "webp", "image/webp"},
      {std::nullopt, "/a.png/", nullptr, nullptr},
      {std::nullopt, "/png", nullptr, nullptr},
      // A header with bytes outside visible ASCII and tab counts as missing.
      {"image/svg+xml\x80", "/a.gif", "gif", "image/gif"},
      {"image/png\x01", "/a", nullptr, nullptr},
      {"image/png\t", "/a", "png", "image/png"},
  };
  for (const auto& c : cases) {
    auto kind = choose_image_kind(c.content_type, c.path);
    std::string label = c.content_type.value_or("(none)") + " " + c.path;
    if (c.extension == nullptr) {
      EXPECT_FALSE(kind.has_value()) << label;
      continue;
    }
    ASSERT_TRUE(kind.has_value()) << label;
    EXPECT_EQ(kind->extension, c.extension) << label;
    EXPECT_EQ(kind->content_type, c.recorded) << label;
  }
}

}  // namespace
}  // namespace quorvel::article_images
