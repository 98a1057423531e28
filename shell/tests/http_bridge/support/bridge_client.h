#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "http_bridge/http_bridge.h"
#include "support/pending_reply.h"

namespace quorvel::http_bridge::testing {

// A response body read through the bridge to its end.
struct ReadBody {
  std::string bytes;
  std::vector<std::size_t> chunk_sizes;  // data bytes of each read
  bool ended = false;                    // a read carried the end flag
  std::string error;                     // the failure that stopped reading, if any
};

// Drives a bridge the way the page's fetch wrapper does, one operation at a time.
class BridgeClient {
 public:
  BridgeClient(HttpBridge& bridge, UrlScope scope) : bridge_(bridge), scope_(std::move(scope)) {}

  CommandResult fetch(const Json& client_config);
  std::uint64_t fetch_ok(const Json& client_config);  // the request's rid (test failure if not)
  PendingReply start_send(std::uint64_t rid);
  PendingReply start_read(std::uint64_t body_rid);
  CommandResult cancel(std::uint64_t rid);
  CommandResult cancel_body(std::uint64_t body_rid);
  ReadBody read_all(std::uint64_t body_rid);

  // fetch + fetch_send + every body read of a GET.
  struct Answer {
    CommandResult head;
    ReadBody body;
  };
  Answer get(const std::string& url);

 private:
  HttpBridge& bridge_;
  UrlScope scope_;
};

Json get_config(const std::string& url);

// The header values of that name (any case) in an answer's header pairs.
std::vector<std::string> header_values(const Json& head, const std::string& name);

}  // namespace quorvel::http_bridge::testing
