#include "classlib/Files/CFile.h"
#include "classlib/Internet/CClientHTTP_CF.h"
#include "classlib/System/CMemBuffer.h"
#include "host/HostEventLoop.h"

#include "LoopbackHttpServer.h"
#include "TempTree.h"

#include "Utf8Text.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include <string>
#include <vector>

namespace {


std::string Body(const CMemBuffer& b) {
  return b.GetBufferSize() ? std::string(static_cast<const char*>(b.GetBufferData(0)), b.GetBufferSize()) : "";
}

class Recorder : public CMsgListener {
 public:
  void DoMessage(uint32_t message, void* data) override {
    if (message == kMsgHTTPStatus) {
      mEvents.push_back("status " + std::to_string(static_cast<MsgHTTPStatus*>(data)->status));
    } else if (message == kMsgHTTPProgress) {
      const auto* p = static_cast<MsgHTTPProgress*>(data);
      mLastExpected = p->expected;
      mLastPercent = p->percent;
    } else if (message == kMsgHTTPComplete) {
      mEvents.push_back("complete " + std::to_string(static_cast<MsgHTTPComplete*>(data)->status));
    }
  }
  std::vector<std::string> mEvents;
  int32_t mLastExpected = -1;
  int32_t mLastPercent = -1;
};

class ClientHTTP : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> none;
    CClientHTTP_CF::SetProxyListOverride(&none);  // never the machine's proxies
  }
  void TearDown() override {
    CClientHTTP_CF::SetProxyListOverride(nullptr);
    Host::HostEventLoop::Get().Clear();
  }
};

}  // namespace

TEST_F(ClientHTTP, HeadersMerge) {
  CClientHTTP_CF client(Utf8("Agent/1"));
  EXPECT_EQ(client.GetTimeoutSeconds(), 0xFFFFFFFFu);
  EXPECT_EQ(client.GetHeader(Utf8("User-Agent")), Utf8("Agent/1"));
  client.SetHeader(Utf8("X"), Utf8("a"), HTTPHeaderAppendComma);
  client.SetHeader(Utf8("X"), Utf8("b"), HTTPHeaderAppendComma);
  client.SetHeader(Utf8("Y"), Utf8("a"), HTTPHeaderReplace);
  client.SetHeader(Utf8("Y"), Utf8("b"), HTTPHeaderMode(7));
  EXPECT_EQ(client.GetHeader(Utf8("X")), Utf8("a, b"));
  EXPECT_EQ(client.GetHeader(Utf8("Y")), Utf8("a; b"));
  EXPECT_TRUE(client.GetHeader(Utf8("x")).IsEmpty());  // names match exactly
}

TEST_F(ClientHTTP, StatusCodesAndBodies) {
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0) << "no loopback socket available";
  struct Case { const char* path; int result; const char* body; };
  const Case kCases[] = {
      {"/ok", 0, "hello"}, {"/missing", 404, "not here"}, {"/moved", 302, ""}, {"/nolength", 0, "abc"},
  };
  CClientHTTP_CF client(Utf8("Agent/1"));
  for (const Case& c : kCases) {
    CMemBuffer buffer;
    EXPECT_EQ(client.GetURL(Utf8(server.Url(c.path)), buffer), c.result) << c.path;
    EXPECT_EQ(Body(buffer), c.body) << c.path;
    EXPECT_FALSE(client.IsBusy());
  }
  Recorder recorder;
  client.AddListener(&recorder);
  CMemBuffer big;
  EXPECT_EQ(client.GetURL(Utf8(server.Url("/big")), big), 0);
  EXPECT_EQ(big.GetBufferSize(), 3000u);
  EXPECT_EQ(recorder.mLastExpected, 3000);
  EXPECT_EQ(recorder.mLastPercent, 100);
  const std::vector<std::string> expect = {"status 0", "status 1", "status 4", "status 2", "complete 200"};
  EXPECT_EQ(recorder.mEvents, expect);
  client.RemoveListener(&recorder);
}

