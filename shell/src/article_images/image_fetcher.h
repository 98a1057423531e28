#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <variant>

#include "article_images/address_policy.h"
#include "article_images/image_kind.h"
#include "article_images/image_url.h"
#include "article_images/reasons.h"
#include "article_images/resolver.h"

namespace quorvel::article_images {

inline constexpr char kUserAgent[] = "Quorvel article image cache";

struct FetchOptions {
  Resolver resolver;
  AddressPolicy is_blocked;
  std::uint64_t max_bytes = 5'242'880;
  int max_redirects = 5;
  std::chrono::milliseconds timeout{20'000};  // for each request, redirects each get their own
  std::stop_token stop;                       // when set, a download in progress is abandoned
};

struct FetchedImage {
  std::string body;
  ImageKind kind;
};

using FetchOutcome = std::variant<FetchedImage, SkipReason>;

// Downloads one image with GET, following redirects by hand. Before every request the host is
// resolved (address literals are used as they are), every address is checked against the
// policy, and the connection is held to exactly those addresses. A stop request ends the
// download at once as a failed one.
FetchOutcome fetch_image(const ImageUrl& url, const FetchOptions& options);

}  // namespace quorvel::article_images
