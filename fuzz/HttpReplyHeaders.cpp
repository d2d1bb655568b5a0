// Reads arbitrary bytes as the header section of an HTTP reply, one line a call as libcurl hands
// the lines over (the last line may have no end). The expected length must be the last
// Content-Length's leading digits saturated to INT32_MAX, the progress percent must stay in
// range, and the fields must convert for the completion message and the request log.

#include "classlib/Internet/CClientHTTP_CF.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

bool IsContentLength(const std::string& name)
{
    return name.size() == 14 && strncasecmp(name.c_str(), "Content-Length", 14) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CHTTPReplyHeaders headers;
    const char* text = reinterpret_cast<const char*>(data);
    size_t kept = 0;  // bytes of field lines since the last status line, by this model
    size_t fields = 0;
    for (size_t start = 0; start < size;) {
        const void* end = std::memchr(text + start, '\n', size - start);
        const size_t length = end ? size_t(static_cast<const char*>(end) - (text + start)) + 1 : size - start;
        const std::string line(text + start, length);
        headers.AddLine(text + start, length);
        if (line.rfind("HTTP/", 0) == 0) {
            kept = 0;
            fields = 0;
        } else if (line.find(':') != std::string::npos && kept + length <= CHTTPReplyHeaders::kMaxFieldBytes) {
            kept += length;
            ++fields;
        }
        Check(headers.GetFields().size() == fields);
        start += length;
    }

    // The reference reading of the expected length.
    int64_t expected = 0;
    for (const auto& [name, value] : headers.GetFields()) {
        Check(name.find_first_of(" \t\r\n") != 0 && value.find_first_of(" \t\r\n") != 0);
        if (!IsContentLength(name))
            continue;
        expected = 0;
        for (size_t i = 0; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            expected = std::min<int64_t>(expected * 10 + (value[i] - '0'), INT32_MAX);
    }
    const int32_t length = headers.GetExpectedLength();
    Check(length == expected);

    for (const int32_t received : {0, 1, length / 2, length, INT32_MAX}) {
        const int32_t percent = CHTTPReplyHeaders::Percent(length, received);
        Check(percent >= 0);
        if (received <= length)
            Check(percent <= 100);
    }

    const std::unique_ptr<HTTPHeaderMap> map(headers.CopyFields());
    Check(map != nullptr && map->size() <= headers.GetFields().size());
    const std::string printed = headers.Print();
    Check(printed.size() >= 2 && printed.front() == '{' && printed.back() == '}');
    return 0;
}
