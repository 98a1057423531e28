#pragma once

#include "framework/async_lock.h"

namespace quorvel::article_images {

// Held by the article image commands while they read or change the cache manifest, so the
// two commands never interleave their manifest steps. It carries no data of its own.
struct ArticleImageCacheState {
  framework::AsyncLock lock;
};

}  // namespace quorvel::article_images
