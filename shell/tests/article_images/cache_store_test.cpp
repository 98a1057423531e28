// The request rules, hits, lookups, eviction, locking and write failures of the cache.
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <thread>

#include "cache_fixture.h"

namespace quorvel::article_images {
namespace {

using test_support::answer_with;
using test_support::read_file;
using test_support::ReceivedRequest;
using test_support::TestServer;
using test_support::write_file;
using testing::CacheFixture;
using testing::image_response;
using testing::picture;

class CacheStoreTest : public CacheFixture {
 protected:
  // Puts an image and its manifest entry in the folder as an earlier session would have.
  std::string seed(const std::string& url, const std::string& body, std::uint64_t accessed) {
    std::string name = image_file_name(url, "png");
    write_file(folder / name, body);
    Manifest manifest = load_manifest(folder);
    manifest.images[url] = {name, "image/png", body.size(), accessed, accessed};
    EXPECT_FALSE(save_manifest(folder, manifest, accessed));
    return (folder / name).string();
  }

  std::uint64_t accessed_at(const std::string& url) {
    return load_manifest(folder).images.at(url).last_accessed_at;
  }

  std::string temp_name(std::uint64_t at) {
    return "tmp-" + std::to_string(::getpid()) + "-" + std::to_string(at);
  }
};

TEST_F(CacheStoreTest, HandlesTwentyUrlsInOrderAndSkipsTheRest) {
  TestServer server(answer_with(
      [](const ReceivedRequest&) { return image_response("image/png", picture("png")); }));
  std::string a = url(server, "/a.png");
  std::vector<std::string> urls = {
      a,
      " " + a + "\t",  // the same after trimming
      "",
      " \u00a0",  // empty again: a duplicate of ""
      "ftp://images.test/a.png",
      "http://LOCALHOST./a.png",
      "http://10.1.2.3/a.png",
      "images.test/a.png",
  };
  while (urls.size() < 20) urls.push_back("http://n" + std::to_string(urls.size()) + ".localhost/");
  urls.push_back(url(server, "/b.png"));  // position 21: would download, but is not handled
  urls.push_back(a);                      // position 22: a duplicate, still too many

  auto result = cache_images(urls);
  std::vector<std::pair<std::string, std::string>> skipped;
  for (const auto& [u, reason] : result.skipped) skipped.emplace_back(u, reason_code(reason));
  std::vector<std::pair<std::string, std::string>> expected = {
      {a, "duplicate_url"},
      {"", "empty_url"},
      {"", "duplicate_url"},
      {"ftp://images.test/a.png", "unsupported_scheme"},
      {"http://LOCALHOST./a.png", "blocked_host"},
      {"http://10.1.2.3/a.png", "blocked_host"},
      {"images.test/a.png", "invalid_url"},
  };
  for (std::size_t i = 8; i < 20; ++i)
    expected.emplace_back("http://n" + std::to_string(i) + ".localhost/", "blocked_host");
  expected.emplace_back(url(server, "/b.png"), "too_many_images");
  expected.emplace_back(a, "too_many_images");
  EXPECT_EQ(skipped, expected);
  ASSERT_EQ(result.cached.size(), 1u);
  EXPECT_TRUE(result.cached.count(a));
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CacheStoreTest, AHitIsAnsweredFromDiskAndRecordsTheAccess) {
  TestServer server(answer_with(
      [](const ReceivedRequest&) { return image_response("image/png", picture("png")); }));
  std::string a = url(server, "/a.png");
  auto first = cache_images({a});
  now = 5000;
  auto second = cache_images({a});
  EXPECT_EQ(second.cached, first.cached);
  EXPECT_EQ(server.requests().size(), 1u);
  auto entry = load_manifest(folder).images.at(a);
  EXPECT_EQ(entry.created_at, 1000u);
  EXPECT_EQ(entry.last_accessed_at, 5000u);
}

TEST_F(CacheStoreTest, AnEntryWithoutItsFileIsDownloadedAgain) {
  TestServer server(answer_with(
      [](const ReceivedRequest&) { return image_response("image/png", picture("png", "NEW")); }));
  std::string a = url(server, "/a.png");
  std::string path = seed(a, "OLD", 10);
  std::filesystem::remove(path);
  auto result = cache_images({a});
  EXPECT_EQ(read_file(result.cached.at(a)), picture("png", "NEW"));
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(load_manifest(folder).images.at(a).created_at, 1000u);
}

TEST_F(CacheStoreTest, LookupReportsFilesOnDiskAndForgetsDeletedOnes) {
  std::vector<std::string> urls;
  std::map<std::string, std::string> paths;
  for (int i = 0; i < 25; ++i) {  // no count limit for lookups
    std::string u = "https://img.example.com/" + std::to_string(i) + ".png";
    paths[u] = seed(u, "x", 10);
    urls.push_back(" " + u + " ");
  }
  std::filesystem::remove(paths.at("https://img.example.com/3.png"));
  urls.push_back("https://img.example.com/not-cached.png");
  urls.push_back("not a url");
  urls.push_back("");
  now = 777;

  auto result = cache().cached_images(urls);
  paths.erase("https://img.example.com/3.png");
  EXPECT_EQ(result.cached, paths);
  auto manifest = load_manifest(folder);
  EXPECT_EQ(manifest.images.size(), 24u);
  EXPECT_FALSE(manifest.images.count("https://img.example.com/3.png"));
  EXPECT_EQ(accessed_at("https://img.example.com/0.png"), 777u);
  EXPECT_EQ(result.to_json().dump().find("skipped"), std::string::npos);
}

TEST_F(CacheStoreTest, LookupIgnoresCachedEntriesWithInvalidUrls) {
  // A manifest written by hand may hold URLs the cache would never have stored.
  seed("http://127.0.0.1/a.png", "x", 10);
  seed("ftp://img.example.com/a.png", "x", 10);
  auto result = cache().cached_images({"http://127.0.0.1/a.png", "ftp://img.example.com/a.png"});
  EXPECT_TRUE(result.cached.empty());
}

TEST_F(CacheStoreTest, NewImagesEvictTheLeastRecentlyAccessed) {
  limits.cache_bytes = 250;
  TestServer server(answer_with([](const ReceivedRequest&) {
    return image_response("image/png", picture("png", std::string(92, 'p')));
  }));
  auto at = [&](std::uint64_t time, const std::string& path) {
    now = time;
    return cache_images({url(server, path)});
  };
  at(1, "/a.png");
  at(2, "/b.png");
  at(3, "/c.png");  // 300 bytes: a goes
  now = 4;
  EXPECT_EQ(cache().cached_images({url(server, "/b.png")}).cached.size(), 1u);
  at(5, "/d.png");  // c is now the least recently accessed
  auto manifest = load_manifest(folder);
  std::vector<std::string> kept;
  for (const auto& [u, entry] : manifest.images) kept.push_back(u.substr(u.rfind('/')));
  EXPECT_EQ(kept, (std::vector<std::string>{"/b.png", "/d.png"}));
  EXPECT_EQ(image_files(), 2u);
}

TEST_F(CacheStoreTest, AtTheRealLimitOnlyTheOldestImageGoes) {
  // Twenty sparse 5 MiB files fill the 100 MiB exactly; one more byte is over the limit.
  for (int i = 1; i <= 20; ++i) {
    std::string u = "https://img.example.com/" + std::to_string(i) + ".png";
    std::string path = seed(u, "", static_cast<std::uint64_t>(i));
    std::filesystem::resize_file(path, 5'242'880);
  }
  TestServer server(answer_with(
      [](const ReceivedRequest&) { return image_response("image/png", picture("png")); }));
  now = 100;
  auto result = cache_images({url(server, "/new.png")});
  ASSERT_EQ(result.cached.size(), 1u);
  auto manifest = load_manifest(folder);
  EXPECT_EQ(manifest.images.size(), 20u);
  EXPECT_FALSE(manifest.images.count("https://img.example.com/1.png"));
  EXPECT_TRUE(manifest.images.count("https://img.example.com/2.png"));
  EXPECT_EQ(manifest.images.at("https://img.example.com/2.png").size, 5'242'880u);
  EXPECT_FALSE(
      std::filesystem::exists(folder / image_file_name("https://img.example.com/1.png", "png")));
}

TEST_F(CacheStoreTest, TwoCallsDownloadingTheSameImageKeepOneFile) {
  std::mutex mutex;
  std::condition_variable arrived;
  int waiting = 0;
  TestServer server(answer_with([&](const ReceivedRequest&) {
    // Answer only once both calls are downloading at the same time.
    std::unique_lock lock(mutex);
    ++waiting;
    arrived.notify_all();
    arrived.wait_for(lock, std::chrono::seconds(3), [&] { return waiting == 2; });
    return image_response("image/jpeg", picture("jpg"));
  }));
  std::string a = url(server, "/a.jpg");
  auto first = std::async(std::launch::async, [&] { return cache_images({a}); });
  auto second = std::async(std::launch::async, [&] { return cache_images({a}); });
  auto one = first.get();
  auto two = second.get();
  EXPECT_EQ(waiting, 2);
  ASSERT_EQ(one.cached.size(), 1u);
  EXPECT_EQ(one.cached, two.cached);
  EXPECT_EQ(image_files(), 1u);
  EXPECT_EQ(load_manifest(folder).images.size(), 1u);
}

TEST_F(CacheStoreTest, DownloadsDoNotHoldTheLock) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  TestServer server(answer_with([&](const ReceivedRequest&) {
    started.set_value();
    released.wait_for(std::chrono::seconds(5));
    return image_response("image/png", picture("png"));
  }));
  std::string seeded = "https://img.example.com/s.png";
  seed(seeded, "x", 1);
  auto download =
      std::async(std::launch::async, [&] { return cache_images({url(server, "/a.png")}); });
  started.get_future().wait();
  auto lookup = std::async(std::launch::async, [&] { return cache().cached_images({seeded}); });
  bool lookup_finished = lookup.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  release.set_value();
  EXPECT_TRUE(lookup_finished) << "the lookup waited for a download";
  EXPECT_EQ(lookup.get().cached.size(), 1u);
  EXPECT_EQ(download.get().cached.size(), 1u);
}

TEST_F(CacheStoreTest, AFolderThatCannotBeCreatedFailsBothCalls) {
  write_file(folder, "a file where the folder belongs");
  EXPECT_THROW(cache_images({"https://img.example.com/a.png"}), ArticleImageCacheError);
  EXPECT_THROW(cache().cached_images({"https://img.example.com/a.png"}), ArticleImageCacheError);
  // Requests refused before the hit check do not need the folder.
  auto result = cache_images({"", "ftp://img.example.com/a.png"});
  EXPECT_EQ(result.skipped.size(), 2u);
}

TEST_F(CacheStoreTest, AManifestThatCannotBeSavedOnAHitFailsTheCall) {
  std::string u = "https://img.example.com/a.png";
  seed(u, "x", 1);
  now = 50;
  std::filesystem::create_directory(folder / temp_name(50));  // the manifest's temporary name
  EXPECT_THROW(cache_images({u}), ArticleImageCacheError);
  EXPECT_THROW(cache().cached_images({u}), ArticleImageCacheError);
  EXPECT_EQ(accessed_at(u), 1u);
}

TEST_F(CacheStoreTest, WriteFailuresWhileStoringSkipTheImage) {
  TestServer server(answer_with(
      [](const ReceivedRequest&) { return image_response("image/png", picture("png")); }));
  std::string blocked_file = url(server, "/a.png");
  std::filesystem::create_directories(folder / image_file_name(blocked_file, "png") / "inside");
  auto result = cache_images({blocked_file});
  EXPECT_EQ(outcome(result, blocked_file), "write_failed");
  EXPECT_TRUE(load_manifest(folder).images.empty());

  // With the manifest's place taken by a folder, the image is written but not recorded.
  std::filesystem::create_directories(folder / kManifestFileName / "inside");
  std::string unrecorded = url(server, "/b.png");
  result = cache_images({unrecorded});
  EXPECT_EQ(outcome(result, unrecorded), "write_failed");
  EXPECT_EQ(read_file(folder / image_file_name(unrecorded, "png")), picture("png"));
}

TEST_F(CacheStoreTest, ALookupThatChangesNothingWritesNothing) {
  // The manifest cannot be written here; a lookup that finds nothing must not try.
  std::filesystem::create_directories(folder / kManifestFileName / "inside");
  auto result = cache().cached_images({"https://img.example.com/a.png"});
  EXPECT_TRUE(result.cached.empty());
}

}  // namespace
}  // namespace quorvel::article_images
