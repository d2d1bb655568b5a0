#pragma once
// The hit-test scene: which object a segment (bullet path, line of sight, camera ray) meets
// first, which objects a sphere (a blast) touches, whether a ship stands in a box. It is
// independent of the rigid-body physics.
//
// Everything that can be hit registers a hit object carrying up to 10 hit primitives and,
// optionally, child hit objects (the parts of a unit). Top-level objects are filed in a grid of
// 150 × 150 cells of 400 m over x and z (cell 0 begins at -30000 m); an object spans at most
// 2 × 2 cells through four links living inside it. Objects wider than that, or lying partly
// outside the grid, go to the large-object list, which every line query tests whole. Queries
// clamp their cell ranges to the grid. Boxes only grow: nothing shrinks a parent's box when a
// child moves or leaves.
//
// Main thread only. Move refreshes, once per tick, the world boxes of the objects that are not
// static and re-files them.

#include "EntityTypes.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <vector>

class cEntityHit;
class MHitObject;
class SEntity;

// One piece of hit geometry of a hit object; its box lies in the object's local frame.
class MHitPrim
{
public:
    virtual ~MHitPrim() = default;
    // World-space segment; on a hit writes the hit position (a point of the segment).
    virtual bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit) = 0;
    virtual bool SphereIntersect(const Orn::cVector3& centre, float radius, cEntityHit& hit) = 0;
    virtual void DrawBound(const Orn::cMatrix4x4&) {}

    void SetBoundingBox(const Orn::cVector3& min, const Orn::cVector3& max)
    {
        m_Min = min;
        m_Max = max;
    }

    Orn::cVector3 m_Min;
    Orn::cVector3 m_Max;
    MHitObject* m_Owner = nullptr;
};

// Segments tried in order by TvPhysicalScene::Hit; at most 8.
struct MLineHitTest
{
    static constexpr int kMaxSegments = 8;
    struct sSegment
    {
        Orn::cVector3 start;
        Orn::cVector3 end;
    };
    // Ignored when 8 are present.
    void Add(const Orn::cVector3& start, const Orn::cVector3& end)
    {
        if (m_Count < kMaxSegments)
            m_Segments[m_Count++] = {start, end};
    }
    sSegment m_Segments[kMaxSegments];
    int32_t m_Count = 0;
};

class MHitObject
{
public:
    static constexpr int kMaxPrims = 10;

    explicit MHitObject(SEntity* entity = nullptr);
    virtual ~MHitObject();
    MHitObject(const MHitObject&) = delete;
    MHitObject& operator=(const MHitObject&) = delete;

    virtual void DrawBound() {}
    // The segment against the primitives and children when it crosses the world box; the
    // object itself is not compared with `ignore`.
    virtual bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore, cEntityHit& hit);
    // Every primitive is offered the sphere when its cube meets the world box; children are not.
    virtual bool SphereIntersect(const Orn::cVector3& centre, float radius, MHitObject* ignore, cEntityHit& hit);

    // False (and nothing changes) when all 10 slots are taken.
    bool AddPrim(MHitPrim* prim);
    void SetBoundingBox(const Orn::cVector3& min, const Orn::cVector3& max);
    void CalcBoundingBoxFromPrims();
    // Grows this object's box, and its ancestors', to hold the child's box.
    void ExtendBox(MHitObject* child);
    void GetBoundingBox(Orn::cVector3& min, Orn::cVector3& max) const;
    void GetWorldBoundingBox(Orn::cVector3& min, Orn::cVector3& max) const;
    // Copies the entity's matrices (objects without an entity keep theirs).
    void TakeEntityMatrices();
    void SetWorldMatrix(const Orn::cMatrix4x4& world);
    void ValidateWorldBox(int32_t stamp);
    bool InternalHL(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore, cEntityHit& hit,
                    bool skipChildren);

    bool IsInserted() const { return m_Inserted; }
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    MHitObject* GetChild(int i) const { return m_Children[static_cast<size_t>(i)]; }
    MHitObject* GetParent() const { return m_Parent; }
    int GetIndexInParent() const { return m_IndexInParent; }
    int GetLinkCount() const { return m_LinkCount; }
    bool IsLarge() const { return m_Large; }

    SEntity* m_Entity;
    Orn::cMatrix4x4 m_World = Orn::cMatrix4x4::Identity();
    Orn::cMatrix4x4 m_InvWorld = Orn::cMatrix4x4::Identity();

