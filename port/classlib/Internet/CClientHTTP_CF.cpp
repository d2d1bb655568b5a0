#include "classlib/Internet/CClientHTTP_CF.h"

#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/System/CProcessUtilities.h"
#include "host/HostEventLoop.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

std::vector<std::string>* s_proxyOverride = nullptr;
std::vector<std::string> s_proxyOverrideStore;

std::string Utf8(const CString& s) { return s.GetStdString(kCFStringEncodingUTF8); }

bool EqualNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b))
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i])))
      return false;
  return true;
}

// "scheme://user:password@host/..." with the user information hidden.
std::string Redacted(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = url.find_first_of("/?#", start);
  const size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
  if (at == std::string::npos || at < start)
    return url;
  return url.substr(0, start) + "<hidden>@" + url.substr(at + 1);
}

bool IsSecretHeader(const std::string& name) {
  return EqualNoCase(name, "Authorization") || EqualNoCase(name, "Proxy-Authorization") ||
         EqualNoCase(name, "Cookie") || EqualNoCase(name, "Set-Cookie");
}

std::string HostOf(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  if (end == std::string::npos)
    end = url.size();
  std::string authority = url.substr(start, end - start);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos)
    authority.erase(0, at + 1);
  if (!authority.empty() && authority[0] == '[')
    return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

std::string TrimSpace(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  const size_t e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

void CHTTPReplyHeaders::AddLine(const char* data, size_t size) {
  const std::string line(data, size);
  if (line.rfind("HTTP/", 0) == 0) {
    Clear();  // a new reply (after an interim one)
    return;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos || mFieldBytes + line.size() > kMaxFieldBytes)
    return;
  mFieldBytes += line.size();
  mFields.emplace_back(TrimSpace(line.substr(0, colon)), TrimSpace(line.substr(colon + 1)));
}

void CHTTPReplyHeaders::Clear() {
  mFields.clear();
  mFieldBytes = 0;
}

int32_t CHTTPReplyHeaders::GetExpectedLength() const {
  int32_t expected = 0;
  for (const auto& [name, value] : mFields) {
    if (!EqualNoCase(name, "Content-Length"))
      continue;
    int64_t n = 0;
    for (size_t i = 0; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
      n = std::min<int64_t>(n * 10 + (value[i] - '0'), INT32_MAX);
    expected = int32_t(n);
  }
  return expected;
}

HTTPHeaderMap* CHTTPReplyHeaders::CopyFields() const {
  auto* map = new HTTPHeaderMap;
  for (const auto& [name, value] : mFields)
    (*map)[CString(name.c_str(), -1, kCFStringEncodingUTF8)] = CString(value.c_str(), -1, kCFStringEncodingUTF8);
  return map;
}

std::string CHTTPReplyHeaders::Print() const {
  std::string printed = "{\n";
  for (const auto& [name, value] : mFields)
    printed += "    " + name + " = " + (IsSecretHeader(name) ? std::string("<hidden>") : value) + ";\n";
  return printed + "}";
}

int32_t CHTTPReplyHeaders::Percent(int32_t expected, int32_t received) {
  if (expected < 1 || received < 1)
    return 0;
  return int32_t(std::min<int64_t>(int64_t(received) * 100 / expected, INT32_MAX));
}

struct CClientHTTP_CF::Transfer {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string pending;  // response bytes not yet handed to the client
  CHTTPReplyHeaders responseHeaders;
  bool headerSeen = false;
  bool done = false;
  CURLcode result = CURLE_OK;

  ~Transfer() {
    if (multi && easy)
      curl_multi_remove_handle(multi, easy);
    if (easy)
      curl_easy_cleanup(easy);
    if (multi)
      curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->pending.append(data, size * count);
    return size * count;
  }

  static size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->headerSeen = true;
    t->responseHeaders.AddLine(data, size * count);
    return size * count;
  }
};

void CClientHTTP_CF::SetProxyListOverride(const std::vector<std::string>* proxies) {
  if (proxies) {
    s_proxyOverrideStore = *proxies;
    s_proxyOverride = &s_proxyOverrideStore;
  } else {
    s_proxyOverride = nullptr;
  }
}

CClientHTTP_CF::CClientHTTP_CF(const CString& userAgent)
    : CClientHTTP(userAgent), mAlive(std::make_shared<bool>(true)) {
  static const bool s_curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)s_curlReady;
}

CClientHTTP_CF::~CClientHTTP_CF() {
  if (mBusy)
    Cancel(true);
  *mAlive = false;
}

void CClientHTTP_CF::SetDebugFile(CFile* file, bool replace) {
  mDebugFile = file;
  mRequestLog.Empty();
  if (file && !replace)
    mRequestLog = CFileUtilities::ReadText(*file, kTextEncodingMacRoman);
}

