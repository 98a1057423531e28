#include "framework/assets/mime_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quorvel::framework {
namespace {

std::string lowercase_extension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

struct ExtensionType {
  std::string_view extension;
  std::string_view mime_type;
};

constexpr std::array kByExtension{
    ExtensionType{"html", "text/html"},    ExtensionType{"js", "text/javascript"},
    ExtensionType{"css", "text/css"},      ExtensionType{"json", "application/json"},
    ExtensionType{"svg", "image/svg+xml"},
};

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  if (bytes.size() < offset + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

struct Signature {
  std::string_view magic;
  std::string_view mime_type;
};

using namespace std::string_view_literals;

// A signature matches when the file begins with all of its bytes.
constexpr std::array kSignatures{
    Signature{"wOF2"sv, "font/woff2"},
    Signature{"wOFF"sv, "font/woff"},
    Signature{"OTTO"sv, "font/otf"},
    Signature{"\x00\x01\x00\x00"sv, "font/ttf"},
    Signature{"true"sv, "font/ttf"},
    Signature{"\xff\xd8\xff"sv, "image/jpeg"},
    Signature{"\x89PNG\r\n\x1a\n"sv, "image/png"},
    Signature{"GIF87a"sv, "image/gif"},
    Signature{"GIF89a"sv, "image/gif"},
    Signature{"\x00\x00\x01\x00"sv, "image/x-icon"},
};

bool is_webp(std::span<const std::uint8_t> bytes) {
  return starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "WEBP");
}

// An SVG document without the .svg extension: "<svg" after optional whitespace, or an XML
// declaration whose document element is svg.
bool is_svg(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                              std::min<std::size_t>(bytes.size(), 512));
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  const std::string_view rest = text.substr(start);
  if (rest.starts_with("<svg")) return true;
  return rest.starts_with("<?xml") && rest.find("<svg") != std::string_view::npos;
}

}  // namespace

std::string_view mime_type_for(std::string_view path, std::span<const std::uint8_t> leading_bytes) {
  const std::string extension = lowercase_extension(path);
  for (const ExtensionType& known : kByExtension) {
    if (extension == known.extension) return known.mime_type;
  }
  for (const Signature& signature : kSignatures) {
    if (starts_with(leading_bytes, 0, signature.magic)) return signature.mime_type;
  }
  if (is_webp(leading_bytes)) return "image/webp";
  if (is_svg(leading_bytes)) return "image/svg+xml";
  return kFallbackMimeType;
}

bool has_extension(std::string_view path, std::string_view extension) {
  return lowercase_extension(path) == extension;
}

}  // namespace quorvel::framework