private:
    friend class TvPhysicalScene;

    struct sLink
    {
        sLink* prev = nullptr;
        sLink* next = nullptr;
        MHitObject* owner = nullptr;
    };

    int32_t m_SphereStamp = -1;
    bool m_Static = false;
    sLink m_Links[4];
    uint8_t m_X0 = 0, m_Z0 = 0, m_X1 = 0, m_Z1 = 0;
    int m_LinkCount = 0;
    MHitObject* m_PrevInGrid = nullptr;
    MHitObject* m_NextInGrid = nullptr;
    MHitPrim* m_Prims[kMaxPrims] = {};
    int m_PrimCount = 0;
    std::vector<MHitObject*> m_Children;
    MHitObject* m_Parent = nullptr;
    Orn::cVector3 m_Min, m_Max, m_Centre, m_Half;
    Orn::cVector3 m_WorldMin, m_WorldMax;
    int32_t m_WorldStamp = -1;
    bool m_Inserted = false;
    bool m_Large = false;  // in the large-object list
    int m_IndexInParent = -1;
};

class TvPhysicalScene : public Orn::tSingleton<TvPhysicalScene>
{
public:
    static constexpr int kCells = 150;
    static constexpr float kCellScale = 0.0025f;  // 1 / 400 m
    static constexpr int kCellOffset = 75;

    // The cell of a world x or z; -1 or kCells when outside the grid (NaN: -1).
    static int Cell(float v);

    // Files the object as a child of `parent`, else in the grid or the large-object list.
    // An inserted object is left alone.
    void InsertHitObject(MHitObject* object, MHitObject* parent, bool isStatic);
    void RemoveHitObject(MHitObject* object);
    // Per tick: refreshes the world boxes of moving objects and re-files them.
    void Move(float dt);

    // The nearest hit along the segment; type filters top-level objects by entity type
    // (ET_NULL: none) and then only their own primitives count.
    bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore, cEntityHit& hit,
                 EntityTypes type = ET_NULL);
    // The nearest hit along the first segment that hits.
    bool Hit(const MLineHitTest& test, MHitObject* ignore, cEntityHit& hit);
    // The nearest entry into a grid object's world box.
    bool BBHitLine(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore1, MHitObject* ignore2,
                   cEntityHit& hit, EntityTypes type = ET_NULL);
    // Appends one record per grid object or descendant the sphere touches; the large-object
    // list is not searched.
    bool SphereIntersect(const Orn::cVector3& centre, float radius, MHitObject* ignore, std::vector<cEntityHit>& hits);
    bool SphereIntersectRecursive(const Orn::cVector3& centre, float radius, MHitObject* ignore, MHitObject* object,
                                  std::vector<cEntityHit>& hits);
    // Whether the world box of a ship filed in the grid meets the box.
    bool CheckArea(const Orn::cVector3& min, const Orn::cVector3& max);

    size_t GetLargeCount() const { return m_Large.size(); }
    MHitObject* GetGridHead() const { return m_GridHead; }

private:
    struct sRange
    {
        int x0, z0, x1, z1;
    };
    static sRange RangeOf(const Orn::cVector3& min, const Orn::cVector3& max);
    static bool FitsGrid(const sRange& r);
    static sRange Clamped(sRange r);

    void Link(MHitObject* object, const sRange& r);
    void Unlink(MHitObject* object);
    void AddLarge(MHitObject* object);
    void RemoveLarge(MHitObject* object);
    void ValidateRecursive(MHitObject* object);
    bool TestLine(MHitObject* object, const Orn::cVector3& start, Orn::cVector3& end, const Orn::cVector3& boxMin,
                  const Orn::cVector3& boxMax, MHitObject* ignore, cEntityHit& hit, EntityTypes type);

    MHitObject::sLink* m_Cells[kCells * kCells] = {};
    MHitObject* m_GridHead = nullptr;
    std::vector<MHitObject*> m_Large;
    int32_t m_Step = 0;         // advanced per tick; world boxes are refreshed once per step
    int32_t m_SphereQuery = 0;  // each sphere query marks what it visited with its own number
};