void CClientHTTP_CF::Log(const CString& text) {
  mRequestLog += text;
  if (mDebugFile)
    CFileUtilities::WriteText(*mDebugFile, mRequestLog, kTextEncodingMacRoman);
}

void CClientHTTP_CF::Log(const std::string& text) { Log(CString(text.c_str(), long(text.size()), kCFStringEncodingUTF8)); }

bool CClientHTTP_CF::Broadcast(uint32_t message, void* record) {
  const std::shared_ptr<bool> alive = mAlive;
  BroadcastMessage(message, record);
  return *alive;
}

void CClientHTTP_CF::BroadcastStatus(HTTPStatus status) {
  static const char* const kLines[] = {"\tStatusOpeningConnection\n", "\tStatusConnected\n", "\tStatusDisconnected\n",
                                       "\tStatusSendingData\n", "\tStatusReceivingData\n",
                                       "\tStatusUnexpectedDisconnect\n"};
  Log(std::string("\nMsgHTTPStatus\n") + (status >= 0 && status <= 5 ? kLines[status] : "\tUnknown Status\n"));
  MsgHTTPStatus record{this, status, 0};
  Broadcast(kMsgHTTPStatus, &record);
}

void CClientHTTP_CF::BroadcastProgress() {
  MsgHTTPProgress record{this, mExpectedLength, mReceivedLength,
                         CHTTPReplyHeaders::Percent(mExpectedLength, mReceivedLength)};
  Broadcast(kMsgHTTPProgress, &record);
}

int CClientHTTP_CF::GetURL(const CString& url, HTTPMethod method) {
  if (mBusy)
    return paramErr;  // one request at a time
  mProxyIndex = -1;
  mScriptIndex = -1;
  mRetryAllowed = true;
  mURL = Utf8(url);
  mMethod = method == HTTPMethodGet ? "GET" : "POST";
  Log(std::string("\n\n\nGetURL Begun...\n"));
  Log("url:" + Redacted(mURL) + "\n");
  Log("HTTPMethod:" + mMethod + "\n\n");
  Log(std::string("Headers:\n"));
  mBusy = true;
  const std::string host = HostOf(mURL);
  if (host.empty() || mURL.find('\0') != std::string::npos) {
    Cancel(true);
    return memFullErr;
  }
  for (const auto& [name, value] : mHeaders) {
    const std::string n = Utf8(name);
    if (EqualNoCase(n, "Host") || (EqualNoCase(n, "Content-Length") && mMessageBody.IsNotEmpty()))
      continue;
    Log(n + "=" + (IsSecretHeader(n) ? std::string("<hidden>") : Utf8(value)) + "\n");
  }
  Log("Host=" + host + "\n");
  mBodyBytes = Utf8(mMessageBody);
  mRequestBodyLength = int32_t(mBodyBytes.size());
  if (!mBodyBytes.empty()) {
    Log("Content-Length=" + std::to_string(mBodyBytes.size()) + "\n\n");
    Log("Body:\n" + std::to_string(mBodyBytes.size()) + "\n\n");
  }
  const int result = StartAttempt();
  if (result != 0)
    Cancel(true);
  return result;
}

void CClientHTTP_CF::SelectProxy(std::string& proxy) {
  proxy.clear();  // a direct connection
  std::vector<std::string> list;
  if (s_proxyOverride) {
    list = *s_proxyOverride;
  } else {
    const bool secure = mURL.rfind("https:", 0) == 0;
    const char* env = std::getenv(secure ? "https_proxy" : "http_proxy");
    if (!env || !*env)
      env = std::getenv(secure ? "HTTPS_PROXY" : "HTTP_PROXY");
    if (env && *env) {
      list.emplace_back(env);
      list.emplace_back("none");
    }
  }
  if (!list.empty()) {
    std::string printed = "{ ";
    for (const std::string& p : list)
      printed += Redacted(p) + "; ";
    printed += "}";
    Log("Proxy Settings:\n" + printed);
    Log("\nCFNetworkCopyProxiesForURL found.\n" + printed);
  }
  const int32_t i = mProxyIndex + 1;
  if (i >= int32_t(list.size())) {
    // No proxy left: the last attempt runs direct and is not retried.
    mRetryAllowed = false;
    Log(std::string("\nNo Proxy setting found, trying with none.\n"));
    return;
  }
  Log("\nChecking proxy: " + Redacted(list[size_t(i)]) + "\n");
  mProxyIndex = i;
  Log("\nProxy Selected: " + Redacted(list[size_t(i)]) + "\n");
  if (list[size_t(i)] != "none")
    proxy = list[size_t(i)];
  Log(std::string("\nProxy setting returned: 1\n"));
}

