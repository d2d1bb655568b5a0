#pragma once
// A cursor on a path: the path view, the index of the point being approached, the follow mode
// and the direction. Every move of the index goes through the virtual SetCurrentIndex, so a
// subclass (the game unit's cursor) can send it instead of applying it.

#include "MPathInterface.h"

#include "Math/cVector2.h"
#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"

class MPathFollowBase
{
public:
    enum FollowMode : int
    {
        FOLLOW_ONEWAY = 1,
        FOLLOW_BACKANDFORTH = 2,
        FOLLOW_LOOP = 3,
    };
    enum StartMode : int
    {
        START_NEAREST = 5,
        START_FIRST = 6,
        START_RANDOMDIR = 7,
        START_BACKWARD = 8,
    };

    virtual ~MPathFollowBase() = default;
    virtual Orn::cVector3 GetPos(int i) const = 0;
    virtual void SetCurrentIndex(int i) = 0;
};

struct MPathFollowParams
{
    int mFollowMode = MPathFollowBase::FOLLOW_ONEWAY;
    int mStartMode = MPathFollowBase::START_NEAREST;
};

// The end point of a one-way path, and whether there is one.
struct MPathEndPoint
{
    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    bool mValid = false;
};

class MPathCursor : public MPathFollowBase
{
public:
    ~MPathCursor() override = default;

    // Point i, the current one for i < 0; zero without a path.
    Orn::cVector3 GetPos(int i) const override;
    // Ignored without points or beyond the last point.
    void SetCurrentIndex(int i) override;

    bool EmptyPath() const;
    bool AtEnd() const;
    MPathEndPoint EndPoint() const;
    void StartPath(const Orn::tRefPtr<MPathInterface>& path, const Orn::cVector3& pos, float heading, int mode,
                   int start);
    void StartPath(const Orn::tRefPtr<MPathInterface>& path, const Orn::cVector3& pos, float heading,
                   const MPathFollowParams& params);
    // Shares the other's path and copies index, mode and direction.
    void CopyFrom(const MPathCursor& other);
    // Advances past the points within reach (map plane); true when the cursor is finished.
    bool UpdateCursorPos(const Orn::cVector2& pos, float reach, bool lookAhead, float heading, float sideFactor,
                         bool pointReached);

    const Orn::tRefPtr<MPathInterface>& GetPath() const { return mPath; }
    int GetCurrentIndex() const { return mIndex; }
    int GetFollowMode() const { return mFollowMode; }
    bool IsForward() const { return mForward; }

protected:
    int NumPoints() const { return mPath ? mPath->NumPoints() : 0; }
    // One step by the follow mode, through SetCurrentIndex; false when none was taken.
    bool Step();

    Orn::tRefPtr<MPathInterface> mPath;
    int mIndex = 0;
    int mFollowMode = FOLLOW_ONEWAY;
    bool mForward = true;
};