TEST(CHTTPReplyHeaders, ExpectedLengthIsTheLastContentLengthSaturated) {
  struct Case { std::vector<const char*> lines; int32_t expected; };
  const Case kCases[] = {
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n", "\r\n"}, 5},
      {{"content-LENGTH:   3000\r\n"}, 3000},
      {{"Content-Length: 2147483647\r\n"}, INT32_MAX},
      {{"Content-Length: 3000000000\r\n"}, INT32_MAX},
      {{"Content-Length: 4294967301\r\n"}, INT32_MAX},  // not 5, as a 32-bit wrap would give
      {{"Content-Length: 18446744073709551621\r\n"}, INT32_MAX},
      {{"Content-Length: -5\r\n"}, 0},
      {{"Content-Length: 12abc\r\n"}, 12},
      {{"Content-Length:\r\n"}, 0},
      {{"Content-Length: 7\r\n", "Content-Length: 9\r\n"}, 9},
      {{"HTTP/1.1 100 Continue\r\n", "Content-Length: 7\r\n", "\r\n", "HTTP/1.1 200 OK\r\n"}, 0},
      {{"Content-Length 7\r\n"}, 0},
      {{"Content-Length: 8"}, 8},  // a last line without its end
  };
  for (const Case& c : kCases) {
    CHTTPReplyHeaders headers;
    for (const char* line : c.lines)
      headers.AddLine(line, std::strlen(line));
    EXPECT_EQ(headers.GetExpectedLength(), c.expected) << c.lines.back();
  }
  EXPECT_EQ(CHTTPReplyHeaders::Percent(INT32_MAX, INT32_MAX), 100);
  EXPECT_EQ(CHTTPReplyHeaders::Percent(1, INT32_MAX), INT32_MAX);
  EXPECT_EQ(CHTTPReplyHeaders::Percent(0, 10), 0);
}

TEST(CHTTPReplyHeaders, KeepsAtMostItsLimitOfFieldBytes) {
  CHTTPReplyHeaders headers;
  const std::string line = "X-Padding: " + std::string(1000, 'p') + "\r\n";
  const size_t fit = CHTTPReplyHeaders::kMaxFieldBytes / line.size();
  for (size_t i = 0; i < fit + 50; ++i)
    headers.AddLine(line.data(), line.size());
  EXPECT_EQ(headers.GetFields().size(), fit);
  headers.AddLine("HTTP/1.1 200 OK\r\n", 17);
  headers.AddLine("A: b\r\n", 6);
  EXPECT_EQ(headers.GetFields().size(), 1u);  // a new reply starts with room again
}

TEST_F(ClientHTTP, ContentLengthBeyond32BitsReportsTheLargestCount) {
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0) << "no loopback socket available";
  CClientHTTP_CF client(Utf8("Agent/1"));
  for (const char* length : {"3000000000", "4294967301"}) {
    Recorder recorder;
    client.AddListener(&recorder);
    CMemBuffer buffer;
    EXPECT_EQ(client.GetURL(Utf8(server.Url(std::string("/length/") + length)), buffer), -1) << length;  // cut short
    EXPECT_EQ(recorder.mLastExpected, INT32_MAX) << length;
    EXPECT_EQ(recorder.mLastPercent, 0) << length;
    client.RemoveListener(&recorder);
  }
}

TEST_F(ClientHTTP, ReplyLongerThanTheResponseLimitFailsTheAttempt) {
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0) << "no loopback socket available";
  CClientHTTP_CF client(Utf8("Agent/1"));
  client.SetResponseLimit(1000);
  CMemBuffer buffer;
  EXPECT_EQ(client.GetURL(Utf8(server.Url("/big")), buffer), -1);
  EXPECT_EQ(buffer.GetBufferSize(), 0u);
  client.SetResponseLimit(3000);
  EXPECT_EQ(client.GetURL(Utf8(server.Url("/big")), buffer), 0);
  EXPECT_EQ(buffer.GetBufferSize(), 3000u);
}

