#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace quorvel {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
inline constexpr char kContextThreadName[] = "generated velvane context creation";

enum class BigStackFailure { kThreadNotCreated, kPanicked };

// The fixed message with which start-up stops for each failure.
const char* failure_message(BigStackFailure failure);

// Runs `work` on a fresh thread with the given stack size and name and waits for it. The
// operating system keeps at most 15 bytes of a thread's name, so the name is shortened there.
template <typename T>
struct BigStackOutcome {
  std::optional<T> value;
  std::optional<BigStackFailure> failure;
  std::string panic_text;
};

namespace detail {
bool run_thread(std::size_t stack_size, const char* name, std::function<void()> body);
}

template <typename T>
BigStackOutcome<T> run_on_big_stack(std::size_t stack_size, const char* name,
                                    const std::function<T()>& work) {
  BigStackOutcome<T> outcome;
  bool started = detail::run_thread(stack_size, name, [&] {
    try {
      outcome.value.emplace(work());
    } catch (const std::exception& e) {
      outcome.failure = BigStackFailure::kPanicked;
      outcome.panic_text = e.what();
    } catch (...) {
      outcome.failure = BigStackFailure::kPanicked;
    }
  });
  if (!started) outcome.failure = BigStackFailure::kThreadNotCreated;
  return outcome;
}

}  // namespace quorvel
