#include "lib/run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "article_images/cache_state.h"
#include "framework/app.h"
#include "http_bridge/http_plugin.h"
#include "lib/commands.h"
#include "lib/context_thread.h"
#include "lib/generated_context.h"
#include "platform/linux/gtk_host.h"

namespace quorvel {
namespace {

[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(101);
}

}  // namespace

int run(int argc, char** argv) {
  framework::Builder builder;
  builder.plugin(http_bridge::make_http_plugin());
  builder.manage(std::make_shared<article_images::ArticleImageCacheState>());
  builder.invoke_handler(shell_commands());

  auto built = run_on_big_stack<framework::Context>(kContextThreadStack, kContextThreadName,
                                                    &generated::make_context);
  if (built.failure) {
    if (!built.panic_text.empty()) std::fprintf(stderr, "%s\n", built.panic_text.c_str());
    stop(failure_message(*built.failure));
  }

  platform::linux_gtk::HostOptions options;
  options.automation = platform::linux_gtk::launched_by_webdriver(argc, argv);
  framework::App app =
      builder.build(std::move(*built.value), platform::linux_gtk::make_gtk_host(options));
  if (auto error = app.run()) stop("error while running velvane application: " + *error);
  return 0;
}

}  // namespace quorvel