TEST_F(ClientHTTP, RequestShapeAndLogWithoutCredentials) {
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  TempTree t;
  CFile log(Utf8(t.Path("http.log")), kCFURLPOSIXPathStyle);
  CClientHTTP_CF client(Utf8("Agent/1"));
  client.SetDebugFile(&log, true);
  client.SetHeader(Utf8("Authorization"), Utf8("Basic c2VjcmV0"), HTTPHeaderReplace);
  client.SetHeader(Utf8("Host"), Utf8("ignored.example"), HTTPHeaderReplace);
  client.SetMessageBody(Utf8("a=1&b=2"));
  CMemBuffer buffer;
  const std::string url = "http://user:pa55word@127.0.0.1:" + std::to_string(server.Port()) + "/ok";
  EXPECT_EQ(client.GetURL(Utf8(url), buffer, HTTPMethodPost), 0);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& r = requests[0];
  EXPECT_EQ(r.rfind("POST /ok HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(r.find("Host: 127.0.0.1:"), std::string::npos);
  EXPECT_EQ(r.find("ignored.example"), std::string::npos);
  EXPECT_NE(r.find("Content-Length: 7\r\n"), std::string::npos);
  EXPECT_NE(r.find("\r\n\r\na=1&b=2"), std::string::npos);
  const std::string text = t.Read("http.log");
  EXPECT_NE(text.find("GetURL Begun"), std::string::npos);
  EXPECT_NE(text.find("\tResult code:200\n"), std::string::npos);
  for (const char* secret : {"pa55word", "c2VjcmV0", "a=1&b=2"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;

  client.SetMessageBody(CString());
  EXPECT_EQ(client.GetURL(Utf8(server.Url("/ok")), buffer, HTTPMethodPost), 0);
  const std::string empty = server.Requests().back();
  EXPECT_EQ(empty.find("Content-Length"), std::string::npos);  // an empty POST sends no length
}

TEST_F(ClientHTTP, StallRetriesThroughTheNextProxy) {
  LoopbackHttpServer server;
  LoopbackHttpServer stalling(true);
  ASSERT_NE(server.Port(), 0);
  const std::vector<std::string> proxies = {"http://127.0.0.1:" + std::to_string(stalling.Port()), "none"};
  CClientHTTP_CF::SetProxyListOverride(&proxies);
  CClientHTTP_CF client(Utf8("Agent/1"));
  client.SetTimeoutSeconds(1);
  Recorder recorder;
  client.AddListener(&recorder);
  CMemBuffer buffer;
  EXPECT_EQ(client.GetURL(Utf8(server.Url("/ok")), buffer), 0);  // attempt 1 stalls, attempt 2 goes direct
  EXPECT_EQ(Body(buffer), "hello");
  EXPECT_EQ(stalling.Requests().size(), 1u);
  EXPECT_EQ(std::count(recorder.mEvents.begin(), recorder.mEvents.end(), "status 0"), 2);
  client.RemoveListener(&recorder);

  // Every attempt fails: the last runs direct, then the request ends without a status.
  const std::vector<std::string> dead = {"http://127.0.0.1:" + std::to_string(stalling.Port())};
  CClientHTTP_CF::SetProxyListOverride(&dead);
  CMemBuffer none;
  EXPECT_EQ(client.GetURL(Utf8(server.Url("/stall")), none), -1);
  EXPECT_EQ(none.GetBufferSize(), 0u);
}

TEST_F(ClientHTTP, CancelAndDestroyWhileBusy) {
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  Recorder recorder;
  {
    CClientHTTP_CF client(Utf8("Agent/1"));
    client.AddListener(&recorder);
    client.Cancel(true);  // idle: no message
    EXPECT_TRUE(recorder.mEvents.empty());
    ASSERT_EQ(client.GetURL(Utf8(server.Url("/stall")), HTTPMethodGet), 0);
    client.Cancel(false);
    EXPECT_TRUE(client.IsBusy());
  }
  ASSERT_FALSE(recorder.mEvents.empty());
  EXPECT_EQ(recorder.mEvents.back(), "status 2");  // destroyed busy: disconnected, no completion
  EXPECT_EQ(std::count(recorder.mEvents.begin(), recorder.mEvents.end(), "complete 200"), 0);
}

TEST_F(ClientHTTP, BlockingFormWorksOffTheMainThread) {
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  int result = -99;
  std::string body;
  std::thread worker([&] {
    CClientHTTP_CF client(Utf8("Agent/1"));
    CMemBuffer buffer;
    result = client.GetURL(Utf8(server.Url("/ok")), buffer);
    body = Body(buffer);
    EXPECT_EQ(client.GetURL(Utf8(server.Url("/missing")), HTTPMethodGet), 0);
    EXPECT_EQ(client.GetURL(Utf8(server.Url("/ok")), HTTPMethodGet), paramErr);  // still busy
  });
  worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(body, "hello");
}
