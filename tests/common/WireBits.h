#pragma once
// What the message wire tests share: the bits a buffer or a message holds, as '0'/'1' text in
// stream order, and a message parsed back through the message table.
#include "MMultiMsg.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace wirebits
{

inline std::string Bits(const OutputBuffer& out)
{
    std::string s;
    for (size_t i = 0; i < out.GetBitsUsed(); ++i)
        s += ((out.GetData()[i / 8] >> (i % 8)) & 1u) != 0 ? '1' : '0';
    return s;
}

// The message must fit its buffer: a write error fails the test.
inline std::string BitsOfMsg(const MMultiMsg& msg)
{
    OutputBuffer out(2048);
    msg.Send(out);
    EXPECT_FALSE(out.HasError());
    return Bits(out);
}

inline std::unique_ptr<MMultiMsg> Parse(const OutputBuffer& out)
{
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    return std::unique_ptr<MMultiMsg>(MMultiMsg::Create(in));
}

} // namespace wirebits
