#include "test_support/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace quorvel::test_support {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trim(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

bool is_ipv6(const std::string& address) { return address.find(':') != std::string::npos; }

// A numeric address and port as the socket calls take them.
struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  SocketAddress(const std::string& address, std::uint16_t port) {
    int parsed = 0;
    if (is_ipv6(address)) {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
      v6->sin6_family = AF_INET6;
      v6->sin6_port = htons(port);
      parsed = ::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr);
      length = sizeof(sockaddr_in6);
    } else {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
      v4->sin_family = AF_INET;
      v4->sin_port = htons(port);
      parsed = ::inet_pton(AF_INET, address.c_str(), &v4->sin_addr);
      length = sizeof(sockaddr_in);
    }
    if (parsed != 1) throw std::runtime_error("not a numeric address: " + address);
  }

  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
  std::uint16_t port() const {
    return ntohs(storage.ss_family == AF_INET6
                     ? reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port
                     : reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
  }
};

// A socket bound to `address` on a port the system picks; `port` receives that port.
int bound_socket(const std::string& address, std::uint16_t& port) {
  SocketAddress where(address, 0);
  int fd = ::socket(where.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd, where.get(), where.length) != 0 ||
      ::getsockname(fd, where.get(), &where.length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind a test socket on " + address);
  }
  port = where.port();
  return fd;
}

// Reads one request: head up to the blank line, then Content-Length bytes of body.
bool read_request(int socket, ReceivedRequest& out) {
  std::string data;
  char buffer[16384];
  std::size_t head_end;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    auto n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  std::istringstream head(data.substr(0, head_end));
  std::string line;
  std::getline(head, line);
  std::istringstream request_line(line);
  request_line >> out.method >> out.target;
  while (std::getline(head, line)) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    out.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
  }
  std::size_t length = 0;
  if (out.has_header("Content-Length")) length = std::stoul(out.header("Content-Length"));
  out.body = data.substr(head_end + 4);
  while (out.body.size() < length) {
    auto n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    out.body.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

std::string head_text(int status, std::string_view reason, const Headers& headers) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
  text += "Connection: close\r\n";
  return text;
}

}  // namespace

std::string ReceivedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (same_name(key, name)) return value;
  return {};
}

bool ReceivedRequest::has_header(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return same_name(h.first, name); });
}

bool Exchange::send_all(std::string_view data) {
  while (!data.empty()) {
    auto n = ::send(socket_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Exchange::write_chunk(std::string_view data) {
  std::ostringstream size;
  size << std::hex << data.size() << "\r\n";
  return send_all(size.str()) && send_all(data) && send_all("\r\n");
}

void Exchange::respond(int status, std::string_view reason, const Headers& headers,
                       std::string_view body) {
  send_all(head_text(status, reason, headers) + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n");
  send_all(body);
}

void Exchange::respond(const HttpResponse& response) {
  std::string head = head_text(response.status, "Answer", response.headers);
  if (!response.chunked) {
    head += "Content-Length: " +
            std::to_string(response.content_length.value_or(response.body.size())) + "\r\n\r\n";
    if (send_all(head)) send_all(response.body);
    return;
  }
  if (!send_all(head + "Transfer-Encoding: chunked\r\n\r\n")) return;
  constexpr std::size_t kChunk = 64 * 1024;
  std::string_view body = response.body;
  while (!body.empty()) {
    std::string_view piece = body.substr(0, kChunk);
    if (!write_chunk(piece)) return;
    body.remove_prefix(piece.size());
  }
  end_stream();
}

void Exchange::begin_stream(int status, std::string_view reason, const Headers& headers) {
  send_all(head_text(status, reason, headers) + "Transfer-Encoding: chunked\r\n\r\n");
}

void Exchange::send_chunk(std::string_view data) { write_chunk(data); }

void Exchange::end_stream() { send_all("0\r\n\r\n"); }

bool Exchange::wait_for_close(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd entry{socket_, POLLIN | POLLRDHUP, 0};
    if (::poll(&entry, 1, 50) > 0) {
      if (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
      char byte;
      if (::recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return true;
    }
  }
  return false;
}

Handler answer_with(ResponseHandler answer) {
  return [answer = std::move(answer)](Exchange& exchange) {
    exchange.respond(answer(exchange.request()));
  };
}

TestServer::TestServer(Handler handler, const std::string& address)
    : handler_(std::move(handler)), address_(address) {
  listener_ = bound_socket(address_, port_);
  if (::listen(listener_, 256) != 0) {
    ::close(listener_);
    throw std::runtime_error("test server cannot listen on " + address_);
  }
  acceptor_ = std::thread([this] { accept_loop(); });
}

TestServer::~TestServer() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  for (auto& connection : connections) connection.join();
}

std::string TestServer::origin() const {
  std::string host = is_ipv6(address_) ? "[" + address_ + "]" : address_;
  return "http://" + host + ":" + std::to_string(port_);
}

std::vector<ReceivedRequest> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t TestServer::requests_for(std::string_view target) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(requests_.begin(), requests_.end(),
                    [&](const ReceivedRequest& request) { return request.target == target; }));
}

void TestServer::accept_loop() {
  while (!stopping_) {
    int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      if (stopping_) return;
      continue;
    }
    ++accepted_;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, socket] { serve(socket); });
  }
}

void TestServer::serve(int socket) {
  // A client that stops reading must not hold the server (and the test) forever.
  timeval limit{10, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  ReceivedRequest request;
  if (read_request(socket, request)) {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    Exchange exchange(socket, std::move(request));
    handler_(exchange);
  }
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

StalledPort::StalledPort() {
  listener_ = bound_socket("127.0.0.1", port_);
  ::listen(listener_, 0);
  SocketAddress address("127.0.0.1", port_);
  for (int i = 0; i < 4; ++i) {
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(filler, address.get(), address.length);
    fillers_.push_back(filler);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

StalledPort::~StalledPort() {
  for (int filler : fillers_) ::close(filler);
  ::close(listener_);
}

std::uint16_t unused_port() {
  std::uint16_t port = 0;
  int fd = bound_socket("127.0.0.1", port);
  ::close(fd);
  return port;
}

}  // namespace quorvel::test_support
