#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/invoke.h"

namespace quorvel::framework {

// Who may call native commands, load by load. Each load gets a fresh key that only the
// bridge script it receives knows; the document being replaced is refused until the new one
// is committed, and only then is its origin known. A message must carry the committed
// document's key and come from a trusted origin (checked again by the dispatcher).
class PageSession {
 public:
  PageSession(std::string window_label, std::vector<std::string> trusted_origins);

  // A load starts: the previous document reaches nothing any more. Returns the key for the
  // bridge script the next document receives.
  const std::string& begin_load();
  // The new document is committed at `uri`: its key and origin are in force.
  void commit(std::string_view uri);
  // A load failed; when nothing was committed the earlier document stays, with its key.
  void load_failed(bool committed);

  // The key the next document's bridge script carries.
  const std::string& script_key() const { return script_key_; }

  // Reads a page's message into `out` (with the window label and the document's origin), or
  // returns the refusal for the page.
  std::optional<std::string> accept(std::string_view message, InvokeRequest& out) const;

  // Files of the asset protocol go only to the app's own committed document (which frame
  // asks is not known).
  bool may_serve_assets() const;

 private:
  std::string window_label_;
  std::vector<std::string> trusted_origins_;
  std::string script_key_;       // in the script the next document receives
  std::string document_key_;     // of the committed document
  std::string document_origin_;  // of the committed document
  bool load_pending_ = false;
};

// 32 hexadecimal digits from the system's random source.
std::string random_key();

}  // namespace quorvel::framework
