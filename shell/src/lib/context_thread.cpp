#include "lib/context_thread.h"

#include <cstring>
#include <string>

namespace quorvel {

const char* failure_message(BigStackFailure failure) {
  switch (failure) {
    case BigStackFailure::kThreadNotCreated:
      return "unable to create thread with 8MiB stack";
    case BigStackFailure::kPanicked:
      return "the generated Velvane `Context` panicked during creation";
  }
  return "";
}

}  // namespace quorvel

namespace quorvel::detail {
namespace {

struct ThreadStart {
  std::function<void()> body;
  std::string name;
};

void* thread_main(void* arg) {
  auto* start = static_cast<ThreadStart*>(arg);
  pthread_setname_np(pthread_self(), start->name.c_str());
  start->body();
  return nullptr;
}

}  // namespace

bool run_thread(std::size_t stack_size, const char* name, std::function<void()> body) {
  ThreadStart start{std::move(body), std::string(name).substr(0, 15)};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attr, stack_size) == 0;
  pthread_t thread{};
  ok = ok && pthread_create(&thread, &attr, &thread_main, &start) == 0;
  pthread_attr_destroy(&attr);
  if (!ok) return false;
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace quorvel::detail
