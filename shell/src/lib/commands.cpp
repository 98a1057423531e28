#include "lib/commands.h"

#include "article_images/article_image_commands.h"
#include "desktop_appearance/desktop_appearance_command.h"
#include "platform/appearance.h"

namespace quorvel {

framework::CommandRegistry shell_commands() {
  framework::CommandRegistry registry;
  registry.add("get_desktop_appearance",
               desktop_appearance_command(&platform::make_appearance_source));
  registry.add("cache_article_images", article_images::cache_article_images_command());
  registry.add("get_cached_article_images", article_images::get_cached_article_images_command());
  return registry;
}

}  // namespace quorvel
