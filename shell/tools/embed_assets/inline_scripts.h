// The inline scripts of an HTML page, as a browser hands their text to the content security policy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::embed {

// The text of every <script> element without a src attribute, in document order: everything
// between the end of the opening tag and the next "</script", whitespace included, with line breaks
// normalised to "\n" as the HTML parser does. Tag and attribute names match in any letter case;
// comments and the contents of style, textarea, title and similar raw-text elements are skipped.
std::vector<std::string> extract_inline_scripts(std::string_view html);

}  // namespace quorvel::embed
