#pragma once
// The hit-test shape of a model: vertices and triangles that are never drawn, split into
// damage sections, read from a model's "GeomMesh" resource chunk. A shot's segment finds the
// nearest triangle and its section; a blast's sphere finds every section it reaches. A game
// mesh wraps each geometry mesh of its model in a hit primitive (MGeomMeshHitPrim).
//
// Chunk content (version 4 and later; older chunks are skipped and leave the mesh empty):
// section count and per section its name (damage category) and number; vertex count and
// x y z per vertex; a count of pair records (two ints each, ignored); face count and per face
// its section index, (version 7 and later) one ignored int, three vertex indices and three
// ignored ints. Sections of one category merge, except "fizika" and "bullet" sections.

#include "TvPhysicalScene.h"

#include "3D/cSceneResource.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <memory>
#include <vector>

class cEntityHit;
class DamageSection;
namespace Orn
{
class c3dNode;
class cChunk;
}

class MGeomMesh : public Orn::cSceneResource
{
    ORN_TYPE_INFO(MGeomMesh, Orn::cSceneResource)

public:
    struct Face
    {
        uint16_t a = 0;
        uint16_t b = 0;
        uint16_t c = 0;
    };

    MGeomMesh();
    ~MGeomMesh() override;

    // Reads the chunk, merges sections and builds the boxes. False (the mesh left without
    // faces) for a damaged chunk or a face naming a section or vertex that does not exist.
    bool Load(Orn::cChunk& chunk);
    void GetBoundingBox(Orn::cVector3& min, Orn::cVector3& max) const;
    void CalcBoundingBox();
    // The nearest hit of the segment in the mesh's frame: its section (null for none) and point.
    DamageSection* Hit(const Orn::cVector3& start, const Orn::cVector3& end, Orn::cVector3& point);
    // World-space tests given the world matrix and its inverse; they fill the hit record.
    bool HitLine(const Orn::cMatrix4x4* world, const Orn::cMatrix4x4* inverse, const Orn::cVector3& start,
                 const Orn::cVector3& end, cEntityHit& hit);
    bool SphereIntersect(const Orn::cMatrix4x4* world, const Orn::cMatrix4x4* inverse, const Orn::cVector3& centre,
                         float radius, cEntityHit& hit);

    std::vector<std::unique_ptr<DamageSection>> sections;
    std::vector<Orn::cVector3> vertices;
    std::vector<Face> faces;
    Orn::cVector3 boxMin;
    Orn::cVector3 boxMax;
};

class MGeomMeshHandler : public Orn::cSceneResourceHandler, public Orn::tSingleton<MGeomMeshHandler>
{
public:
    Orn::tString<char> ChunkName() override { return "GeomMesh"; }
    Orn::cSceneResource* Load(Orn::cChunk& chunk) override;
};

// A geometry mesh hanging on a node of a game mesh's model, as one hit primitive.
class MGeomMeshHitPrim : public MHitPrim
{
public:
    MGeomMeshHitPrim(MHitObject* owner, Orn::c3dNode* node, MGeomMesh* mesh);

    // In the owner's frame: the hit object's copies of its entity's matrices.
    bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit) override;
    // In the node's frame.
    bool SphereIntersect(const Orn::cVector3& centre, float radius, cEntityHit& hit) override;

    Orn::c3dNode* node;  // not owned
    MGeomMesh* mesh;     // not owned
};
