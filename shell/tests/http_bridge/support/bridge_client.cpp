#include "support/bridge_client.h"

#include <strings.h>

namespace quorvel::http_bridge::testing {

Json get_config(const std::string& url) {
  return {{"method", "GET"}, {"url", url}, {"headers", Json::array()}, {"data", nullptr}};
}

std::vector<std::string> header_values(const Json& head, const std::string& name) {
  std::vector<std::string> values;
  for (const auto& pair : head.at("headers"))
    if (strcasecmp(pair[0].get<std::string>().c_str(), name.c_str()) == 0)
      values.push_back(pair[1].get<std::string>());
  return values;
}

CommandResult BridgeClient::fetch(const Json& client_config) {
  PendingReply pending;
  bridge_.fetch({{"clientConfig", client_config}}, scope_, pending.reply());
  return pending.get();
}

std::uint64_t BridgeClient::fetch_ok(const Json& client_config) {
  auto result = fetch(client_config);
  if (!result.is_ok()) {
    ADD_FAILURE() << "fetch failed: " << result.error_message();
    return 0;
  }
  return result.value().get<std::uint64_t>();
}

PendingReply BridgeClient::start_send(std::uint64_t rid) {
  PendingReply pending;
  bridge_.fetch_send({{"rid", rid}}, pending.reply());
  return pending;
}

PendingReply BridgeClient::start_read(std::uint64_t body_rid) {
  PendingReply pending;
  bridge_.fetch_read_body({{"rid", body_rid}}, pending.reply());
  return pending;
}

CommandResult BridgeClient::cancel(std::uint64_t rid) {
  PendingReply pending;
  bridge_.fetch_cancel({{"rid", rid}}, pending.reply());
  return pending.get();
}

CommandResult BridgeClient::cancel_body(std::uint64_t body_rid) {
  PendingReply pending;
  bridge_.fetch_cancel_body({{"rid", body_rid}}, pending.reply());
  return pending.get();
}

ReadBody BridgeClient::read_all(std::uint64_t body_rid) {
  ReadBody out;
  while (!out.ended) {
    auto result = start_read(body_rid).get();
    if (!result.is_ok()) {
      out.error = result.error_message();
      break;
    }
    const Json& bytes = result.value();
    if (!bytes.is_array() || bytes.empty()) {
      out.error = "a read without its flag byte";
      break;
    }
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
      out.bytes.push_back(static_cast<char>(bytes[i].get<int>()));
    out.chunk_sizes.push_back(bytes.size() - 1);
    out.ended = bytes.back().get<int>() == 1;
  }
  return out;
}

BridgeClient::Answer BridgeClient::get(const std::string& url) {
  auto rid = fetch_ok(get_config(url));
  auto head = start_send(rid).get();
  ReadBody body;
  if (head.is_ok()) body = read_all(head.value().at("rid").get<std::uint64_t>());
  return {std::move(head), std::move(body)};
}

}  // namespace quorvel::http_bridge::testing
