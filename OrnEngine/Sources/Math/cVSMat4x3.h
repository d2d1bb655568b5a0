#pragma once

// Three vertex-shader constant registers: row r holds column r of a row-vector 4 × 4 matrix
// (the transposed upper 4 × 3 part).

#include "Math/cMatrix4x4.h"

namespace Orn
{

struct cVSMat4x3
{
    float m[3][4] = {};

    cVSMat4x3() = default;
    explicit cVSMat4x3(const cMatrix4x4& source)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m[r][c] = source.m[c][r];
    }
};

} // namespace Orn
