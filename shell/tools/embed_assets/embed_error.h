#pragma once

#include <stdexcept>

namespace quorvel::embed {

// A failure that stops the generator; its text is shown to whoever runs the build.
class EmbedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvel::embed
