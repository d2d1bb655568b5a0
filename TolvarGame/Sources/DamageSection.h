#pragma once
// One damage section of a geometry mesh: the faces of one damage category (a wing, the body,
// the engine room, ...) and a tree of boxes over them for segment tests. The tree is implicit:
// node 0 is the root, the children of node a are 2a+1 and 2a+2 (the first and second half of
// a's faces, sorted along a's longest axis), and a node of at most kLeafFaces faces is a leaf.

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <cstdint>
#include <vector>

class MGeomMesh;

class DamageSection
{
public:
    static constexpr int kLeafFaces = 20;

    // One segment test: the start, the end moved to every hit found, and the crossing point.
    struct SectionIntersectLine
    {
        Orn::cVector3 start;
        Orn::cVector3 end;
        Orn::cVector3 point;
    };

    DamageSection(int category, int number, MGeomMesh* owner);
    virtual ~DamageSection();

    // Builds the tree over the section's faces (and reorders them into tree order).
    void CalcBoundingBox();
    // Node a over `count` faces from position `first`: its box, then its children.
    void CalcBoundingBox(int node, int first, int count);
    // Stable ascending radix sort of the build array by one axis's key (0 x, 1 y, 2 z).
    void SortFaces(int axis, int first, int count);
    // The segment against node a and its faces; the line's end moves to each hit.
    bool HitLine(SectionIntersectLine& line, int node, int first, int count);
    // The distance from the centre to the nearest face, when it is below the radius.
    bool HitSphere(const Orn::cVector3& centre, float radius, float& distance);
    // The centre of the root box; the origin without a tree.
    Orn::cVector3 GetMiddlePos() const;

    int32_t category;
    int32_t number;
    MGeomMesh* owner;  // not owned
    std::vector<uint16_t> faces;
    std::vector<Orn::cVector3> nodeMin;
    std::vector<Orn::cVector3> nodeMax;
    int32_t nodeCount = 0;

private:
    // One face during the build: its keys (three times the centroid, as ordered integers).
    struct facesortstruct
    {
        uint32_t key[3];
        int32_t face;
        uint32_t GetKeyX() const { return key[0]; }
        uint32_t GetKeyY() const { return key[1]; }
        uint32_t GetKeyZ() const { return key[2]; }
    };
    // The build's array: faces in the first half, the sort's scratch in the second.
    std::vector<facesortstruct> m_Sort;
};
