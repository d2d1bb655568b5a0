#pragma once
// Convex collision hulls of a model: each "ConvexObject" resource chunk becomes one
// MConvexObject holding the hull's vertices, centred on their bounding box, as the physics
// engine's convex mesh data, and the centre that was taken off. Ship classes build their
// colliders from them.
//
// "ConvexObject" chunk (little-endian; integers signed 32-bit):
//   extra u32, only in model files of version 12 and later (kept, not interpreted)
//   vertex count, then per vertex: x y z floats and three index lists
//   face count, then per face: three floats and two index lists
//   edge count, then five integers per edge
//   vector count, then three floats per vector
// An index list is a count and that many integers. Only the positions are kept. A count that
// is negative or claims more records than the chunk holds, and a hull without vertices, refuse
// the chunk (and with it the model).

#include "3D/cSceneResource.h"
#include "Collision/ConvexMeshResource.h"
#include "Math/cVector3.h"

#include <cstdint>

namespace Orn
{
class cChunk;
}

class MConvexObject : public Orn::cSceneResource
{
    ORN_TYPE_INFO(MConvexObject, Orn::cSceneResource)

public:
    // False for damaged content; the object is then unusable.
    bool Load(Orn::cChunk& chunk);
    // Centre and half extents of the points' box; with no points the empty box gives centre 0
    // and half extents of minus infinity.
    void CalcBoundingCenter(const Orn::cVector3* points, int count);

    uint32_t m_Extra = 0;  // 0 for files before version 12
    Dyn::ConvexMeshResource m_Mesh;
    Orn::cVector3 m_BoundingCenter;
    Orn::cVector3 m_HalfExtents;
};

class MConvexObjectHandler : public Orn::cSceneResourceHandler, public Orn::tSingleton<MConvexObjectHandler>
{
public:
    Orn::tString<char> ChunkName() override { return "ConvexObject"; }
    Orn::cSceneResource* Load(Orn::cChunk& chunk) override;
};
