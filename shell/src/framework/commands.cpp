#include "framework/commands.h"

#include <utility>

namespace quorvel::framework {

void CommandRegistry::add(std::string name, Command command) {
  commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* CommandRegistry::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : commands_) out.push_back(name);
  return out;
}

bool PluginRegistry::add(Plugin plugin) {
  std::string name = plugin.name;
  return plugins_.emplace(std::move(name), std::move(plugin)).second;
}

const Plugin* PluginRegistry::find(std::string_view name) const {
  auto it = plugins_.find(name);
  return it == plugins_.end() ? nullptr : &it->second;
}

}  // namespace quorvel::framework
