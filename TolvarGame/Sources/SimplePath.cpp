#include "SimplePath.h"

#include <algorithm>

void SimplePath::ClearDuplicatePoints(int start)
{
    start = std::max(start, 0);
    for (int i = static_cast<int>(size()) - 1; i > start; --i)
    {
        const Orn::cVector3 d = (*this)[static_cast<size_t>(i)] - (*this)[static_cast<size_t>(i - 1)];
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sq <= 1e-10f || sq < 32.0f * 32.0f)
            erase(begin() + (i - 1));
    }
}

void SimplePath::ClearInvalidPoints()
{
    if (Border == nullptr)
        return;
    const Rect& r = *Border;
    erase(std::remove_if(begin(), end(), [&r](const Orn::cVector3& p) { return !r.Contains(p); }), end());
}
