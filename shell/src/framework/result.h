#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>

namespace quorvel::framework {

using Json = nlohmann::json;

// What a command hands back across the page boundary: a JSON value or an error text.
// No exception crosses into the web view; the dispatcher converts any that escape a handler.
class CommandResult {
 public:
  static CommandResult ok(Json value) { return CommandResult(std::move(value)); }
  static CommandResult error(std::string message) {
    CommandResult r;
    r.value_ = Error{std::move(message)};
    return r;
  }

  bool is_ok() const { return std::holds_alternative<Json>(value_); }
  const Json& value() const { return std::get<Json>(value_); }
  const std::string& error_message() const { return std::get<Error>(value_).message; }

 private:
  struct Error {
    std::string message;
  };
  CommandResult() = default;
  explicit CommandResult(Json v) : value_(std::move(v)) {}
  std::variant<Json, Error> value_;
};

}  // namespace quorvel::framework
