/*
 * Checks the parts of the shell that matter while it starts: running a callable on a thread with a
 * large stack, storing shared state by type, the image cache lock, and telling a WebDriver launch
 * from a normal one. Each test builds its own objects and depends on no other. The process
 * environment is the one thing shared, and the last test sets or clears its variable for each row
 * and clears it at the end.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <limits>

#include "article_images/cache_state.h"
#include "framework/app.h"
#include "lib/context_thread.h"

namespace quorvel {
namespace {

using article_images::ArticleImageCacheState;

TEST(ContextThread, RunsWithAnEightMebibyteStackAndItsName) {
  // The thread's details are gathered inside the callable and returned by value, since
  // pthread_self() names the big-stack thread only there. The checks run on the caller once the
  // outcome is back.
  struct Seen {
    std::size_t stack = 0;
    std::string name;
    bool other_thread = false;
  };
  const auto caller = pthread_self();
  auto outcome = run_on_big_stack<Seen>(kContextThreadStack, kContextThreadName, [caller] {
    Seen seen;
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &seen.stack);
    pthread_attr_destroy(&attr);
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    seen.name = name;
    seen.other_thread = !pthread_equal(caller, pthread_self());
    return seen;
  });
  ASSERT_FALSE(outcome.failure);
  ASSERT_TRUE(outcome.value);
  EXPECT_EQ(kContextThreadStack, 8388608u);
  EXPECT_GE(outcome.value->stack, kContextThreadStack);
  // The system may report slightly more than was asked for, so a margin of 64 KiB is allowed:
  // 8388608 + 65536 = 8454144 would already fail.
  EXPECT_LT(outcome.value->stack, kContextThreadStack + 64 * 1024);
  // The kernel keeps 15 bytes of a thread's name.
  EXPECT_EQ(outcome.value->name, std::string(kContextThreadName).substr(0, 15));
  EXPECT_TRUE(outcome.value->other_thread);
}

TEST(ContextThread, FailuresMapToTheStartupMessages) {
  auto panicked = run_on_big_stack<int>(kContextThreadStack, kContextThreadName,
                                        []() -> int { throw std::runtime_error("bad config"); });
  ASSERT_EQ(panicked.failure, BigStackFailure::kPanicked);
  EXPECT_EQ(panicked.panic_text, "bad config");

  // Half the range of size_t is far more than a process can map, so thread creation fails and the
  // callable never gets to return its 1.
  auto not_created = run_on_big_stack<int>(std::numeric_limits<std::size_t>::max() / 2,
                                           kContextThreadName, [] { return 1; });
  ASSERT_EQ(not_created.failure, BigStackFailure::kThreadNotCreated);
  EXPECT_FALSE(not_created.value);

  EXPECT_STREQ(failure_message(BigStackFailure::kThreadNotCreated),
               "unable to create thread with 8MiB stack");
  EXPECT_STREQ(failure_message(BigStackFailure::kPanicked),
               "the generated Velvane `Context` panicked during creation");
}

TEST(ManagedStateDeathTest, RegisteringTheLockTwiceStopsTheProcess) {
  framework::Builder builder;
  builder.manage(std::make_shared<ArticleImageCacheState>());
  // The statement runs in a child process, so the abort doesn't end the test run and the builder
  // here still holds just its first registration.
  EXPECT_DEATH(
      builder.manage(std::make_shared<ArticleImageCacheState>()),
      "state for type 'quorvel::article_images::ArticleImageCacheState' is already being managed");
}

TEST(ManagedState, KeepsOneValuePerType) {
  framework::ManagedState state;
  auto first = std::make_shared<ArticleImageCacheState>();
  EXPECT_TRUE(state.manage(first));
  EXPECT_FALSE(state.manage(std::make_shared<ArticleImageCacheState>()));
  // The refused second call must leave the first pointer in place, and a type that was never
  // stored yields null.
  EXPECT_EQ(state.get<ArticleImageCacheState>(), first);
  EXPECT_EQ(state.get<int>(), nullptr);
}

TEST(ArticleImageCacheState, HasASinglePermit) {
  ArticleImageCacheState state;
  {
    auto held = state.lock.lock();
    EXPECT_FALSE(state.lock.try_lock());
  }
  // The guard above gave the permit back when its scope closed. This try_lock takes it without a
  // guard, so it has to be released by hand.
  EXPECT_TRUE(state.lock.try_lock());
  state.lock.unlock();
}

}  // namespace
}  // namespace quorvel

#include <cstdlib>

#include "platform/linux/gtk_host.h"

namespace quorvel {
namespace {

TEST(Automation, OnlyWhenTheWebDriverStartsTheShell) {
  struct Case {
    const char* inspector;  // WEBKIT_INSPECTOR_SERVER, or null for unset
    std::vector<std::string> args;
    bool expected;
  } cases[] = {
      {"127.0.0.1:4444", {"quorvel_desktop", "--automation"}, true},
      {"127.0.0.1:4444", {"quorvel_desktop"}, false},
      {nullptr, {"quorvel_desktop", "--automation"}, false},
      {"", {"quorvel_desktop", "--automation"}, false},
      {"127.0.0.1:4444", {"quorvel_desktop", "--automation=yes"}, false},
      {"127.0.0.1:4444", {"--automation"}, false},  // argv[0] is the program, not an option
  };
  for (const auto& c : cases) {
    if (c.inspector != nullptr)
      setenv("WEBKIT_INSPECTOR_SERVER", c.inspector, 1);
    else
      unsetenv("WEBKIT_INSPECTOR_SERVER");
    std::vector<char*> argv;
    // The pointers borrow from the strings in c.args, which stay alive for the whole call.
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    EXPECT_EQ(
        platform::linux_gtk::launched_by_webdriver(static_cast<int>(argv.size()), argv.data()),
        c.expected)
        << (c.inspector ? c.inspector : "(unset)") << " " << c.args.back();
  }
  unsetenv("WEBKIT_INSPECTOR_SERVER");
}

}  // namespace
}  // namespace quorvel
