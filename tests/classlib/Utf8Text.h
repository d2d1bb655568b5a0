#pragma once
// Conversions between the tests' UTF-8 std::strings and the class library's strings and files.
#include "classlib/Files/CFile.h"
#include "classlib/Text/CString.h"

#include <string>

inline CString Utf8(const std::string& s) { return CString(s.c_str(), -1, kCFStringEncodingUTF8); }
inline std::string FromUtf8(const CString& s) { return s.GetStdString(kCFStringEncodingUTF8); }
inline CFile PosixFile(const std::string& path) { return CFile(Utf8(path), kCFURLPOSIXPathStyle); }
