#pragma once
// The HTTP client on libcurl, driven by a timer of the main thread's event loop. Proxies come
// from the environment (http_proxy / https_proxy, then a direct attempt); a failed attempt is
// retried through the next one. The request log never holds credentials: user names and
// passwords in URLs and the values of authorisation and cookie headers are hidden.
#include "classlib/Internet/CClientHTTP.h"
#include "classlib/System/CMemBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFile;

// The reply's header fields as libcurl hands them over, one complete line a call. A status line
// ("HTTP/...") starts a new reply (after an interim one); a "name: value" line is kept with both
// parts trimmed; any other line (the empty end line, a line without a colon) is dropped. Fields
// beyond kMaxFieldBytes are dropped too: a header section that never ends takes no more memory.
class CHTTPReplyHeaders {
 public:
  static constexpr size_t kMaxFieldBytes = size_t(1) << 20;

  void AddLine(const char* data, size_t size);
  void Clear();
  const std::vector<std::pair<std::string, std::string>>& GetFields() const { return mFields; }
  // The last "Content-Length" (name in any case) read as an unsigned decimal number, its leading
  // digits: 0 without one or without digits, at most INT32_MAX, since the progress messages
  // carry a signed 32-bit count.
  int32_t GetExpectedLength() const;
  // The fields for the completion message (a later field replaces one of the same name); owned
  // by the caller.
  HTTPHeaderMap* CopyFields() const;
  // The fields as the request log prints them, secret values hidden.
  std::string Print() const;

  // received × 100 / expected for the progress message, 0 when expected is below 1 or nothing
  // was received, at most INT32_MAX.
  static int32_t Percent(int32_t expected, int32_t received);

 private:
  std::vector<std::pair<std::string, std::string>> mFields;
  size_t mFieldBytes = 0;
};

class CClientHTTP_CF : public CClientHTTP {
 public:
  explicit CClientHTTP_CF(const CString& userAgent);
  ~CClientHTTP_CF() override;

  int GetURL(const CString& url, HTTPMethod method) override;
  int GetURL(const CString& url, CMemBuffer& buffer) override { return GetURL(url, buffer, HTTPMethodGet); }
  int GetURL(const CString& url, CMemBuffer& buffer, HTTPMethod method);
  int GetURL(const CString& url, MsgHTTPComplete& complete, HTTPMethod method);
  bool IsBusy() const override { return mBusy; }
  void Cancel(bool end) override;
  void SetDebugFile(CFile* file, bool replace);
  const CString& GetRequestLog() const { return mRequestLog; }
  // Response bytes an attempt may receive; more fail the attempt. The default is what the
  // signed 32-bit counts of the progress messages can hold, so a reply that never ends stops.
  void SetResponseLimit(int32_t bytes) { mResponseLimit = bytes < 0 ? 0 : bytes; }

  // The proxy list in place of the environment's: "http://host:port" entries and "none" for a
  // direct connection; null restores the environment. For tests and the options screen.
  static void SetProxyListOverride(const std::vector<std::string>* proxies);

  struct Transfer;

 private:
  int StartAttempt();
  void SelectProxy(std::string& proxy);
  void Tick();
  void FailAttempt();
  void CancelStream(bool end);
  void EndWithCompletion();
  void Log(const CString& text);
  void Log(const std::string& text);
  bool Broadcast(uint32_t message, void* record);  // false when this client was destroyed
  void BroadcastStatus(HTTPStatus status);
  void BroadcastProgress();

  CString mRequestLog;
  bool mBusy = false;
  bool mOpenRequested = false;
  int32_t mRequestBodyLength = 0;
  bool mStreamOpen = false;
  int32_t mExpectedLength = 0;
  int32_t mReceivedLength = 0;
  int32_t mResponseLimit = INT32_MAX;
  CFile* mDebugFile = nullptr;
  std::string mURL;
  std::string mMethod;
  std::string mBodyBytes;
  int32_t mProxyIndex = -1;
  int32_t mScriptIndex = -1;
  bool mRetryAllowed = true;
  std::unique_ptr<Transfer> mTransfer;
  uint32_t mTimer = 0;
  uint64_t mIdleDeadline = 0;
  CMemBuffer mResponse;
  std::shared_ptr<bool> mAlive;
};

// Waits for one request's end: the completion latch opens on 'htcm' or on an unexpected
// disconnect.
class CSynchronousWait : public CMsgListener {
 public:
  CSynchronousWait() = default;
  ~CSynchronousWait() override;
  void DoMessage(uint32_t message, void* data) override;

  bool mDone = false;
  CMemBuffer mBuffer;
  MsgHTTPComplete mComplete;
  int32_t mResult = 0;
};
