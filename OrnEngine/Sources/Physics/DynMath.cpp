#include "Physics/DynMath.h"

namespace Dyn {

void Matrix::FromMatrixStride4(const float* m)
{
    X = {m[0], m[1], m[2]};
    Y = {m[4], m[5], m[6]};
    Z = {m[8], m[9], m[10]};
    T = {m[12], m[13], m[14]};
}

void Matrix::ToMatrixStride4(float* m) const
{
    m[0] = X.x; m[1] = X.y; m[2] = X.z; m[3] = 0.0f;
    m[4] = Y.x; m[5] = Y.y; m[6] = Y.z; m[7] = 0.0f;
    m[8] = Z.x; m[9] = Z.y; m[10] = Z.z; m[11] = 0.0f;
    m[12] = T.x; m[13] = T.y; m[14] = T.z; m[15] = 1.0f;
}

} // namespace Dyn
