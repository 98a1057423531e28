// How a request path of the application protocol finds its table entry.
#pragma once

#include <string>
#include <string_view>

#include "framework/assets/asset_table.h"

namespace quorvel::framework {

inline constexpr std::string_view kIndexPage = "/index.html";

// Drops the query and fragment, decodes percent escapes, makes the path absolute and removes
// trailing "/"; an empty result means the index page.
std::string normalize_request_path(std::string_view request_path);

// The entry for the normalised path itself, else with ".html" appended, else followed by
// "/index.html", else the index page (so that a reload on a client route yields the single page).
// nullptr only when the table has no index page.
const AssetEntry* resolve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace quorvel::framework
