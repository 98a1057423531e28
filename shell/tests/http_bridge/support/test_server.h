#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel::http_bridge::testing {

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

// One connection of the test server: the request it carried and the way to answer it.
// Every answer closes the connection afterwards.
class Exchange {
 public:
  Exchange(int socket, ReceivedRequest request) : socket_(socket), request_(std::move(request)) {}

  const ReceivedRequest& request() const { return request_; }
  void respond(int status, std::string_view reason, const Headers& headers, std::string_view body);
  // A chunked answer sent piece by piece.
  void begin_stream(int status, std::string_view reason, const Headers& headers);
  void send_chunk(std::string_view data);
  void end_stream();
  // True once the peer has closed the connection, false when `timeout` passed first.
  bool wait_for_close(std::chrono::milliseconds timeout);

 private:
  bool send_all(std::string_view data);

  int socket_;
  ReceivedRequest request_;
};

using Handler = std::function<void(Exchange&)>;

// A tiny threaded HTTP/1.1 server on 127.0.0.1 with an ephemeral port: one thread per
// connection, one request per connection. It counts the connections it accepted.
class TestServer {
 public:
  explicit TestServer(Handler handler);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(std::string_view path) const { return origin() + std::string(path); }
  int accepted() const { return accepted_.load(); }
  std::vector<ReceivedRequest> requests() const;

 private:
  void accept_loop();
  void serve(int socket);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<ReceivedRequest> requests_;
};

// A loopback port on which nothing listens.
int unused_port();

// A loopback port whose listener never accepts and whose queue is full, so a new connection
// attempt neither succeeds nor fails.
class StalledPort {
 public:
  StalledPort();
  ~StalledPort();
  StalledPort(const StalledPort&) = delete;
  StalledPort& operator=(const StalledPort&) = delete;
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace quorvel::http_bridge::testing
