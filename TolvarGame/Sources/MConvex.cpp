#include "MConvex.h"

#include "System/cChunk.h"

#include <algorithm>
#include <limits>
#include <vector>

ORN_TYPE_INFO_DEFINE(MConvexObject)

namespace
{

// A count of records of at least `minimum` bytes each that the chunk can still hold.
bool ReadCount(Orn::cChunk& chunk, uint32_t minimum, int32_t& count)
{
    count = chunk.ReadInt();
    return !chunk.HasError() && count >= 0 && static_cast<uint64_t>(count) * minimum <= chunk.GetRemaining();
}

bool SkipIndexList(Orn::cChunk& chunk)
{
    int32_t count = 0;
    if (!ReadCount(chunk, 4, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        chunk.ReadInt();
    return !chunk.HasError();
}

bool SkipFloats(Orn::cChunk& chunk, int n)
{
    for (int i = 0; i < n; ++i)
        chunk.ReadFloat();
    return !chunk.HasError();
}

} // namespace

bool MConvexObject::Load(Orn::cChunk& chunk)
{
    if (chunk.GetVersion() > 11)
        m_Extra = chunk.ReadU32();

    int32_t count = 0;
    if (!ReadCount(chunk, 24, count) || count == 0)
        return false;
    std::vector<Orn::cVector3> points(static_cast<size_t>(count));
    for (Orn::cVector3& p : points)
    {
        chunk >> p.x >> p.y >> p.z;
        if (!SkipIndexList(chunk) || !SkipIndexList(chunk) || !SkipIndexList(chunk))
            return false;
    }
    if (!ReadCount(chunk, 20, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!SkipFloats(chunk, 3) || !SkipIndexList(chunk) || !SkipIndexList(chunk))
            return false;
    if (!ReadCount(chunk, 20, count))
        return false;
    for (int32_t i = 0; i < count * 5; ++i)
        chunk.ReadInt();
    if (!ReadCount(chunk, 12, count) || !SkipFloats(chunk, count * 3))
        return false;

    CalcBoundingCenter(points.data(), static_cast<int>(points.size()));
    std::vector<Dyn::Vector> centred;
    centred.reserve(points.size());
    for (const Orn::cVector3& p : points)
    {
        const Orn::cVector3 c = p - m_BoundingCenter;
        centred.emplace_back(c.x, c.y, c.z);
    }
    m_Mesh.GenerateConvexMeshData(static_cast<int>(centred.size()), centred.data());
    return true;
}

void MConvexObject::CalcBoundingCenter(const Orn::cVector3* points, int count)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    Orn::cVector3 min{kMax, kMax, kMax};
    Orn::cVector3 max{-kMax, -kMax, -kMax};
    for (int i = 0; i < count; ++i)
    {
        min = {std::min(min.x, points[i].x), std::min(min.y, points[i].y), std::min(min.z, points[i].z)};
        max = {std::max(max.x, points[i].x), std::max(max.y, points[i].y), std::max(max.z, points[i].z)};
    }
    m_BoundingCenter = (min + max) * 0.5f;
    m_HalfExtents = (max - min) * 0.5f;
}

Orn::cSceneResource* MConvexObjectHandler::Load(Orn::cChunk& chunk)
{
    MConvexObject* object = new MConvexObject();
    if (!object->Load(chunk))
    {
        object->Release();
        return nullptr;
    }
    return object;
}
