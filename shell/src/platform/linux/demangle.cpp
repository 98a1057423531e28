#include "platform/demangle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace quorvel::platform {

std::string demangle(const char* type_name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type_name, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : type_name;
}

}  // namespace quorvel::platform
