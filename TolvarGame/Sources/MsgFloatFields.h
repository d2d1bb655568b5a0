#pragma once
// Message fields that carry floats whole: the 32 raw bits, no scaling. A read that meets a
// pattern that is not finite fails the buffer, so no NaN or infinity reaches the game.

#include "Math/cVector3.h"
#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>

inline void WriteWholeFloat(OutputBuffer& out, float value)
{
    out.WriteFloat(value, false, true, FLT_MAX, 32);
}

inline float ReadWholeFloat(InputBuffer& in)
{
    float value = 0.0f;
    in.ReadFloat(&value, false, true, FLT_MAX, 32);
    return value;
}

inline void WriteWholeVector(OutputBuffer& out, const Orn::cVector3& v)
{
    const float xyz[3] = {v.x, v.y, v.z};
    out.WriteFloatArray(xyz, 3, false, true, FLT_MAX, 32);
}

inline Orn::cVector3 ReadWholeVector(InputBuffer& in)
{
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    in.ReadFloatArray(xyz, 3, false, true, FLT_MAX, 32);
    return Orn::cVector3{xyz[0], xyz[1], xyz[2]};
}
