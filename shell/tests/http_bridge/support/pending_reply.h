#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "framework/commands.h"

namespace quorvel::http_bridge::testing {

using framework::CommandResult;
using framework::Json;
using framework::Reply;

// The answer of one bridge operation, awaited by the test.
class PendingReply {
 public:
  PendingReply() : promise_(std::make_shared<std::promise<CommandResult>>()) {
    future_ = promise_->get_future();
  }

  Reply reply() {
    return [promise = promise_](CommandResult result) { promise->set_value(std::move(result)); };
  }

  bool ready_within(std::chrono::milliseconds wait) {
    return future_.wait_for(wait) == std::future_status::ready;
  }

  // The answer; a test failure (and an error result) when none came within the time.
  CommandResult get(std::chrono::milliseconds wait = std::chrono::seconds(15)) {
    if (!ready_within(wait)) {
      ADD_FAILURE() << "no reply within " << wait.count() << " ms";
      return CommandResult::error("no reply");
    }
    return future_.get();
  }

 private:
  std::shared_ptr<std::promise<CommandResult>> promise_;
  std::future<CommandResult> future_;
};

}  // namespace quorvel::http_bridge::testing