int CClientHTTP_CF::StartAttempt() {
  mTransfer = std::make_unique<Transfer>();
  Transfer& t = *mTransfer;
  t.multi = curl_multi_init();
  t.easy = curl_easy_init();
  if (!t.multi || !t.easy)
    return memFullErr;
  std::string proxy;
  SelectProxy(proxy);
  curl_easy_setopt(t.easy, CURLOPT_URL, mURL.c_str());
  curl_easy_setopt(t.easy, CURLOPT_PROXY, proxy.c_str());  // "" also ignores the environment
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
#endif
  curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t.easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, &Transfer::Header);
  curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
  // Only the headers of the map, the host and the body's length go out.
  bool hasAccept = false, hasType = false;
  for (const auto& [name, value] : mHeaders) {
    const std::string n = Utf8(name);
    if (EqualNoCase(n, "Host") || (EqualNoCase(n, "Content-Length") && !mBodyBytes.empty()))
      continue;
    hasAccept = hasAccept || EqualNoCase(n, "Accept");
    hasType = hasType || EqualNoCase(n, "Content-Type");
    const std::string v = Utf8(value);
    t.headers = curl_slist_append(t.headers, (v.empty() ? n + ";" : n + ": " + v).c_str());
  }
  if (!hasAccept)
    t.headers = curl_slist_append(t.headers, "Accept:");
  if (!hasType)
    t.headers = curl_slist_append(t.headers, "Content-Type:");
  t.headers = curl_slist_append(t.headers, "Expect:");
  curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
  if (mMethod == "GET") {
    curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
  } else if (mBodyBytes.empty()) {
    curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, "POST");  // no body, no length
  } else {
    curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, mBodyBytes.data());
    curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(mBodyBytes.size()));
  }
  mResponse.SetBufferSize(0, false);
  mExpectedLength = 0;
  mReceivedLength = 0;
  mStreamOpen = false;
  mIdleDeadline = mTimeout == 0xFFFFFFFFu ? UINT64_MAX
                                          : Host::HostEventLoop::NowMicroseconds() + uint64_t(mTimeout) * 1000000u;
  const std::shared_ptr<bool> alive = mAlive;
  BroadcastStatus(StatusOpeningConnection);
  if (!*alive || !mTransfer)
    return 0;
  mOpenRequested = true;
  if (curl_multi_add_handle(t.multi, t.easy) != CURLM_OK)
    return memFullErr;
  // The main thread's loop drives the transfer; on another thread only the blocking forms
  // can, by stepping it themselves.
  if (Host::HostEventLoop::IsMainThread())
    mTimer = Host::HostEventLoop::Get().AddTimer(0, 0.005, [this](Host::HostTimerId) { Tick(); });
  Log(std::string("\nWe're Done with setup!\n"));
  return 0;
}

void CClientHTTP_CF::Tick() {
  if (!mTransfer)
    return;
  const std::shared_ptr<bool> alive = mAlive;
  Transfer* t = mTransfer.get();
  int running = 0;
  curl_multi_perform(t->multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(t->multi, &left))
    if (msg->msg == CURLMSG_DONE) {
      t->done = true;
      t->result = msg->data.result;
    }
  if (t->headerSeen && !mStreamOpen) {
    mStreamOpen = true;
    if (mOpenRequested) {
      BroadcastStatus(StatusConnected);
      if (!*alive || mTransfer.get() != t)
        return;
    }
  }
  // Response bytes go to the client in pieces of at most 1024, one read event each.
  while (!t->pending.empty()) {
    const size_t n = std::min<size_t>(1024, t->pending.size());
    if (mReceivedLength < 1) {
      BroadcastStatus(StatusReceivingData);
      if (!*alive || mTransfer.get() != t)
        return;
    }
    if (int64_t(mReceivedLength) + int64_t(n) > mResponseLimit ||
        !mResponse.AddToBuffer(uint32_t(n), t->pending.data())) {
      FailAttempt();
      return;
    }
    t->pending.erase(0, n);
    mReceivedLength += int32_t(n);
    mExpectedLength = t->responseHeaders.GetExpectedLength();
    if (mIdleDeadline != UINT64_MAX)
      mIdleDeadline = Host::HostEventLoop::NowMicroseconds() + uint64_t(mTimeout) * 1000000u;
    BroadcastProgress();
    if (!*alive || mTransfer.get() != t)
      return;
  }
  if (t->done) {
    if (t->result == CURLE_OK)
      EndWithCompletion();
    else
      FailAttempt();
    return;
  }
  if (Host::HostEventLoop::NowMicroseconds() >= mIdleDeadline)
    FailAttempt();
}

