#include "framework/capability.h"

#include <algorithm>

namespace quorvel::framework {

bool Capability::applies_to(std::string_view window_label) const {
  return std::find(windows.begin(), windows.end(), window_label) != windows.end();
}

bool Capability::grants(std::string_view permission) const {
  return std::find(permissions.begin(), permissions.end(), permission) != permissions.end();
}

}  // namespace quorvel::framework
