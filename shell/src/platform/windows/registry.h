#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/windows_desktop.h"

namespace quorvel::platform::windows {

// A value's type and bytes; nothing when its key or the value cannot be opened and read.
std::optional<RegistryValue> read_registry_value(RegistryHive hive, std::string_view key,
                                                 std::string_view name);

// A REG_SZ value as UTF-8 without its terminating zeros; nothing for any other type.
std::optional<std::string> read_registry_string(RegistryHive hive, std::string_view key,
                                                std::string_view name);

}  // namespace quorvel::platform::windows