void CClientHTTP_CF::FailAttempt() {
  if (mRetryAllowed) {
    CancelStream(true);
    if (StartAttempt() == 0)
      return;
  }
  const std::shared_ptr<bool> alive = mAlive;
  BroadcastStatus(StatusUnexpectedDisconnect);
  if (*alive)
    Cancel(true);
}

void CClientHTTP_CF::EndWithCompletion() {
  const std::shared_ptr<bool> alive = mAlive;
  BroadcastProgress();
  if (!*alive || !mTransfer)
    return;
  long code = 0;
  curl_easy_getinfo(mTransfer->easy, CURLINFO_RESPONSE_CODE, &code);
  HTTPHeaderMap* headers = mTransfer->responseHeaders.CopyFields();
  const std::string printed = mTransfer->responseHeaders.Print();
  CMemBuffer* body = nullptr;
  if (mResponse.GetBufferSize() > 0) {
    body = new CMemBuffer;
    body->AddToBuffer(mResponse.GetBufferSize(), mResponse.GetBufferData(0));
  }
  Log(std::string("\nMsgHTTPComplete:\n"));
  Log("\nHeader:\n" + printed);
  if (body)
    Log("\nBody:\n" + std::to_string(body->GetBufferSize()));
  Log("\n\tResult code:" + std::to_string(code) + "\n");
  Cancel(true);
  MsgHTTPComplete record;
  record.client = this;
  record.status = int32_t(code);
  record.body = body;
  record.headers = headers;
  if (*alive)
    Broadcast(kMsgHTTPComplete, &record);
  delete record.body;  // what no listener took
  delete record.headers;
}

void CClientHTTP_CF::CancelStream(bool end) {
  if (!end || !mBusy)
    return;
  if (mTimer) {
    Host::HostEventLoop::Get().RemoveTimer(mTimer);
    mTimer = 0;
  }
  mTransfer.reset();
  mOpenRequested = false;
  mStreamOpen = false;
}

void CClientHTTP_CF::Cancel(bool end) {
  if (!end || !mBusy)
    return;
  CancelStream(true);
  mBusy = false;
  BroadcastStatus(StatusDisconnected);
}

int CClientHTTP_CF::GetURL(const CString& url, MsgHTTPComplete& complete, HTTPMethod method) {
  CSynchronousWait wait;
  AddListener(&wait);
  const int start = GetURL(url, method);
  if (start != 0)
    return start;
  while (!wait.mDone) {
    CProcessUtilities::Yield(15, 0.2, 0, 0, 0);
    if (!wait.mDone && mTransfer) {
      Tick();  // the transfer moves between the throttled event dispatches too
      if (!wait.mDone && mTransfer)
        curl_multi_wait(mTransfer->multi, nullptr, 0, 5, nullptr);
    } else if (!wait.mDone && !mBusy) {
      break;
    }
  }
  complete = wait.mComplete;
  wait.mComplete.body = nullptr;
  wait.mComplete.headers = nullptr;
  if (!wait.mDone)
    return -1;
  return wait.mResult == 200 ? 0 : (wait.mResult == 0 ? -1 : wait.mResult);
}

int CClientHTTP_CF::GetURL(const CString& url, CMemBuffer& buffer, HTTPMethod method) {
  MsgHTTPComplete complete;
  const int result = GetURL(url, complete, method);
  if (complete.body && complete.body->GetBufferSize() > 0)
    buffer.AddToBuffer(complete.body->GetBufferSize(), complete.body->GetBufferData(0));
  delete complete.body;
  delete complete.headers;
  return result;
}

CSynchronousWait::~CSynchronousWait() {
  delete mComplete.body;
  delete mComplete.headers;
}

void CSynchronousWait::DoMessage(uint32_t message, void* data) {
  if (message == kMsgHTTPStatus) {
    const auto* status = static_cast<const MsgHTTPStatus*>(data);
    if (status->status == StatusUnexpectedDisconnect) {
      mResult = status->value;
      mComplete.status = 0;
      mDone = true;
    }
  } else if (message == kMsgHTTPComplete) {
    auto* complete = static_cast<MsgHTTPComplete*>(data);
    delete mComplete.body;
    delete mComplete.headers;
    mComplete = *complete;
    complete->body = nullptr;  // taken over
    complete->headers = nullptr;
    mResult = complete->status;
    if (mComplete.body && mComplete.body->GetBufferSize() > 0)
      mBuffer.AddToBuffer(mComplete.body->GetBufferSize(), mComplete.body->GetBufferData(0));
    mDone = true;
  }
}
