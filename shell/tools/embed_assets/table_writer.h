// Writes a generated table as C++ source, an assembler file and the blob of compressed bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "embedded_table.h"

namespace quorvel::embed {

inline constexpr std::string_view kDefaultNamespace = "quorvel::generated";

// Writes embedded_assets.cpp (defining `<cpp_namespace>::embedded_assets()`), embedded_assets.S
// and embedded_assets.bin into `output_dir`, creating it when needed. Throws EmbedError for an
// invalid namespace or a write failure.
void write_embedded_table(const EmbeddedTable& table, const std::filesystem::path& output_dir,
                          std::string_view cpp_namespace = kDefaultNamespace);

// `text` as a C++ string literal: printable ASCII as is, everything else escaped.
std::string cpp_string_literal(std::string_view text);

}  // namespace quorvel::embed
