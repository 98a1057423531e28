#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "framework/commands.h"
#include "http_bridge/url_scope.h"

namespace quorvel::http_bridge {

struct BridgeOptions {
  std::filesystem::path cookie_file;  // the persisted jar, loaded at start
};

// The native half of the page's fetch: requests and response bodies live in a table of
// numeric resource ids, and one bridge thread drives every transfer in flight, so no worker
// waits on the network. Each operation replies exactly once, from the calling thread when
// it can answer at once and from the bridge thread once data has arrived.
class HttpBridge {
 public:
  explicit HttpBridge(BridgeOptions options);
  ~HttpBridge();  // cancels what is in flight; pending calls get an error
  HttpBridge(const HttpBridge&) = delete;
  HttpBridge& operator=(const HttpBridge&) = delete;

  // {clientConfig} → rid of a prepared request; refused before any traffic when the URL is
  // outside `scope`, which also bounds every redirect the request follows.
  void fetch(const framework::Json& args, const UrlScope& scope, framework::Reply reply);
  // {rid} → {status, statusText, url, headers, rid} once the final answer's head has arrived.
  void fetch_send(const framework::Json& args, framework::Reply reply);
  // {rid} of a body → the next bytes followed by a flag byte, 1 when the body has ended.
  void fetch_read_body(const framework::Json& args, framework::Reply reply);
  // {rid} of a request: stops it (and its body) wherever it is.
  void fetch_cancel(const framework::Json& args, framework::Reply reply);
  // {rid} of a body: stops reading it and frees it.
  void fetch_cancel_body(const framework::Json& args, framework::Reply reply);

  // How many requests still hold resources (for leak checks).
  std::size_t open_requests();

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace quorvel::http_bridge
