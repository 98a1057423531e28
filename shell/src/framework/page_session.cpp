#include "framework/page_session.h"

#include <algorithm>
#include <random>
#include <utility>

#include "framework/origin.h"

namespace quorvel::framework {

std::string random_key() {
  std::random_device rd;
  std::string key;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) key.push_back(kHex[rd() & 15]);
  return key;
}

PageSession::PageSession(std::string window_label, std::vector<std::string> trusted_origins)
    : window_label_(std::move(window_label)),
      trusted_origins_(std::move(trusted_origins)),
      script_key_(random_key()) {}

const std::string& PageSession::begin_load() {
  load_pending_ = true;
  script_key_ = random_key();
  return script_key_;
}

void PageSession::commit(std::string_view uri) {
  load_pending_ = false;
  document_key_ = script_key_;
  document_origin_ = origin_of(uri);
}

void PageSession::load_failed(bool committed) {
  if (!committed) load_pending_ = false;
}

std::optional<std::string> PageSession::accept(std::string_view message, InvokeRequest& out) const {
  if (load_pending_) return std::string("invoke refused: a page is loading");
  if (auto refused = read_invoke_message(message, document_key_, out)) return refused;
  out.window_label = window_label_;
  out.origin = document_origin_;
  return std::nullopt;
}

bool PageSession::may_serve_assets() const {
  return !load_pending_ && std::find(trusted_origins_.begin(), trusted_origins_.end(),
                                     document_origin_) != trusted_origins_.end();
}

}  // namespace quorvel::framework
