#include "framework/assets/mime_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::framework {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(MimeType, ByExtensionThenLeadingBytesThenOctetStream) {
  using namespace std::string_literals;
  struct Case {
    std::string path;
    std::string leading;
    std::string_view expected;
  };
  const std::vector<Case> cases = {
      {"/index.html", "", "text/html"},
      {"/PAGE.HTML", "", "text/html"},
      {"/assets/index-4f9a1c.js", "", "text/javascript"},
      {"/assets/index-4f9a1c.css", "", "text/css"},
      {"/locales/cs/common.json", "{", "application/json"},
      {"/logo.svg", "", "image/svg+xml"},
      // The extension decides even when the bytes look like something else.
      {"/bundle.js", "\xff\xd8\xff\xe0", "text/javascript"},
      {"/themes/fonts/italianno-400-latin.woff2", "wOF2\x00\x01\x00\x00", "font/woff2"},
      {"/fonts/old.woff", "wOFF\x00\x01", "font/woff"},
      {"/fonts/face.ttf", "\x00\x01\x00\x00\x00\x0f"s, "font/ttf"},
      {"/fonts/face.otf", "OTTO\x00\x0a"s, "font/otf"},
      {"/default_kittens.jpg", "\xff\xd8\xff\xe0\x00\x10JFIF"s, "image/jpeg"},
      {"/picture", "\x89PNG\r\n\x1a\n\x00\x00"s, "image/png"},
      {"/anim.gif", "GIF89a\x01\x00", "image/gif"},
      {"/photo.webp", "RIFF\x24\x00\x00\x00WEBPVP8 "s, "image/webp"},
      {"/not-webp", "RIFF\x24\x00\x00\x00WAVEfmt "s, "application/octet-stream"},
      {"/favicon.ico", "\x00\x00\x01\x00\x01\x00"s, "image/x-icon"},
      {"/drawing.xml", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
       "image/svg+xml"},
      {"/manifest.webmanifest", "{\"name\":\"Quorvel\"}", "application/octet-stream"},
      {"/empty.bin", "", "application/octet-stream"},
      {"/short", "\xff\xd8", "application/octet-stream"},
      {"/dir.js/file", "", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mime_type_for(c.path, bytes(c.leading)), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace quorvel::framework
