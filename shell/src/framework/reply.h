#pragma once

#include <string>

#include "framework/result.h"

namespace quorvel::framework {

// A command's answer as it travels back to the page: on success the value as JSON text that
// the page parses (never evaluates), with object members in the order the command wrote
// them; on failure the error message, which rejects the page's promise.
struct SerialisedReply {
  bool ok = false;
  std::string text;
};

SerialisedReply serialise_reply(const CommandResult& result);

}  // namespace quorvel::framework
