#pragma once

#include <filesystem>
#include <string_view>

#include "framework/commands.h"

namespace quorvel::article_images {

// The cache folder: "article-images" in the application's cache folder.
std::filesystem::path article_image_folder(std::string_view identifier);

// cache_article_images and get_cached_article_images, both on the worker pool, each taking
// {"request": {"imageUrls": [...]}}. They need ArticleImageCacheState in the managed state.
framework::Command cache_article_images_command();
framework::Command get_cached_article_images_command();

}  // namespace quorvel::article_images
