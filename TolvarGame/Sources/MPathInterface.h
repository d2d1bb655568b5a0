#pragma once
// A counted view of a path for the cursors that follow it: point count, world positions,
// nearest point and end point, whatever the path is made of. The view does not own the path;
// the path must outlive every view of it.

#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"

class LoadInterface;
class PathBaseEntity;
class SaveInterface;
class SimplePath;

class MPathInterface : public Orn::cRefCounter
{
public:
    ~MPathInterface() override = default;

    virtual Orn::cVector3 Point(int i) const = 0;
    virtual int NumPoints() const = 0;
    // The nearest point in 3D (the lower index on a tie); -1 without points.
    virtual int GetNearestPoint(const Orn::cVector3& pos) const;
    // The nearest point, or the next one in the direction of travel when pos already lies past
    // the nearest towards it (in the map plane). The heading is not used.
    virtual int GetNearestPoint(const Orn::cVector3& pos, float heading, bool forward) const;
    virtual Orn::cVector3 EndPoint() const = 0;
    virtual void Init(LoadInterface& l) = 0;
    virtual void Save(SaveInterface& s) = 0;
    virtual const SimplePath* GetSimplePath() const { return nullptr; }
    virtual PathBaseEntity* GetPathEntity() const { return nullptr; }

    // A view over a point list, holding one reference for the caller.
    static Orn::tRefPtr<MPathInterface> Create(const SimplePath* path);
    // A view over a path entity's path, in world space: it follows the entity when it moves.
    static Orn::tRefPtr<MPathInterface> Create(PathBaseEntity* path);
};

// The view over a drawn point list; the list belongs to the unit's path handler.
class MPathInterfaceSimplePtr : public MPathInterface
{
public:
    explicit MPathInterfaceSimplePtr(const SimplePath* path)
        : mPath(path)
    {
    }
    Orn::cVector3 Point(int i) const override;
    int NumPoints() const override;
    Orn::cVector3 EndPoint() const override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;
    const SimplePath* GetSimplePath() const override { return mPath; }

private:
    const SimplePath* mPath;
};

// The view over a path entity's points, taken to world space through the owner's matrix. The
// saved form names the owner entity; a path gone by then reads back as an empty view.
class MPathInterfaceEntity : public MPathInterface
{
public:
    explicit MPathInterfaceEntity(PathBaseEntity* path)
        : mPath(path)
    {
    }
    Orn::cVector3 Point(int i) const override;
    int NumPoints() const override;
    // Nearest in the owner's space, where the points are.
    int GetNearestPoint(const Orn::cVector3& pos) const override;
    using MPathInterface::GetNearestPoint;
    Orn::cVector3 EndPoint() const override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;
    PathBaseEntity* GetPathEntity() const override { return mPath; }

private:
    PathBaseEntity* mPath;
};
