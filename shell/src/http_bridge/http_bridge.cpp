#include "http_bridge/http_bridge.h"

#include <curl/curl.h>

#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "http_bridge/cookie_jar.h"
#include "http_bridge/transfer.h"

namespace quorvel::http_bridge {
namespace {

using framework::CommandResult;
using framework::Json;
using framework::Reply;

constexpr std::size_t kChunkLimit = 64 * 1024;  // bytes in one read reply
constexpr const char* kCancelled = "Request cancelled";
constexpr const char* kStopped = "the HTTP bridge has stopped";

std::optional<std::uint64_t> rid_of(const Json& args) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find("rid");
  if (it == args.end() || !it->is_number_integer() || it->get<long long>() < 1) return std::nullopt;
  return it->get<std::uint64_t>();
}

// Hands a pending reply its answer once.
void answer(Reply& pending, CommandResult result) {
  Reply reply = std::move(pending);
  pending = nullptr;
  if (reply) reply(std::move(result));
}

}  // namespace

struct HttpBridge::Engine final : TransferEvents {
  explicit Engine(BridgeOptions options) : jar(options.cookie_file) {
    multi = curl_multi_init();
    if (multi == nullptr) throw std::runtime_error("the HTTP client could not start");
    thread = std::thread([this] { loop(); });
  }

  ~Engine() override {
    {
      std::lock_guard lock(queue_mutex);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    thread.join();
    curl_multi_cleanup(multi);
  }

  // Runs `task` on the bridge thread; once the bridge has stopped, `reply` gets an error.
  void post(const Reply& reply, std::function<void()> task) {
    bool queued = false;
    {
      std::lock_guard lock(queue_mutex);
      if (!stopping) {
        queue.push_back(std::move(task));
        queued = true;
      }
    }
    if (!queued) return reply(CommandResult::error(kStopped));
    curl_multi_wakeup(multi);
  }

  // The bridge thread: runs the operations posted to it and drives every transfer.
  void loop() {
    while (true) {
      std::vector<std::function<void()>> tasks;
      bool stop;
      {
        std::lock_guard lock(queue_mutex);
        tasks.swap(queue);
        stop = stopping;
      }
      for (auto& task : tasks) {
        try {
          task();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "quorvel: an HTTP bridge operation failed: %s\n", e.what());
        }
      }
      if (stop) break;
      int running = 0;
      curl_multi_perform(multi, &running);
      collect_finished();
      save_cookies();
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    while (!requests.empty()) {
      auto transfer = requests.begin()->second;
      answer(transfer->head_reply, CommandResult::error(kStopped));
      answer(transfer->read_reply, CommandResult::error(kStopped));
      release(transfer);
    }
    save_cookies();
  }

  void collect_finished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      CURLcode code = message->data.result;
      Transfer* raw = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
      curl_multi_remove_handle(multi, easy);
      auto transfer = requests.at(raw->request_rid);
      transfer->in_flight = false;
      if (transfer->redirecting && code == CURLE_OK && transfer->redirect_url()) {
        if (transfer->follow_redirect() &&
            curl_multi_add_handle(multi, transfer->easy) == CURLM_OK) {
          transfer->in_flight = true;
          continue;
        }
        if (transfer->failure.empty()) transfer->failure = "the HTTP client refused the redirect";
      }
      transfer->redirecting = false;  // a 3xx without a place to go is the final answer
      transfer->finished = true;
      if (code != CURLE_OK && transfer->failure.empty())
        transfer->failure = transfer->describe(code);
      if (!transfer->head_done) {
        if (transfer->failure.empty()) {
          transfer->head_done = true;
          head_arrived(*transfer);
        } else {
          answer(transfer->head_reply, CommandResult::error(transfer->failure));
          release(transfer);
          continue;
        }
      }
      deliver(*transfer);
    }
  }

  void save_cookies() {
    if (!cookies_dirty) return;
    cookies_dirty = false;
    if (auto error = jar.save_if_changed())
      std::fprintf(stderr, "quorvel: the cookie jar was not saved: %s\n", error->c_str());
  }

  // TransferEvents, called inside the HTTP client's callbacks on the bridge thread.
  void head_arrived(Transfer& transfer) override {
    // Cookies of this answer are on disk before the page sees it.
    save_cookies();
    transfer.body_rid = next_rid++;
    bodies[transfer.body_rid] = requests.at(transfer.request_rid);
    Json headers = Json::array();
    for (const auto& [name, value] : transfer.headers) headers.push_back({name, value});
    answer(transfer.head_reply, CommandResult::ok({{"status", transfer.status},
                                                   {"statusText", transfer.status_text},
                                                   {"url", transfer.final_url()},
                                                   {"headers", std::move(headers)},
                                                   {"rid", transfer.body_rid}}));
  }

  void body_arrived(Transfer& transfer) override { deliver(transfer); }

  void cookies_changed() override { cookies_dirty = true; }

  // Answers a pending read when there are bytes, an end or an error to report.
  void deliver(Transfer& transfer) {
    if (!transfer.read_reply || (transfer.body.empty() && !transfer.finished)) return;
    if (transfer.body.empty() && !transfer.failure.empty()) {
      answer(transfer.read_reply, CommandResult::error(transfer.failure));
      release(requests.at(transfer.request_rid));
      return;
    }
    std::size_t n = std::min(transfer.body.size(), kChunkLimit);
    bool ended = transfer.finished && transfer.failure.empty() && n == transfer.body.size();
    Json bytes = Json::array();
    for (std::size_t i = 0; i < n; ++i)
      bytes.push_back(static_cast<unsigned char>(transfer.body[i]));
    bytes.push_back(ended ? 1 : 0);
    transfer.body.erase(0, n);
    answer(transfer.read_reply, CommandResult::ok(std::move(bytes)));
    if (ended) {
      release(requests.at(transfer.request_rid));
    } else if (transfer.paused && transfer.body.size() < Transfer::kPauseAbove) {
      // Never reached from inside a callback: a paused transfer gets none.
      transfer.paused = false;
      curl_easy_pause(transfer.easy, CURLPAUSE_CONT);
    }
  }

  void release(std::shared_ptr<Transfer> transfer) {
    if (transfer->in_flight) curl_multi_remove_handle(multi, transfer->easy);
    transfer->in_flight = false;
    requests.erase(transfer->request_rid);
    if (transfer->body_rid != 0) bodies.erase(transfer->body_rid);
  }

  std::shared_ptr<Transfer> find(std::map<std::uint64_t, std::shared_ptr<Transfer>>& table,
                                 std::uint64_t rid) {
    auto it = table.find(rid);
    return it == table.end() ? nullptr : it->second;
  }

  CookieJar jar;
  CURLM* multi = nullptr;
  std::thread thread;
  std::mutex queue_mutex;
  std::vector<std::function<void()>> queue;
  bool stopping = false;

  // Owned by the bridge thread.
  std::uint64_t next_rid = 1;
  std::map<std::uint64_t, std::shared_ptr<Transfer>> requests;
  std::map<std::uint64_t, std::shared_ptr<Transfer>> bodies;
  bool cookies_dirty = false;
};

