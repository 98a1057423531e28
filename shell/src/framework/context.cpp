#include "framework/context.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace quorvel::framework {
namespace {

using nlohmann::json;

template <typename T>
T get_or(const json& object, const char* key, T fallback) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  return it->get<T>();
}

const json& require(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end())
    throw std::runtime_error(std::string("configuration lacks \"") + key + "\"");
  return *it;
}

WindowConfig parse_window(const json& w) {
  WindowConfig c;
  c.label = require(w, "label").get<std::string>();
  c.url = get_or<std::string>(w, "url", "index.html");
  c.title = get_or<std::string>(w, "title", "");
  c.width = get_or<double>(w, "width", c.width);
  c.height = get_or<double>(w, "height", c.height);
  c.min_width = get_or<double>(w, "minWidth", 0);
  c.min_height = get_or<double>(w, "minHeight", 0);
  c.center = get_or<bool>(w, "center", false);
  c.transparent = get_or<bool>(w, "transparent", false);
  if (auto e = w.find("windowEffects"); e != w.end() && e->contains("effects"))
    c.effects = (*e)["effects"].get<std::vector<std::string>>();
  c.decorations = get_or<bool>(w, "decorations", true);
  c.shadow = get_or<bool>(w, "shadow", true);
  c.resizable = get_or<bool>(w, "resizable", true);
  c.maximizable = get_or<bool>(w, "maximizable", true);
  c.minimizable = get_or<bool>(w, "minimizable", true);
  c.closable = get_or<bool>(w, "closable", true);
  c.visible = get_or<bool>(w, "visible", true);
  c.focus = get_or<bool>(w, "focus", true);
  c.fullscreen = get_or<bool>(w, "fullscreen", false);
  c.maximized = get_or<bool>(w, "maximized", false);
  c.always_on_top = get_or<bool>(w, "alwaysOnTop", false);
  c.always_on_bottom = get_or<bool>(w, "alwaysOnBottom", false);
  c.skip_taskbar = get_or<bool>(w, "skipTaskbar", false);
  c.content_protected = get_or<bool>(w, "contentProtected", false);
  c.drag_drop_enabled = get_or<bool>(w, "dragDropEnabled", true);
  if (c.min_width > c.width || c.min_height > c.height)
    throw std::runtime_error("window \"" + c.label + "\" is smaller than its minimum size");
  return c;
}

Capability parse_capability(const json& c) {
  Capability cap;
  cap.identifier = require(c, "identifier").get<std::string>();
  cap.description = get_or<std::string>(c, "description", "");
  cap.windows = require(c, "windows").get<std::vector<std::string>>();
  for (const auto& p : require(c, "permissions")) {
    if (p.is_string()) {
      cap.permissions.push_back(p.get<std::string>());
      continue;
    }
    // A scoped permission: {"identifier": "http:default", "allow": [{"url": "…"}]}
    cap.permissions.push_back(require(p, "identifier").get<std::string>());
    if (auto allow = p.find("allow"); allow != p.end())
      for (const auto& entry : *allow)
        cap.http_allow.push_back(require(entry, "url").get<std::string>());
  }
  return cap;
}

}  // namespace

const WindowConfig* Context::window(std::string_view label) const {
  for (const auto& w : windows)
    if (w.label == label) return &w;
  return nullptr;
}

Context parse_context(std::string_view config_json, const AssetTable& assets) {
  json doc;
  try {
    doc = json::parse(config_json);
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("configuration is not valid JSON: ") + e.what());
  }
  try {
    Context ctx;
    ctx.product_name = require(doc, "productName").get<std::string>();
    ctx.version = require(doc, "version").get<std::string>();
    ctx.identifier = require(doc, "identifier").get<std::string>();
    const auto& build = require(doc, "build");
    ctx.dev_url = get_or<std::string>(build, "devUrl", "");
    ctx.frontend_dist = get_or<std::string>(build, "frontendDist", "");
    const auto& app = require(doc, "app");
    for (const auto& w : require(app, "windows")) ctx.windows.push_back(parse_window(w));
    const auto& security = require(app, "security");
    ctx.content_security_policy = get_or<std::string>(security, "csp", "");
    if (auto ap = security.find("assetProtocol"); ap != security.end()) {
      ctx.asset_protocol_enabled = get_or<bool>(*ap, "enable", false);
      ctx.asset_protocol_scope = get_or<std::vector<std::string>>(*ap, "scope", {});
    }
    for (const auto& c : require(security, "capabilities"))
      ctx.capabilities.push_back(parse_capability(c));
    if (ctx.windows.empty()) throw std::runtime_error("configuration declares no window");
    ctx.assets = &assets;
    return ctx;
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("configuration has a wrong type: ") + e.what());
  }
}

}  // namespace quorvel::framework
