#include "framework/reply.h"

namespace quorvel::framework {

SerialisedReply serialise_reply(const CommandResult& result) {
  if (!result.is_ok()) return {false, result.error_message()};
  // Text that is not UTF-8 is replaced rather than refused: the page gets an answer.
  return {true, result.value().dump(-1, ' ', false, Json::error_handler_t::replace)};
}

}  // namespace quorvel::framework
