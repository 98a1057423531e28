#pragma once

#include <string>

namespace quorvel::platform {

// A readable form of a compiler's type name (std::type_info::name), for programming-error
// messages; the name unchanged when it cannot be made readable.
std::string demangle(const char* type_name);

}  // namespace quorvel::platform
