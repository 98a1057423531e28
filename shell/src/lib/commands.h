#pragma once

#include "framework/commands.h"

namespace quorvel {

// The shell's own commands: get_desktop_appearance (answered on the calling thread),
// cache_article_images and get_cached_article_images (on the worker pool).
framework::CommandRegistry shell_commands();

}  // namespace quorvel
