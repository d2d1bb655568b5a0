#pragma once
// The path part of a path entity. Points live in the owning entity's own space, so the path
// moves with its owner; GetW gives them in world space. Each record also holds the direction
// to the next point, its distance from the start and its segment length, rebuilt by _Update:
// every edit clears the up-to-date flag and queries want an up-to-date path (callers run
// _Update after editing).
//
// An open path has a closing segment from its last point back to its first, which its length
// includes; a path whose ends lie less than 1 m apart is closed, its last point standing on
// its first.

#include "PathBase.h"

#include <cstdint>

class InitEnv;
class LoadInterface;
class SEntity;
class SaveInterface;

class PathBaseEntity : public PathBase
{
public:
    struct EntityPoint : Point
    {
        Orn::cVector3 dir{0.0f, 0.0f, 0.0f};
        float dist = 0.0f;
        float segLen = 0.0f;
    };

    explicit PathBaseEntity(SEntity* owner);
    ~PathBaseEntity() override = default;

    void Set(int i, const Orn::cVector3& pos) override;
    void Add(const Orn::cVector3& pos) override;
    void Insert(int i, const Orn::cVector3& pos) override;
    void Delete(int i) override;
    std::unique_ptr<Point> _CreatePoint() const override;
    // The owner's name; "<null name>" without one, "<null entity>" without owner.
    const char* GetDebugName() const override;

    // Introduced here.
    virtual uint16_t GetEntId() const { return 0; }
    // Points from the environment: the scene's "PathPoints" ("Point00", "Point01", ...) for a
    // property tree; none otherwise (saved points come through LoadPathRecord).
    virtual void _Init(InitEnv* env);
    // The saved record: "_pathBaseEntity", the point list in owner space.
    virtual void _Save(SaveInterface& s);
    void LoadPathRecord(LoadInterface& l);

    void _Update();
    bool IsUpToDate() const { return mUpToDate; }
    bool IsClosed() const { return mClosed; }
    float GetLength() const { return mLength; }
    int GetGroup() const { return mGroup; }
    const EntityPoint* GetPoint(int i) const { return static_cast<const EntityPoint*>(_Point(i)); }

    // Position (and direction) at a distance along the path, owner space.
    void GetPos(float d, Orn::cVector3& out, Orn::cVector3* dir) const;
    // The same on a cubic Hermite curve through the points (straight below 3 points); the
    // direction is the curve's derivative, not normalised. clampEnds keeps the tangents of the
    // first and last segments on their own line instead of mixing in the neighbours'.
    void GetPosSmooth(float d, Orn::cVector3& out, Orn::cVector3* dir, bool clampEnds) const;
    // The same in world space and in the owner's parent space.
    void GetWPos(float d, Orn::cVector3& out, Orn::cVector3* dir) const;
    void GetWPosSmooth(float d, Orn::cVector3& out, Orn::cVector3* dir, bool clampEnds) const;
    void GetLPosSmooth(float d, Orn::cVector3& out, Orn::cVector3* dir, bool clampEnds) const;
    // The last point whose distance from the start is at most d.
    int GetIndexForDistance(float d) const;
    float GetDistanceForIndex(int i) const { return GetPoint(i)->dist; }
    // Point i in the owner's parent space and in world space.
    Orn::cVector3 GetL(int i) const;
    Orn::cVector3 GetW(int i) const;
    // World positions taken into owner space first.
    void SetW(int i, const Orn::cVector3& w);
    void AddW(const Orn::cVector3& w);

    SEntity* GetOwner() const { return mOwner; }

protected:
    // Clears the up-to-date flag: for subclasses that edit the list without the virtual edits.
    void MarkChanged() { mUpToDate = false; }

private:
    // The first segment whose end lies at or beyond d.
    int SegmentAt(float d) const;

    SEntity* const mOwner;
    bool mUpToDate = true;
    float mAccumulator = 0.0f;
    int mGroup = 0;
    bool mClosed = false;
    float mLength = 0.0f;
};

// The path part of a path entity; null for any other entity and for null.
PathBaseEntity* EntityToPath(SEntity* entity);
// The path's owner; null for null.
SEntity* PathToEntity(PathBaseEntity* path);
