#include "lib/commands.h"

#include <string>

namespace quorvel {
namespace {

using framework::Command;
using framework::CommandResult;
using framework::InvokeContext;
using framework::Json;
using framework::RunOn;

// The three commands exist so the client can already call them; what each one does is
// built with the desktop appearance and the article image cache.
Command not_yet_available(const char* name, RunOn where) {
  return Command{
      where,
      [name](const Json&, const InvokeContext&) {
        return CommandResult::error(std::string(name) + " is not available in this build");
      },
      {}};
}

}  // namespace

framework::CommandRegistry shell_commands() {
  framework::CommandRegistry registry;
  registry.add("get_desktop_appearance",
               not_yet_available("get_desktop_appearance", RunOn::kCallerThread));
  registry.add("cache_article_images",
               not_yet_available("cache_article_images", RunOn::kWorkerPool));
  registry.add("get_cached_article_images",
               not_yet_available("get_cached_article_images", RunOn::kWorkerPool));
  return registry;
}

}  // namespace quorvel
