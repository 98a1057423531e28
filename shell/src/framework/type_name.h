#pragma once

#include <string>
#include <typeinfo>

#include "platform/demangle.h"

namespace quorvel::framework {

// A readable name of a type for programming-error messages.
template <typename T>
std::string type_name() {
  return platform::demangle(typeid(T).name());
}

}  // namespace quorvel::framework
