#pragma once
// The class library's HTTP client: one request at a time (GET or POST) with the headers and
// body held here, an idle time-out, a retry through the next proxy, and status, progress and
// completion messages to the listeners. Runs on the main thread's event loop.
#include "classlib/Events/CMsgBroadcaster.h"
#include "classlib/Text/CString.h"

#include <cstdint>
#include <map>

class CMemBuffer;
class CClientHTTP;

enum HTTPMethod : int32_t { HTTPMethodGet = 1, HTTPMethodPost = 2 };
enum HTTPHeaderMode : int32_t { HTTPHeaderReplace = 0, HTTPHeaderAppendComma = 1, HTTPHeaderAppendSemicolon = 2 };
enum HTTPStatus : int32_t {
  StatusOpeningConnection = 0,
  StatusConnected = 1,
  StatusDisconnected = 2,
  StatusSendingData = 3,
  StatusReceivingData = 4,
  StatusUnexpectedDisconnect = 5,
};

constexpr uint32_t kMsgHTTPStatus = 0x68747374;    // 'htst'
constexpr uint32_t kMsgHTTPProgress = 0x68747072;  // 'htpr'
constexpr uint32_t kMsgHTTPComplete = 0x6874636d;  // 'htcm'

extern const char* const kHTTPHeaderUserAgent;

using HTTPHeaderMap = std::map<CString, CString>;

struct MsgHTTPStatus {
  CClientHTTP* client = nullptr;
  HTTPStatus status = StatusOpeningConnection;
  int32_t value = 0;
};

struct MsgHTTPProgress {
  CClientHTTP* client = nullptr;
  int32_t expected = 0;
  int32_t received = 0;
  int32_t percent = 0;
};

// The body and the header fields are handed over with the message: the receiver that keeps
// them owns them (a receiver that does not may leave them; the sender frees what nobody took).
struct MsgHTTPComplete {
  CClientHTTP* client = nullptr;
  int32_t status = 0;
  CString text;
  uint32_t reserved = 0;
  CMemBuffer* body = nullptr;
  HTTPHeaderMap* headers = nullptr;
};

class CClientHTTP : public CMsgBroadcaster {
 public:
  explicit CClientHTTP(const CString& userAgent);
  ~CClientHTTP() override = default;

  CString GetHeader(const CString& name) const;
  void SetHeader(const CString& name, const CString& value, HTTPHeaderMode mode);
  HTTPHeaderMap GetHeaders() const { return mHeaders; }
  CString GetMessageBody() const { return mMessageBody; }
  void SetMessageBody(const CString& body) { mMessageBody = body; }
  uint32_t GetTimeoutSeconds() const { return mTimeout; }
  void SetTimeoutSeconds(uint32_t seconds) { mTimeout = seconds; }

  virtual int GetURL(const CString& url, CMemBuffer& buffer) = 0;
  virtual int GetURL(const CString& url, HTTPMethod method) = 0;
  virtual bool IsBusy() const = 0;
  virtual void Cancel(bool end) = 0;

 protected:
  HTTPHeaderMap mHeaders;
  CString mMessageBody;
  uint32_t mTimeout = 0xFFFFFFFFu;
};
