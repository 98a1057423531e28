/*
 * Drives the HTTP bridge from end to end against servers on the local machine. Each test gets its
 * own bridge from the fixture and a client limited to the URLs the test allows. Calls follow the
 * page's order: fetch checks the config and gives a request id, sending that id yields the head
 * with a second id for the body, and reads on the body id return bytes plus a flag until the flag
 * is 1. Servers count the connections they accept, which separates a request refused early from
 * one that failed on the way. Checks that open_requests() is zero show that nothing is left
 * behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include "http_bridge/http_bridge.h"
#include "support/bridge_client.h"
#include "test_support/temp_dir.h"
#include "test_support/test_server.h"

namespace quorvel::http_bridge {
namespace {

using namespace std::chrono_literals;
using framework::Json;
using test_support::Exchange;
using test_support::TestServer;
using testing::BridgeClient;
using testing::get_config;
using testing::header_values;
using testing::PendingReply;

// Header pairs as the page sends them (a braced list alone would become a JSON object).
Json pairs(std::initializer_list<std::pair<std::string, std::string>> list) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  Json out = Json::array();
  for (const auto& [name, value] : list) out.push_back(Json::array({name, value}));
  return out;
}

// A read's answer: the bytes followed by the flag byte.
Json chunk(std::string_view bytes, int flag) {
  Json out = Json::array();
  // Going through unsigned char keeps high bytes positive: 0xe9 becomes 233 and not -23. For
  // example, chunk("hi", 0) is [104, 105, 0].
  for (unsigned char c : bytes) out.push_back(static_cast<int>(c));
  out.push_back(flag);
  return out;
}

class Bridge : public ::testing::Test {
 protected:
  BridgeClient client_for(const TestServer& server) {
    return BridgeClient(*bridge, UrlScope({server.origin() + "/**"}));
  }

  // Declared before the bridge so that it is destroyed after it. The directory therefore still
  // exists while the bridge shuts down.
  test_support::TempDir dir;
  std::unique_ptr<HttpBridge> bridge =
      std::make_unique<HttpBridge>(BridgeOptions{dir.path() / ".cookies"});
};

TEST_F(Bridge, RefusesUrlsOutsideItsScopeWithoutConnecting) {
  TestServer allowed([](Exchange& e) { e.respond(200, "OK", {}, "allowed"); });
  TestServer refused([](Exchange& e) { e.respond(200, "OK", {}, "refused"); });
  auto client = client_for(allowed);
  const std::string host_port = "127.0.0.1:" + std::to_string(allowed.port());

  // Each URL resembles an allowed one without being one. The second has the allowed host and port
  // in the user part, so its real host follows the @. The third carries the allowed URL in its
  // query, and the last differs in scheme alone.
  for (const std::string& url :
       {refused.url("/"),
        "http://" + host_port + "@127.0.0.1:" + std::to_string(refused.port()) + "/",
        refused.url("/?" + allowed.url("/")), "https://" + host_port + "/"}) {
    auto result = client.fetch(get_config(url));
    ASSERT_FALSE(result.is_ok()) << url;
    EXPECT_NE(result.error_message().find("outside the HTTP bridge's allowed URLs"),
              std::string::npos)
        << result.error_message();
  }
  EXPECT_EQ(refused.accepted(), 0);
  EXPECT_EQ(allowed.accepted(), 0);
  EXPECT_EQ(bridge->open_requests(), 0u);
}

TEST_F(Bridge, AnswersWithStatusHeadersAndFinalUrlAfterRedirects) {
  TestServer server([](Exchange& e) {
    if (e.request().target == "/start")
      e.respond(302, "Found", {{"Location", "/final?x=1"}}, "moved");
    else
      e.respond(201, "Made It",
                {{"X-Reply", "one"}, {"X-Multi", "a"}, {"X-Multi", "b"}, {"X-Latin", "caf\xe9"}},
                "done");
  });
  auto client = client_for(server);
  Json config = get_config(server.url("/start"));
  config["method"] = "POST";
  config["headers"] = pairs(
      {{"X-Caller", "yes"}, {"Content-Type", "text/plain"}, {"X-Greeting", "gr\u00fc\u00df"}});
  // These are the bytes of "hi", which the server should receive as the body of the first request.
  config["data"] = Json::array({104, 105});

  auto head = client.start_send(client.fetch_ok(config)).get();
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  EXPECT_EQ(head.value()["status"], 201);
  EXPECT_EQ(head.value()["statusText"], "Made It");
  EXPECT_EQ(head.value()["url"], server.url("/final?x=1"));
  // The lookup uses a different case from the one the server sent, and the repeated X-Multi below
  // must stay two values in their order.
  EXPECT_EQ(header_values(head.value(), "x-reply"), std::vector<std::string>{"one"});
  EXPECT_EQ(header_values(head.value(), "X-Multi"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(header_values(head.value(), "Location").empty()) << "headers of the redirect leaked";
  // Header bytes reach the page as the characters U+0000 to U+00FF, as in the web's Headers.
  EXPECT_EQ(header_values(head.value(), "X-Latin"), std::vector<std::string>{"caf\u00e9"});
  // dump() throws on text that isn't valid UTF-8, so a raw 0xe9 byte left in a header value would
  // show up here.
  EXPECT_NO_THROW(head.value().dump());
  // The body has to be read to its end before open_requests() can drop to zero, as checked at the
  // end of the test.
  auto body = client.read_all(head.value()["rid"]);
  EXPECT_EQ(body.bytes, "done");
  EXPECT_TRUE(body.ended);

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "hi");
  EXPECT_EQ(requests[0].header("X-Caller"), "yes");
  EXPECT_EQ(requests[0].header("Content-Type"), "text/plain");
  // Both characters lie below U+0100, so each goes out as one byte and not as its two UTF-8 bytes.
  EXPECT_EQ(requests[0].header("X-Greeting"), "gr\xfc\xdf");
  EXPECT_FALSE(requests[0].has_header("Expect"));
  // A POST answered with 302 is repeated as a GET, as browsers do.
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].target, "/final?x=1");
  EXPECT_EQ(bridge->open_requests(), 0u);
}

TEST_F(Bridge, CarriesEveryByteValueBothWays) {
  TestServer server([](Exchange& e) {
    e.respond(200, "OK", {{"Content-Type", "application/octet-stream"}}, e.request().body);
  });
  auto client = client_for(server);
  Json config = get_config(server.url("/echo"));
  config["method"] = "PUT";
  std::string sent;
  // 512 bytes cover each value from 0 to 255 twice, including zero, CR and LF, which text handling
  // might cut off or change.
  for (int i = 0; i < 512; ++i) sent.push_back(static_cast<char>(i % 256));
  // chunk() adds a flag at the end, which belongs to answers and not to request bodies. The next
  // line drops it, leaving the 512 bytes.
  config["data"] = chunk(sent, 0);
  config["data"].erase(config["data"].size() - 1);

  auto head = client.start_send(client.fetch_ok(config)).get();
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  EXPECT_EQ(server.requests().at(0).method, "PUT");
  EXPECT_FALSE(server.requests().at(0).has_header("Content-Type"))
      << "a body without a type must not get one";
  EXPECT_EQ(client.read_all(head.value()["rid"]).bytes, sent);
}

TEST_F(Bridge, RefusesMalformedRequests) {
  TestServer server([](Exchange& e) { e.respond(200, "OK", {}, ""); });
  auto client = client_for(server);
  // Starts from a valid config and replaces one key, so a row fails for that key alone. The row
  // without a url is built by hand because this helper can't remove a key.
  auto with = [&](const char* key, Json value) {
    Json config = get_config(server.url("/"));
    config[key] = std::move(value);
    return config;
  };
  // Each reason is a part of the expected message. 300 fails as a byte because it is above 255,
  // whereas [1] is a valid list and fails because the unchanged method takes no body. The euro
  // sign is above U+00FF and so doesn't fit in a single header byte.
  const std::vector<std::pair<Json, std::string>> bad = {
      {Json{{"method", "GET"}}, "url is missing"},
      {with("url", "not a url"), "malformed URL"},
      {with("headers", pairs({{"X-Injected", "a\r\nHost: evil.test"}})), "bad value for header"},
      {with("headers", pairs({{"X-Injected", "a\nHost: evil.test"}})), "bad value for header"},
      {with("headers", pairs({{"X-Price", "10 \u20ac"}})), "bad value for header"},
      {with("headers", pairs({{"Bad Name", "x"}})), "bad header name"},
      {with("headers", Json::array({Json::array({"X-Single"})})), "[name, value] pairs"},
      {with("headers", Json{{"X-Object", "x"}}), "[name, value] pairs"},
      {with("data", Json::array({1, 2, 300})), "list of bytes"},
      {with("data", "text"), "list of bytes"},
      {with("data", Json::array({1})), "cannot have a body"},
      {with("method", "GE T"), "bad method"},
      {with("maxRedirections", -1), "maxRedirections"},
      {with("danger", {{"acceptInvalidCerts", true}}), "certificate"},
      // What frames the request and whose cookies go with it is the bridge's to decide.
      {with("headers", pairs({{"Host", "evil.test"}})), "header Host is set by the bridge"},
      {with("headers", pairs({{"content-length", "0"}})), "header content-length is set by"},
      {with("headers", pairs({{"Transfer-Encoding", "chunked"}})), "header Transfer-Encoding"},
      {with("headers", pairs({{"COOKIE", "session=stolen"}})), "header COOKIE is set by"},
  };
  for (const auto& [config, reason] : bad) {
    auto result = client.fetch(config);
    ASSERT_FALSE(result.is_ok()) << config.dump();
    EXPECT_NE(result.error_message().find(reason), std::string::npos) << result.error_message();
  }
  // The refusals come from fetch itself, before anything is sent.
  EXPECT_EQ(server.accepted(), 0);
}

TEST_F(Bridge, StreamsTheBodyAsItArrives) {
  std::promise<void> first_chunk_read;
  // A plain future can't be copied into the handler's capture, but a shared one can.
  auto resume = first_chunk_read.get_future().share();
  TestServer server([resume](Exchange& e) {
    e.begin_stream(200, "OK", {{"Content-Type", "text/plain"}});
    e.send_chunk("alpha");
    // The rest is sent only after the page has read the first part.
    if (resume.wait_for(10s) != std::future_status::ready) return;
    e.send_chunk("beta");
    // The pause makes it likely that the two parts arrive separately. read_all joins them, so the
    // expected text doesn't depend on where the chunks split.
    std::this_thread::sleep_for(50ms);
    e.send_chunk("gamma");
    e.end_stream();
  });
  auto client = client_for(server);
  auto head = client.start_send(client.fetch_ok(get_config(server.url("/stream")))).get();
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  std::uint64_t body = head.value()["rid"];

  auto first = client.start_read(body).get();
  ASSERT_TRUE(first.is_ok()) << first.error_message();
  // The read returns the five bytes that are there without waiting for more, and the flag 0 says
  // that the body goes on.
  EXPECT_EQ(first.value(), chunk("alpha", 0));
  // Must come after the first read. Released earlier, "beta" could arrive in the same chunk as
  // "alpha".
  first_chunk_read.set_value();

  auto rest = client.read_all(body);
  EXPECT_EQ(rest.bytes, "betagamma");
  EXPECT_TRUE(rest.ended);
  EXPECT_EQ(bridge->open_requests(), 0u);
  auto after_end = client.start_read(body).get();
  EXPECT_FALSE(after_end.is_ok()) << "a finished body is freed";
}

TEST_F(Bridge, HoldsBackALargeBodyUntilItIsRead) {
  // Declared before the server, whose handler refers to it, so that it outlives the handler. At 5
  // MiB it needs many reads of at most 64 KiB.
  std::string large(5 * 1024 * 1024, '\0');
  // The i / 4096 term shifts the pattern from block to block, so a lost, repeated or swapped block
  // changes the content: block 0 starts with 0, block 1 with (28672 + 1) % 251 = 59.
  for (std::size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<char>((i * 7 + i / 4096) % 251);
  TestServer server([&large](Exchange& e) { e.respond(200, "OK", {}, large); });
  auto client = client_for(server);
  auto head = client.start_send(client.fetch_ok(get_config(server.url("/large")))).get();
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  std::this_thread::sleep_for(300ms);  // time for the download to fill the buffer and pause

  auto body = client.read_all(head.value()["rid"]);
  EXPECT_TRUE(body.ended) << body.error;
  // Compared inside EXPECT_TRUE so that a mismatch reports the length and doesn't print megabytes
  // of data.
  EXPECT_TRUE(body.bytes == large) << "got " << body.bytes.size() << " bytes";
  for (auto size : body.chunk_sizes) EXPECT_LE(size, 64u * 1024u);
}

TEST_F(Bridge, EmptyBodiesEndAtTheFirstRead) {
  TestServer server([](Exchange& e) { e.respond(204, "No Content", {}, ""); });
  auto client = client_for(server);
  for (const char* method : {"GET", "HEAD", "DELETE"}) {
    Json config = get_config(server.url("/nothing"));
    config["method"] = method;
    auto head = client.start_send(client.fetch_ok(config)).get();
    ASSERT_TRUE(head.is_ok()) << head.error_message();
    EXPECT_EQ(head.value()["status"], 204);
    auto read = client.start_read(head.value()["rid"]).get();
    ASSERT_TRUE(read.is_ok());
    // An empty body still gets an id and takes one read, whose answer is [1]: no bytes, just the
    // end flag.
    EXPECT_EQ(read.value(), chunk("", 1)) << method;
  }
  EXPECT_EQ(bridge->open_requests(), 0u);
}

// hops is the number of redirects the server gives before its final 200. Without max_redirections
// the key is left out of the config, so the bridge's default applies.
struct RedirectCase {
  std::optional<int> max_redirections;
  int hops;
  std::optional<int> status;  // nothing when the request must fail
};

class Redirects : public Bridge, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(Redirects, FollowTheDefaultPolicyOrTheGivenLimit) {
  TestServer server([](Exchange& e) {
    // Skips the five characters of "/hop/", so "/hop/3" gives 3. Each redirect then points to the
    // next lower number until 0 answers with 200.
    int left = std::stoi(e.request().target.substr(5));  // "/hop/N"
    if (left == 0)
      e.respond(200, "OK", {}, "landed");
    else
      e.respond(302, "Found", {{"Location", "/hop/" + std::to_string(left - 1)}}, "");
  });
  auto client = client_for(server);
  Json config = get_config(server.url("/hop/" + std::to_string(GetParam().hops)));
  if (GetParam().max_redirections) config["maxRedirections"] = *GetParam().max_redirections;
  auto head = client.start_send(client.fetch_ok(config)).get();
  if (!GetParam().status) {
    EXPECT_FALSE(head.is_ok());
    EXPECT_EQ(bridge->open_requests(), 0u);
    return;
  }
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  EXPECT_EQ(head.value()["status"], *GetParam().status);
  client.read_all(head.value()["rid"]);
}

// A limit of 0 hands the 302 itself to the page, a limit equal to the number of hops still lands,
// and one hop beyond the limit is an error. The first row checks that five hops are fine by
// default.
INSTANTIATE_TEST_SUITE_P(Table, Redirects,
                         ::testing::Values(RedirectCase{std::nullopt, 5, 200},
                                           RedirectCase{0, 1, 302}, RedirectCase{3, 3, 200},
                                           RedirectCase{2, 3, std::nullopt}));

TEST_F(Bridge, ARedirectStatusWithoutLocationIsTheAnswer) {
  TestServer server([](Exchange& e) {
    if (e.request().target == "/first")
      e.respond(302, "Found", {{"Location", "/choices"}}, "moved");
    else
      e.respond(300, "Multiple Choices", {{"X-Final", "yes"}}, "pick one");
  });
  auto client = client_for(server);
  auto head = client.start_send(client.fetch_ok(get_config(server.url("/first")))).get();
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  // A 3xx status alone doesn't make a redirect. The 300 has nowhere to go, so it ends the chain,
  // and its own headers, body and URL are what the page gets.
  EXPECT_EQ(head.value()["status"], 300);
  EXPECT_EQ(head.value()["url"], server.url("/choices"));
  EXPECT_EQ(header_values(head.value(), "X-Final"), std::vector<std::string>{"yes"});
  EXPECT_EQ(client.read_all(head.value()["rid"]).bytes, "pick one");
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(Bridge, KeepsAuthorizationOnItsOriginAcrossRedirects) {
  TestServer other([](Exchange& e) { e.respond(200, "OK", {}, "other"); });
  // The first hop stays on the same origin. The second goes to another port, which makes it a
  // different origin.
  TestServer server([&other](Exchange& e) {
    if (e.request().target == "/here")
      e.respond(302, "Found", {{"Location", "/there"}}, "");
    else if (e.request().target == "/there")
      e.respond(302, "Found", {{"Location", other.url("/away")}}, "");
  });
  // Both origins are in scope, so the second hop is followed and the missing header can be checked
  // on a request that really arrived.
  BridgeClient client(*bridge, UrlScope({server.origin() + "/**", other.origin() + "/**"}));
  Json config = get_config(server.url("/here"));
  config["headers"] = pairs({{"Authorization", "Bearer secret"}});
  auto head = client.start_send(client.fetch_ok(config)).get();
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  client.read_all(head.value()["rid"]);
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].header("Authorization"), "Bearer secret");
  ASSERT_EQ(other.requests().size(), 1u);
  EXPECT_FALSE(other.requests()[0].has_header("Authorization"));
}

TEST_F(Bridge, RefusesRedirectsLeavingTheScopeBeforeConnecting) {
  TestServer outside([](Exchange& e) { e.respond(200, "OK", {}, "outside"); });
  TestServer server([&outside](Exchange& e) {
    e.respond(307, "Temporary Redirect", {{"Location", outside.url("/x")}}, "");
  });
  auto client = client_for(server);
  // fetch_ok passes because the first URL is allowed. The redirect target is known only once the
  // server has answered, so this refusal comes from the send.
  auto head = client.start_send(client.fetch_ok(get_config(server.url("/away")))).get();
  ASSERT_FALSE(head.is_ok());
  EXPECT_NE(head.error_message().find(outside.url("/x")), std::string::npos)
      << head.error_message();
  EXPECT_EQ(outside.accepted(), 0);
  EXPECT_EQ(bridge->open_requests(), 0u);
}

TEST_F(Bridge, RefusesAProxyFromThePage) {
  TestServer proxy([](Exchange& e) { e.respond(200, "OK", {}, "through the proxy"); });
  TestServer server([](Exchange& e) { e.respond(200, "OK", {}, "direct"); });
  auto client = client_for(server);
  // The setting comes in two shapes, a plain URL for all traffic and an object for one scheme, and
  // both must be refused.
  for (const Json& setting :
       {Json{{"all", proxy.origin()}}, Json{{"http", {{"url", proxy.origin()}}}}}) {
    Json config = get_config(server.url("/"));
    config["proxy"] = setting;
    auto result = client.fetch(config);
    if (result.is_ok()) client.read_all(client.start_send(result.value()).get().value()["rid"]);
    ASSERT_FALSE(result.is_ok()) << setting.dump();
    EXPECT_NE(result.error_message().find("proxy"), std::string::npos) << result.error_message();
  }
  EXPECT_EQ(proxy.accepted(), 0);
  EXPECT_EQ(server.accepted(), 0);
}

// Answers the client reads differently from a naive header parser: each must lead to the
// URL the client itself would follow, checked against the scope before it connects.
struct RedirectTrick {
  const char* name;
  const char* head;  // the header lines after the status line; {outside} and {inside} filled in

  // GoogleTest finds this function by argument lookup and prints the case's name in place of its
  // raw bytes.
  friend void PrintTo(const RedirectTrick& trick, std::ostream* out) { *out << trick.name; }
};

class RedirectTricks : public Bridge, public ::testing::WithParamInterface<RedirectTrick> {};

TEST_P(RedirectTricks, NeverReachOutsideTheScope) {
  TestServer outside([](Exchange& e) { e.respond(200, "OK", {}, "outside"); });
  TestServer server([&outside](Exchange& e) {
    if (e.request().target == "/inside") return e.respond(200, "OK", {}, "inside");
    std::string head = GetParam().head;
    // The ports are known only at run time, so the table holds slots that are filled in here. The
    // loop ends because neither inserted value contains a slot.
    auto fill = [&head](const std::string& slot, const std::string& value) {
      for (auto at = head.find(slot); at != std::string::npos; at = head.find(slot))
        head.replace(at, slot.size(), value);
    };
    fill("{outside}", outside.url("/x"));
    fill("{inside}", "/inside");
    // Sent raw so that the odd lines reach the client byte for byte. Each line in head brings its
    // own line ending, and the empty line at the end closes the headers.
    e.send_raw("HTTP/1.1 302 Found\r\n" + head + "Content-Length: 0\r\nConnection: close\r\n\r\n");
  });
  auto client = client_for(server);
  auto head = client.start_send(client.fetch_ok(get_config(server.url("/start")))).get();
  // Either result is accepted: an answer from inside the scope, or a refusal that names the scope.
  // What counts in both cases is that the outside server sees no connection.
  if (head.is_ok()) {
    EXPECT_NE(head.value()["url"], outside.url("/x"));
    client.read_all(head.value()["rid"]);
  } else {
    EXPECT_NE(head.error_message().find("outside the HTTP bridge's allowed URLs"),
              std::string::npos)
        << head.error_message();
  }
  EXPECT_EQ(outside.accepted(), 0) << GetParam().name;
  EXPECT_EQ(bridge->open_requests(), 0u);
}

// The first two rows offer two targets, so a parser that picks a different one from the client
// would check the wrong URL. The last two put a line of mere whitespace before Location, which a
// parser could take for the end of the headers and so miss the redirect. The names become parts of
// the test names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RedirectTricks,
    ::testing::Values(
        RedirectTrick{"TwoLocations", "Location: {outside}\r\nLocation: {inside}\r\n"},
        RedirectTrick{"SpaceBeforeColon", "Location: {outside}\r\nLocation : {inside}\r\n"},
        RedirectTrick{"WhitespaceLine", "X-Pad: a\r\n \r\nLocation: {outside}\r\n"},
        RedirectTrick{"TabLine", "X-Pad: a\r\n\t\r\nLocation: {outside}\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bridge, FailsForAnUnreachableHost) {
  const std::string url = "http://127.0.0.1:" + std::to_string(test_support::unused_port()) + "/";
  // The port is inside the scope, so the failure comes from connecting and not from the scope
  // check.
  BridgeClient client(*bridge, UrlScope({url + "**"}));
  auto head = client.start_send(client.fetch_ok(get_config(url))).get();
  ASSERT_FALSE(head.is_ok());
  EXPECT_FALSE(head.error_message().empty());
  EXPECT_EQ(bridge->open_requests(), 0u);
}

TEST_F(Bridge, GivesUpConnectingAfterTheConnectTimeout) {
  test_support::StalledPort stalled;
  const std::string url = "http://127.0.0.1:" + std::to_string(stalled.port()) + "/";
  BridgeClient client(*bridge, UrlScope({url + "**"}));

  // Two requests go to the same stalled port, one without a connect time-out and one with it. The
  // first must still be waiting when the second has failed, which shows that the limit belongs to
  // a single request.
  auto unbounded = client.fetch_ok(get_config(url));
  auto waiting = client.start_send(unbounded);
  Json config = get_config(url);
  config["connectTimeout"] = 300;
  auto bounded = client.start_send(client.fetch_ok(config)).get(3s);
  ASSERT_FALSE(bounded.is_ok());
  EXPECT_NE(bounded.error_message().find("Timeout"), std::string::npos) << bounded.error_message();
  EXPECT_FALSE(waiting.ready_within(500ms)) << "without a time-out the attempt goes on";
  // Nothing else would end this attempt, so it is cancelled before the test returns.
  client.cancel(unbounded);
}

TEST_F(Bridge, CancelsARequestWaitingForItsAnswer) {
  // Declared before the server because the handler sets it from the server's side. Its value tells
  // whether the client closed the connection within the ten seconds.
  std::promise<bool> closed;
  TestServer server([&closed](Exchange& e) { closed.set_value(e.wait_for_close(10s)); });
  auto client = client_for(server);
  auto rid = client.fetch_ok(get_config(server.url("/slow")));
  auto head = client.start_send(rid);
  // Makes sure the send is really pending, so the cancel below hits a request in flight.
  EXPECT_FALSE(head.ready_within(300ms));

  EXPECT_TRUE(client.cancel(rid).is_ok());
  auto result = head.get(2s);
  ASSERT_FALSE(result.is_ok());
  EXPECT_EQ(result.error_message(), "Request cancelled");
  // Blocks until the handler has seen the close or given up, so a cancel that answers the page but
  // keeps the connection is noticed.
  EXPECT_TRUE(closed.get_future().get()) << "the connection stayed open";
  EXPECT_EQ(bridge->open_requests(), 0u);
  EXPECT_TRUE(client.cancel(rid).is_ok()) << "cancelling twice is harmless";
}

// A body is stopped either by cancelling it or by cancelling (aborting) its request.
class CancelMidStream : public Bridge, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelMidStream, StopsTheDownloadAndFreesTheBody) {
  // True cancels by the request's id, false by the body's id. Both must lead to the same result.
  const bool through_request = GetParam();
  std::promise<bool> closed;
  TestServer server([&closed](Exchange& e) {
    e.begin_stream(200, "OK", {});
    e.send_chunk("first");
    closed.set_value(e.wait_for_close(10s));
  });
  auto client = client_for(server);
  auto rid = client.fetch_ok(get_config(server.url("/endless")));
  auto head = client.start_send(rid).get();
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  std::uint64_t body = head.value()["rid"];
  auto first = client.start_read(body).get();
  ASSERT_TRUE(first.is_ok());
  EXPECT_EQ(first.value().back(), 0);
  // The server sends nothing after "first", so this read stays open and the cancel has to answer
  // it.
  auto waiting = client.start_read(body);
  EXPECT_FALSE(waiting.ready_within(200ms));

  EXPECT_TRUE((through_request ? client.cancel(rid) : client.cancel_body(body)).is_ok());
  auto stopped = waiting.get(2s);
  ASSERT_FALSE(stopped.is_ok());
  EXPECT_EQ(stopped.error_message(), "Request cancelled");
  EXPECT_TRUE(closed.get_future().get()) << "the connection stayed open";
  EXPECT_EQ(bridge->open_requests(), 0u);
  // The body's id is gone after the cancel, whichever way it was made.
  EXPECT_FALSE(client.start_read(body).get().is_ok());
}

INSTANTIATE_TEST_SUITE_P(Both, CancelMidStream, ::testing::Bool());

TEST_F(Bridge, KeepsManyRequestsInFlightAtOnce) {
  constexpr int kRequests = 40;
  std::mutex mutex;
  std::condition_variable all_arrived;
  int arrived = 0;
  // Nobody is answered before every request has reached the server.
  TestServer server([&](Exchange& e) {
    std::unique_lock lock(mutex);
    ++arrived;
    all_arrived.notify_all();
    // Needs all 40 requests in the server at the same time. If the bridge held some back, the
    // waiting handlers would time out after ten seconds and answer 503. The predicate guards
    // against wake-ups that come before the count is reached.
    bool together = all_arrived.wait_for(lock, 10s, [&] { return arrived == kRequests; });
    // Released before answering so that the other handlers can wake and answer too.
    lock.unlock();
    e.respond(together ? 200 : 503, together ? "OK" : "Alone", {}, e.request().target);
  });
  auto client = client_for(server);
  std::vector<PendingReply> heads;
  for (int i = 0; i < kRequests; ++i)
    heads.push_back(
        client.start_send(client.fetch_ok(get_config(server.url("/n/" + std::to_string(i))))));
  for (int i = 0; i < kRequests; ++i) {
    auto head = heads[i].get();
    ASSERT_TRUE(head.is_ok()) << head.error_message();
    EXPECT_EQ(head.value()["status"], 200);
    // Each body repeats its own path, such as /n/7 for i = 7, so answers mixed up between requests
    // would be caught.
    EXPECT_EQ(client.read_all(head.value()["rid"]).bytes, "/n/" + std::to_string(i));
  }
  EXPECT_EQ(bridge->open_requests(), 0u);
}

TEST_F(Bridge, RejectsUnknownIdsAndASecondSend) {
  TestServer server([](Exchange& e) { e.respond(200, "OK", {}, "x"); });
  auto client = client_for(server);
  // An id that was never given out gets an error as its reply, for sends and reads alike.
  EXPECT_FALSE(client.start_send(999).get().is_ok());
  EXPECT_FALSE(client.start_read(999).get().is_ok());
  auto rid = client.fetch_ok(get_config(server.url("/")));
  auto head = client.start_send(rid).get();
  ASSERT_TRUE(head.is_ok());
  // The first send has used up the request, so the same id can't be sent twice even though its
  // body is still unread.
  EXPECT_FALSE(client.start_send(rid).get().is_ok());
  EXPECT_NE(head.value()["rid"].get<std::uint64_t>(), rid);
  PendingReply no_rid;
  // Calls the bridge directly because the client's start_send always passes an id, and this call
  // must have none.
  bridge->fetch_send(Json::object(), no_rid.reply());
  EXPECT_FALSE(no_rid.get().is_ok());
}

TEST_F(Bridge, AnswersPendingCallsWhenItStops) {
  std::promise<bool> closed;
  TestServer server([&closed](Exchange& e) { closed.set_value(e.wait_for_close(10s)); });
  auto client = client_for(server);
  auto head = client.start_send(client.fetch_ok(get_config(server.url("/slow"))));
  EXPECT_FALSE(head.ready_within(200ms));
  // Destroys the bridge while a send is waiting. The pending call must get an error and not be
  // left without an answer, and the connection must close. The client isn't used after this point.
  bridge.reset();
  EXPECT_FALSE(head.get(1s).is_ok());
  EXPECT_TRUE(closed.get_future().get());
}

}  // namespace
}  // namespace quorvel::http_bridge