HttpBridge::HttpBridge(BridgeOptions options)
    : engine_(std::make_unique<Engine>(std::move(options))) {}

HttpBridge::~HttpBridge() = default;

void HttpBridge::fetch(const Json& args, const UrlScope& scope, Reply reply) {
  RequestConfig config;
  try {
    config = parse_request_config(args);
  } catch (const std::invalid_argument& e) {
    reply(CommandResult::error(e.what()));
    return;
  }
  // Checked before anything reaches the network.
  if (!scope.allows(config.target)) {
    reply(CommandResult::error("URL " + config.target.url +
                               " refused: it is outside the HTTP bridge's allowed URLs"));
    return;
  }
  std::shared_ptr<Transfer> transfer;
  try {
    transfer = std::make_shared<Transfer>(std::move(config), scope, engine_->jar, *engine_);
  } catch (const std::exception& e) {
    reply(CommandResult::error(e.what()));
    return;
  }
  Engine* engine = engine_.get();
  engine->post(reply, [engine, transfer, reply] {
    transfer->request_rid = engine->next_rid++;
    engine->requests[transfer->request_rid] = transfer;
    reply(CommandResult::ok(transfer->request_rid));
  });
}

void HttpBridge::fetch_send(const Json& args, Reply reply) {
  auto rid = rid_of(args);
  if (!rid) return reply(CommandResult::error("fetch_send needs the rid of a request"));
  Engine* engine = engine_.get();
  engine->post(reply, [engine, rid = *rid, reply]() mutable {
    auto transfer = engine->find(engine->requests, rid);
    if (!transfer) return reply(CommandResult::error("no request with rid " + std::to_string(rid)));
    if (transfer->sent)
      return reply(CommandResult::error("request " + std::to_string(rid) + " was already sent"));
    transfer->sent = true;
    transfer->head_reply = std::move(reply);
    if (curl_multi_add_handle(engine->multi, transfer->easy) != CURLM_OK) {
      answer(transfer->head_reply, CommandResult::error("the HTTP client refused the request"));
      engine->release(transfer);
      return;
    }
    transfer->in_flight = true;
  });
}

void HttpBridge::fetch_read_body(const Json& args, Reply reply) {
  auto rid = rid_of(args);
  if (!rid) return reply(CommandResult::error("fetch_read_body needs the rid of a body"));
  Engine* engine = engine_.get();
  engine->post(reply, [engine, rid = *rid, reply]() mutable {
    auto transfer = engine->find(engine->bodies, rid);
    if (!transfer) return reply(CommandResult::error("no body with rid " + std::to_string(rid)));
    if (transfer->read_reply)
      return reply(CommandResult::error("body " + std::to_string(rid) + " is already being read"));
    transfer->read_reply = std::move(reply);
    engine->deliver(*transfer);
  });
}

void HttpBridge::fetch_cancel(const Json& args, Reply reply) {
  auto rid = rid_of(args);
  if (!rid) return reply(CommandResult::error("fetch_cancel needs the rid of a request"));
  Engine* engine = engine_.get();
  engine->post(reply, [engine, rid = *rid, reply] {
    // Cancelling what has already finished is not an error.
    if (auto transfer = engine->find(engine->requests, rid)) {
      answer(transfer->head_reply, CommandResult::error(kCancelled));
      answer(transfer->read_reply, CommandResult::error(kCancelled));
      engine->release(transfer);
    }
    reply(CommandResult::ok(nullptr));
  });
}

void HttpBridge::fetch_cancel_body(const Json& args, Reply reply) {
  auto rid = rid_of(args);
  if (!rid) return reply(CommandResult::error("fetch_cancel_body needs the rid of a body"));
  Engine* engine = engine_.get();
  engine->post(reply, [engine, rid = *rid, reply] {
    if (auto transfer = engine->find(engine->bodies, rid)) {
      answer(transfer->read_reply, CommandResult::error(kCancelled));
      engine->release(transfer);
    }
    reply(CommandResult::ok(nullptr));
  });
}

std::size_t HttpBridge::open_requests() {
  auto count = std::make_shared<std::promise<std::size_t>>();
  auto result = count->get_future();
  Engine* engine = engine_.get();
  engine->post([count](CommandResult) { count->set_value(0); },
               [engine, count] { count->set_value(engine->requests.size()); });
  return result.get();
}

}  // namespace quorvel::http_bridge
