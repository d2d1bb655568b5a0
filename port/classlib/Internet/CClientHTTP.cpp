#include "classlib/Internet/CClientHTTP.h"

const char* const kHTTPHeaderUserAgent = "User-Agent";

CClientHTTP::CClientHTTP(const CString& userAgent) {
  SetHeader(CString(kHTTPHeaderUserAgent), userAgent, HTTPHeaderReplace);
}

CString CClientHTTP::GetHeader(const CString& name) const {
  const auto it = mHeaders.find(name);
  return it == mHeaders.end() ? CString() : it->second;
}

void CClientHTTP::SetHeader(const CString& name, const CString& value, HTTPHeaderMode mode) {
  const CString old = GetHeader(name);
  if (old.IsEmpty() || mode == HTTPHeaderReplace)
    mHeaders[name] = value;
  else
    mHeaders[name] = old + CString(mode == HTTPHeaderAppendComma ? ", " : "; ") + value;
}
