#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel::test_support {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct ReceivedRequest {
  std::string method;
  std::string target;  // path and query as sent
  Headers headers;
  std::string body;

  // The value of the first header of that name (any case), empty when absent.
  std::string header(std::string_view name) const;
  bool has_header(std::string_view name) const;
};

// A whole answer decided up front, for handlers that do not need to pace it.
struct HttpResponse {
  int status = 200;
  Headers headers;
  std::string body;
  bool chunked = false;                         // send the body in chunks of 64 KiB
  std::optional<std::uint64_t> content_length;  // declared instead of the body's size
};

// One connection of the test server: the request it carried and the way to answer it.
// Every answer closes the connection afterwards.
class Exchange {
 public:
  Exchange(int socket, ReceivedRequest request) : socket_(socket), request_(std::move(request)) {}

  const ReceivedRequest& request() const { return request_; }
  void respond(int status, std::string_view reason, const Headers& headers, std::string_view body);
  // Sends the whole answer; stops early once the peer is gone.
  void respond(const HttpResponse& response);
  // Bytes exactly as given, for answers no well-formed server would send.
  void send_raw(std::string_view bytes) { send_all(bytes); }
  // A chunked answer sent piece by piece.
  void begin_stream(int status, std::string_view reason, const Headers& headers);
  void send_chunk(std::string_view data);
  void end_stream();
  // True once the peer has closed the connection, false when `timeout` passed first.
  bool wait_for_close(std::chrono::milliseconds timeout);

 private:
  bool send_all(std::string_view data);
  bool write_chunk(std::string_view data);

  int socket_;
  ReceivedRequest request_;
};

using Handler = std::function<void(Exchange&)>;
using ResponseHandler = std::function<HttpResponse(const ReceivedRequest&)>;

// A handler that answers every request with what `answer` returns for it.
Handler answer_with(ResponseHandler answer);

// A tiny threaded HTTP/1.1 server on a loopback address with an ephemeral port: one thread
// per connection, one request per connection. It keeps the requests it read and counts the
// connections it accepted. `address` is a numeric IPv4 or IPv6 address, 127.0.0.1 by default.
class TestServer {
 public:
  explicit TestServer(Handler handler, const std::string& address = "127.0.0.1");
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string origin() const;
  std::string url(std::string_view path) const { return origin() + std::string(path); }
  int accepted() const { return accepted_.load(); }
  std::vector<ReceivedRequest> requests() const;
  // How many of the requests asked for exactly `target`.
  std::size_t requests_for(std::string_view target) const;

 private:
  void accept_loop();
  void serve(int socket);

  Handler handler_;
  std::string address_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<int> accepted_{0};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<ReceivedRequest> requests_;
};

// A port on 127.0.0.1 on which nothing listens.
std::uint16_t unused_port();

// A port on 127.0.0.1 whose listener never accepts and whose queue is full, so a new
// connection attempt neither succeeds nor fails.
class StalledPort {
 public:
  StalledPort();
  ~StalledPort();
  StalledPort(const StalledPort&) = delete;
  StalledPort& operator=(const StalledPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace quorvel::test_support
