#include "support/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace quorvel::http_bridge::testing {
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

int bound_socket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("bind failed");
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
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

void Exchange::respond(int status, std::string_view reason, const Headers& headers,
                       std::string_view body) {
  send_all(head_text(status, reason, headers) + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n");
  send_all(body);
}

void Exchange::begin_stream(int status, std::string_view reason, const Headers& headers) {
  send_all(head_text(status, reason, headers) + "Transfer-Encoding: chunked\r\n\r\n");
}

void Exchange::send_chunk(std::string_view data) {
  std::ostringstream size;
  size << std::hex << data.size() << "\r\n";
  send_all(size.str());
  send_all(data);
  send_all("\r\n");
}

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

TestServer::TestServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = bound_socket(port_);
  if (::listen(listener_, 256) != 0) throw std::runtime_error("listen failed");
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

std::vector<ReceivedRequest> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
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
  listener_ = bound_socket(port_);
  ::listen(listener_, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  for (int i = 0; i < 4; ++i) {
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(filler);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

StalledPort::~StalledPort() {
  for (int filler : fillers_) ::close(filler);
  ::close(listener_);
}

int unused_port() {
  int port = 0;
  int fd = bound_socket(port);
  ::close(fd);
  return port;
}

}  // namespace quorvel::http_bridge::testing
