#include "framework/page_session.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::framework {
namespace {

const std::vector<std::string> kTrusted = {"velvane://localhost"};

std::string message(const std::string& key) {
  return R"({"cmd":"ping","args":{},"key":")" + key + R"("})";
}

TEST(PageSession, OnlyTheCommittedDocumentsKeyIsAccepted) {
  PageSession session("main", kTrusted);
  const std::string first = session.begin_load();
  InvokeRequest request;
  // Until the document is committed nothing gets through, not even with its own key.
  EXPECT_EQ(session.accept(message(first), request), "invoke refused: a page is loading");
  session.commit("velvane://localhost/tasks?x=1");
  ASSERT_EQ(session.accept(message(first), request), std::nullopt);
  EXPECT_EQ(request.command, "ping");
  EXPECT_EQ(request.window_label, "main");
  EXPECT_EQ(request.origin, "velvane://localhost");

  // The next load gets a new key; the old one stops working once it commits.
  const std::string second = session.begin_load();
  EXPECT_NE(second, first);
  session.commit("velvane://localhost/");
  EXPECT_EQ(session.accept(message(first), request), "invoke refused: unknown sender");
  EXPECT_EQ(session.accept(message(second), request), std::nullopt);
}

TEST(PageSession, AFailedLoadKeepsTheEarlierDocumentOnlyWhenNothingWasCommitted) {
  PageSession session("main", kTrusted);
  const std::string first = session.begin_load();
  session.commit("velvane://localhost/");
  InvokeRequest request;

  session.begin_load();
  session.load_failed(/*committed=*/false);
  EXPECT_EQ(session.accept(message(first), request), std::nullopt);
  EXPECT_TRUE(session.may_serve_assets());

  const std::string third = session.begin_load();
  session.commit("https://example.com/");
  session.load_failed(/*committed=*/true);
  EXPECT_EQ(session.accept(message(first), request), "invoke refused: unknown sender");
  // The foreign document holds the key, but its origin is checked later and gets no files.
  EXPECT_EQ(session.accept(message(third), request), std::nullopt);
  EXPECT_EQ(request.origin, "https://example.com");
  EXPECT_FALSE(session.may_serve_assets());
}

TEST(PageSession, AssetsGoOnlyToATrustedCommittedDocument) {
  PageSession session("main", kTrusted);
  EXPECT_FALSE(session.may_serve_assets());  // nothing committed yet
  session.begin_load();
  session.commit("velvane://localhost/");
  EXPECT_TRUE(session.may_serve_assets());
  session.begin_load();
  EXPECT_FALSE(session.may_serve_assets());  // the document is being replaced
}

}  // namespace
}  // namespace quorvel::framework
