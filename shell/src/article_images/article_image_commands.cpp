#include "article_images/article_image_commands.h"

#include <string>
#include <vector>

#include "article_images/article_image_cache.h"
#include "article_images/cache_state.h"
#include "framework/context.h"
#include "platform/folders.h"

namespace quorvel::article_images {
namespace {

using framework::Command;
using framework::CommandResult;
using framework::InvokeContext;
using framework::Json;

// Reads {"request": {"imageUrls": [text, …]}}; other members are ignored.
std::optional<std::vector<std::string>> image_urls_of(const Json& args) {
  if (!args.is_object()) return std::nullopt;
  auto request = args.find("request");
  if (request == args.end() || !request->is_object()) return std::nullopt;
  auto urls = request->find("imageUrls");
  if (urls == request->end() || !urls->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& url : *urls) {
    if (!url.is_string()) return std::nullopt;
    out.push_back(url.get<std::string>());
  }
  return out;
}

template <typename Run>
Command cache_command(const char* name, Run run) {
  return Command::on_worker_pool([name, run](const Json& args, const InvokeContext& ctx) {
    auto urls = image_urls_of(args);
    if (!urls)
      return CommandResult::error(std::string("invalid arguments for ") + name +
                                  ": expected {request: {imageUrls: [text]}}");
    auto state = ctx.state.get<ArticleImageCacheState>();
    if (!state) return CommandResult::error("the article image cache is not set up");
    try {
      auto options = production_options(article_image_folder(ctx.context.identifier));
      options.stop = ctx.stop;
      ArticleImageCache cache(state->lock, std::move(options));
      return CommandResult::ok(run(cache, *urls).to_json());
    } catch (const ArticleImageCacheError& e) {
      return CommandResult::error(e.what());
    }
  });
}

}  // namespace

std::filesystem::path article_image_folder(std::string_view identifier) {
  return platform::app_cache_dir(identifier) / "article-images";
}

Command cache_article_images_command() {
  return cache_command("cache_article_images",
                       [](ArticleImageCache& cache, const std::vector<std::string>& urls) {
                         return cache.cache_images(urls);
                       });
}

Command get_cached_article_images_command() {
  return cache_command("get_cached_article_images",
                       [](ArticleImageCache& cache, const std::vector<std::string>& urls) {
                         return cache.cached_images(urls);
                       });
}

}  // namespace quorvel::article_images
