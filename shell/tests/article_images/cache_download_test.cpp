// Downloads against real HTTP servers on the loopback interface.
#include <thread>

#include "cache_fixture.h"

namespace quorvel::article_images {
namespace {

using test_support::answer_with;
using test_support::HttpResponse;
using test_support::read_file;
using test_support::ReceivedRequest;
using test_support::TestServer;
using testing::CacheFixture;
using testing::image_response;
using testing::picture;
using testing::redirect_response;

constexpr std::uint64_t kFiveMiB = 5'242'880;

class DownloadTest : public CacheFixture {};

TEST_F(DownloadTest, StoresTheImageUnderTheHashOfItsUrl) {
  TestServer server(answer_with(
      [](const ReceivedRequest&) { return image_response("image/png", picture("png", "DATA")); }));
  // Upper case and a trailing dot reach the same pinned name; the platform resolver does not
  // know "images.test", so only the pinned address can have answered.
  std::string requested = "  " + url(server, "/cat.png", "IMAGES.Test.") + "\n";
  std::string trimmed = url(server, "/cat.png", "IMAGES.Test.");
  auto result = cache_images({requested});

  std::string name = image_file_name(trimmed, "png");
  EXPECT_EQ(name.size(), 64u + 4u);
  ASSERT_EQ(result.cached.size(), 1u);
  EXPECT_EQ(result.cached.at(trimmed), (folder / name).string());
  EXPECT_TRUE(result.skipped.empty());
  EXPECT_EQ(read_file(folder / name), picture("png", "DATA"));
  EXPECT_EQ(load_manifest(folder).images.at(trimmed),
            (ManifestEntry{name, "image/png", picture("png", "DATA").size(), 1000, 1000}));

  ASSERT_EQ(server.requests().size(), 1u);
  ReceivedRequest request = server.requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/cat.png");
  EXPECT_EQ(request.header("user-agent"), "Quorvel article image cache");
  EXPECT_EQ(lookups,
            (std::vector<std::pair<std::string, std::uint16_t>>{{"images.test", server.port()}}));
}

TEST_F(DownloadTest, TheFileNameIsTheSha256OfTheTrimmedUrl) {
  EXPECT_EQ(image_file_name("", "jpg"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855.jpg");
  EXPECT_EQ(image_file_name("abc", "webp"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.webp");
}

TEST_F(DownloadTest, AddressesAreCheckedBeforeAnyConnection) {
  TestServer server(answer_with(
      [](const ReceivedRequest&) { return image_response("image/png", picture("png")); }));
  map_name("private.test", std::vector<IpAddress>{IpAddress::v4(192, 168, 1, 5)});
  map_name("v6-loopback.test", std::vector<IpAddress>{*IpAddress::parse("::1")});
  map_name("mapped.test", std::vector<IpAddress>{*IpAddress::parse("::ffff:10.0.0.1")});
  // Every address counts, not only the one that would be tried first.
  map_name("mixed.test",
           std::vector<IpAddress>{IpAddress::v4(127, 0, 0, 1), IpAddress::v4(10, 0, 0, 1)});
  map_name("other-loopback.test", std::vector<IpAddress>{IpAddress::v4(127, 0, 0, 2)});
  map_name("empty.test", std::vector<IpAddress>{});
  map_name("unknown.test", std::nullopt);

  const std::pair<std::string, const char*> cases[] = {
      {url(server, "/a.png", "private.test"), "blocked_host"},
      {url(server, "/a.png", "v6-loopback.test"), "blocked_host"},
      {url(server, "/a.png", "mapped.test"), "blocked_host"},
      {url(server, "/a.png", "mixed.test"), "blocked_host"},
      {url(server, "/a.png", "other-loopback.test"), "blocked_host"},
      {url(server, "/a.png", "127.0.0.1"), "blocked_host"},
      {url(server, "/a.png", "[::1]"), "blocked_host"},
      {url(server, "/a.png", "localhost"), "blocked_host"},
      {url(server, "/a.png", "empty.test"), "download_failed"},
      {url(server, "/a.png", "unknown.test"), "download_failed"},
  };
  std::vector<std::string> urls;
  for (const auto& [u, reason] : cases) urls.push_back(u);
  auto result = cache_images(urls);
  for (const auto& [u, reason] : cases) EXPECT_EQ(outcome(result, u), reason) << u;
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(DownloadTest, UsesEveryPinnedAddressIncludingIpv6) {
  allow_ipv6_loopback = true;
  TestServer v6_server(answer_with([](const ReceivedRequest&) {
                         return image_response("image/gif", picture("gif", "v6"));
                       }),
                       "::1");
  map_name("v6.test", std::vector<IpAddress>{*IpAddress::parse("::1")});
  TestServer v4_server(answer_with(
      [](const ReceivedRequest&) { return image_response("image/gif", picture("gif", "v4")); }));
  // Nothing listens on ::1 at the IPv4 server's port, so the second address has to be used.
  map_name("both.test",
           std::vector<IpAddress>{*IpAddress::parse("::1"), IpAddress::v4(127, 0, 0, 1)});

  std::string v6_url = url(v6_server, "/a.gif", "v6.test");
  std::string both_url = url(v4_server, "/b.gif", "both.test");
  auto result = cache_images({v6_url, both_url});
  ASSERT_EQ(result.cached.size(), 2u)
      << outcome(result, v6_url) << " " << outcome(result, both_url);
  EXPECT_EQ(read_file(result.cached.at(v6_url)), picture("gif", "v6"));
  EXPECT_EQ(read_file(result.cached.at(both_url)), picture("gif", "v4"));
}

TEST_F(DownloadTest, FollowsRedirectsByHandAndChecksEveryTarget) {
  map_name("private.test", std::vector<IpAddress>{IpAddress::v4(10, 0, 0, 7)});
  std::uint16_t port = 0;
  TestServer server(answer_with([&port](const ReceivedRequest& request) -> HttpResponse {
    const std::string& p = request.target;
    if (p.starts_with("/hops/")) {
      int left = std::stoi(p.substr(6));
      if (left == 0) return image_response("image/gif", picture("gif"));
      return redirect_response(302, "/hops/" + std::to_string(left - 1));
    }
    std::string here = "http://images.test:" + std::to_string(port);
    if (p == "/to-private-address") return redirect_response(301, "http://192.168.1.5/a.png");
    if (p == "/to-loopback-literal")
      return redirect_response(301, "http://127.0.0.1:" + std::to_string(port) + "/file.png");
    if (p == "/to-private-name")
      return redirect_response(301, "http://private.test:" + std::to_string(port) + "/a.png");
    if (p == "/to-ftp") return redirect_response(302, "ftp://images.test/a.png");
    if (p == "/to-unparsable") return redirect_response(302, "http://[::1");
    if (p == "/no-location") return HttpResponse{303, {}, "", false, std::nullopt};
    if (p == "/empty-location") return redirect_response(302, "");
    if (p == "/binary-location") return redirect_response(302, "/file\x80.png");
    if (p == "/not-modified") return HttpResponse{304, {}, "", false, std::nullopt};
    if (p == "/moved") return redirect_response(307, here + "/files/photo.JPEG");
    if (p == "/files/photo.JPEG") return image_response("application/octet-stream", picture("jpg"));
    if (p == "/file.png") return image_response("image/png", picture("png"));
    if (p == "/missing") return HttpResponse{404, {}, "no", false, std::nullopt};
    if (p == "/broken") return HttpResponse{500, {}, "no", false, std::nullopt};
    return HttpResponse{204, {}, "", false, std::nullopt};  // 2xx without a type
  }));
  port = server.port();

  const std::pair<std::string, const char*> cases[] = {
      {"/hops/5", "cached"},
      {"/hops/6", "http_status"},
      {"/to-private-address", "blocked_host"},
      {"/to-loopback-literal", "blocked_host"},
      {"/to-private-name", "blocked_host"},
      {"/to-ftp", "unsupported_scheme"},
      {"/to-unparsable", "invalid_url"},
      {"/no-location", "http_status"},
      {"/empty-location", "http_status"},
      {"/binary-location", "http_status"},
      {"/not-modified", "http_status"},
      {"/moved", "cached"},
      {"/missing", "http_status"},
      {"/broken", "http_status"},
      {"/no-type", "unsupported_content_type"},
  };
  std::vector<std::string> urls;
  for (const auto& [path, reason] : cases) urls.push_back(url(server, path));
  auto result = cache_images(urls);
  for (const auto& [path, reason] : cases)
    EXPECT_EQ(outcome(result, url(server, path)), reason) << path;

  EXPECT_EQ(server.requests_for("/hops/0"), 1u);  // five redirects were followed for /hops/5
  EXPECT_EQ(server.requests_for("/file.png"), 0u);
  // The type comes from the path of the URL that answered, the name from the one requested.
  auto moved = load_manifest(folder).images.at(url(server, "/moved"));
  EXPECT_EQ(moved.file_name, image_file_name(url(server, "/moved"), "jpg"));
  EXPECT_EQ(moved.content_type, "application/octet-stream");
  EXPECT_EQ(read_file(folder / moved.file_name), picture("jpg"));
}

TEST_F(DownloadTest, SizeLimitHoldsForDeclaredAndStreamedBodies) {
  TestServer server(answer_with([](const ReceivedRequest& request) {
    const std::string& p = request.target;
    std::uint64_t size = p.find("over") != std::string::npos ? kFiveMiB + 1 : kFiveMiB;
    HttpResponse response =
        image_response("image/webp", picture("webp", std::string(size - 12, 'w')));
    response.chunked = p.starts_with("/chunked");
    if (p == "/declared-only.webp") {
      // Says it is too large but sends little: refused from the header alone.
      response.body = "tiny";
      response.content_length = kFiveMiB + 1;
    }
    return response;
  }));
  const std::pair<std::string, const char*> cases[] = {
      {"/declared-exact.webp", "cached"},   {"/declared-over.webp", "too_large"},
      {"/chunked-exact.webp", "cached"},    {"/chunked-over.webp", "too_large"},
      {"/declared-only.webp", "too_large"},
  };
  std::vector<std::string> urls;
  for (const auto& [path, reason] : cases) urls.push_back(url(server, path));
  auto result = cache_images(urls);
  for (const auto& [path, reason] : cases)
    EXPECT_EQ(outcome(result, url(server, path)), reason) << path;
  for (const char* path : {"/declared-exact.webp", "/chunked-exact.webp"})
    EXPECT_EQ(std::filesystem::file_size(result.cached.at(url(server, path))), kFiveMiB) << path;
  EXPECT_EQ(image_files(), 2u);
}

TEST_F(DownloadTest, RefusesAnswersThatAreNotAcceptedImages) {
  TestServer server(answer_with([](const ReceivedRequest& request) {
    if (request.target == "/logo.svg") return image_response("image/svg+xml", "<svg/>");
    if (request.target == "/PHOTO.JPEG")
      return image_response("application/octet-stream", picture("jpg"));
    if (request.target == "/page.png") return image_response("text/html", "<html>");
    // The bytes must be what the type or the path says, whatever the server calls them.
    if (request.target == "/vector.png") return image_response("image/png", "<svg onload=x()/>");
    if (request.target == "/mislabeled.png") return image_response("image/png", picture("jpg"));
    if (request.target == "/page.gif")
      return image_response("application/octet-stream", "<html><script>x()</script>");
    if (request.target == "/empty.jpg") return image_response("image/jpeg", "");
    return image_response("", picture("webp"));  // no Content-Type: the path decides
  }));
  auto result = cache_images(
      {url(server, "/logo.svg"), url(server, "/PHOTO.JPEG"), url(server, "/page.png"),
       url(server, "/img.webp?size=2"), url(server, "/img.bin"), url(server, "/vector.png"),
       url(server, "/mislabeled.png"), url(server, "/page.gif"), url(server, "/empty.jpg")});
  for (const char* path : {"/logo.svg", "/page.png", "/img.bin", "/vector.png", "/mislabeled.png",
                           "/page.gif", "/empty.jpg"})
    EXPECT_EQ(outcome(result, url(server, path)), "unsupported_content_type") << path;
  auto manifest = load_manifest(folder);
  auto jpeg = manifest.images.at(url(server, "/PHOTO.JPEG"));
  EXPECT_TRUE(jpeg.file_name.ends_with(".jpg"));
  EXPECT_EQ(jpeg.content_type, "application/octet-stream");
  auto webp = manifest.images.at(url(server, "/img.webp?size=2"));
  EXPECT_TRUE(webp.file_name.ends_with(".webp"));
  EXPECT_EQ(webp.content_type, "image/webp");
  EXPECT_EQ(image_files(), 2u);
}

TEST_F(DownloadTest, TransportFailuresAreDownloadFailures) {
  timeout = std::chrono::milliseconds(300);
  TestServer server(answer_with([](const ReceivedRequest& request) {
    if (request.target == "/slow.png") std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    HttpResponse response = image_response("image/png", "short");
    if (request.target == "/cut.png") response.content_length = 1000;  // closes after 5 bytes
    return response;
  }));
  std::uint16_t closed_port = 0;
  {
    TestServer gone(answer_with([](const ReceivedRequest&) { return HttpResponse{}; }));
    closed_port = gone.port();
  }
  std::string refused = "http://images.test:" + std::to_string(closed_port) + "/a.png";
  auto started = std::chrono::steady_clock::now();
  auto result = cache_images({url(server, "/slow.png"), url(server, "/cut.png"), refused});
  EXPECT_EQ(outcome(result, url(server, "/slow.png")), "download_failed");
  EXPECT_EQ(outcome(result, url(server, "/cut.png")), "download_failed");
  EXPECT_EQ(outcome(result, refused), "download_failed");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
  EXPECT_FALSE(std::filesystem::exists(folder) && image_files() > 0);
}

}  // namespace
}  // namespace quorvel::article_images
