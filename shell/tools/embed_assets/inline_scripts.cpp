#include "inline_scripts.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvel::embed {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowercase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), lower);
  return result;
}

// Elements whose content is text up to their end tag, so that markup inside them is not markup.
constexpr std::array<std::string_view, 7> kRawTextElements{"style",  "textarea", "title",   "xmp",
                                                           "iframe", "noembed",  "noframes"};

struct Tag {
  std::string name;  // lower case
  bool has_src = false;
  std::size_t end = npos;  // index just past '>', npos when the tag is not closed
};

// Parses the start tag whose '<' is at `start`, honouring quoted attribute values.
Tag parse_start_tag(std::string_view html, std::size_t start) {
  Tag tag;
  std::size_t i = start + 1;
  while (i < html.size() && !is_space(html[i]) && html[i] != '/' && html[i] != '>') {
    tag.name.push_back(lower(html[i++]));
  }
  while (i < html.size()) {
    while (i < html.size() && (is_space(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size()) break;
    if (html[i] == '>') {
      tag.end = i + 1;
      break;
    }
    const std::size_t name_start = i;
    // A leading '=' belongs to the name, as in the HTML tokenizer.
    ++i;
    while (i < html.size() && !is_space(html[i]) && html[i] != '/' && html[i] != '>' &&
           html[i] != '=') {
      ++i;
    }
    if (lowercase(html.substr(name_start, i - name_start)) == "src") tag.has_src = true;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i >= html.size() || html[i] != '=') continue;
    ++i;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
      const std::size_t close = html.find(html[i], i + 1);
      i = close == npos ? html.size() : close + 1;
    } else {
      while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
    }
  }
  return tag;
}

// Index of the end tag "</name" (followed by whitespace, '/', '>' or the end) at or after `from`
// in the lower-cased document; npos when there is none.
std::size_t find_end_tag(std::string_view lowered, std::size_t from, std::string_view name) {
  const std::string opener = "</" + std::string(name);
  for (std::size_t at = lowered.find(opener, from); at != npos; at = lowered.find(opener, at + 1)) {
    const std::size_t after = at + opener.size();
    if (after == lowered.size() || is_space(lowered[after]) || lowered[after] == '/' ||
        lowered[after] == '>') {
      return at;
    }
  }
  return npos;
}

// The end of the comment starting at `start`, including the HTML's abrupt forms "<!-->" and
// "<!--->"; npos for an unclosed comment.
std::size_t comment_end(std::string_view html, std::size_t start) {
  const std::size_t body = start + 4;
  if (html.substr(body, 1) == ">") return body + 1;
  if (html.substr(body, 2) == "->") return body + 2;
  const std::size_t close = html.find("-->", body);
  return close == npos ? npos : close + 3;
}

std::string normalize_newlines(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      result.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

}  // namespace

std::vector<std::string> extract_inline_scripts(std::string_view html) {
  const std::string lowered = lowercase(html);
  std::vector<std::string> scripts;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != npos) {
    const std::string_view rest = html.substr(i);
    if (rest.starts_with("<!--")) {
      i = comment_end(html, i);
    } else if (rest.starts_with("<!") || rest.starts_with("<?") || rest.starts_with("</")) {
      i = html.find('>', i);
      if (i != npos) ++i;
    } else if (rest.size() > 1 && is_alpha(rest[1])) {
      const Tag tag = parse_start_tag(html, i);
      if (tag.end == npos) break;
      i = tag.end;
      const bool script = tag.name == "script";
      const bool raw_text = std::find(kRawTextElements.begin(), kRawTextElements.end(), tag.name) !=
                            kRawTextElements.end();
      if (!script && !raw_text) continue;
      const std::size_t close = find_end_tag(lowered, tag.end, tag.name);
      const std::size_t content_end = close == npos ? html.size() : close;
      if (script && !tag.has_src) {
        scripts.push_back(normalize_newlines(html.substr(tag.end, content_end - tag.end)));
      }
      i = content_end;
    } else {
      ++i;
    }
    if (i == npos) break;
  }
  return scripts;
}

}  // namespace quorvel::embed
