#include "platform/demangle.h"

namespace quorvel::platform {

// The Microsoft compiler's type names are readable as they are ("struct quorvel::Foo").
std::string demangle(const char* type_name) { return type_name; }

}  // namespace quorvel::platform
