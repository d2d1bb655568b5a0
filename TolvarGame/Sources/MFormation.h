#pragma once
// A ship formation: the record its member ships share. One member leads; the others follow at
// offsets along the leader's recent track, given as (x lateral, z back along the track) in four
// offset sets: 0 the member's own place, 1-3 the standard line, column and diamond places of
// its slot. Members are connected to the record as senders, so it hears their kill notices.
// Slots 0..count-1 are in use, in order; a used slot may hold no unit (a saved member that no
// longer exists) and is then skipped. A plane squadron's formation never changes its leader
// and is never rearranged.
//
// Places are formation coordinates along the leader ship's past track: z metres back along it,
// x to the side. A joiner's own place is captured where it stands (at most FollowerMaxDist
// from the leader); the standard places come from a table in units of FormationShipDist.
//
// A formation never holds more than 24 units: a join into a full one, and saved members beyond
// the 24th, are refused with a log line. The record deletes itself when its last member leaves.

#include "Receiver.h"

#include "Math/cVector3.h"

class LoadInterface;
class MNetEntity;
class MShip;
class SaveInterface;

class MFormation : public Receiver
{
public:
    static constexpr int kMaxUnits = 24;
    static constexpr float kNoSpeedLimit = 999.0f;

    struct FormPosition
    {
        MNetEntity* mUnit = nullptr;
        Orn::cVector3 mRelativePosition{0.0f, 0.0f, 0.0f};
        float mX[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float mZ[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float mSpeedLimit = kNoSpeedLimit;
    };

    // Where a follower must be now.
    struct FollowerPosition
    {
        float mX = 0.0f;
        float mZ = 0.0f;
        float mDirX = 0.0f;
        float mDirZ = 0.0f;
        float mTurnRate = 0.0f;
        float mLateral = 0.0f;
        float mAlong = 0.0f;
    };

    ~MFormation() override;

    // A member's kill notice: it leaves as if it had left by itself.
    void EntityKilled(Sender* sender) override;

    static MFormation* CreateFormation(MNetEntity* founder);
    static MFormation* RestoreFormation(LoadInterface& l);
    void Init(LoadInterface& l);
    void Save(SaveInterface& s);

    void AddUnit(MNetEntity* unit);
    // The flag (true from the kill notice) changes nothing. Deletes the formation when its
    // last member goes: the caller must not touch it afterwards.
    void RemoveUnit(MNetEntity* unit, bool killed);
    MNetEntity* GetNewAvailableLeader(MNetEntity* leaving);
    void SetNewLeader(MShip* newLeader, MShip* oldLeader);

    int GetIndex(const MNetEntity* unit) const;
    MNetEntity* GetUnit(int index) const;
    FormPosition* GetFormPosition(int index);
    FormPosition* GetFormPosition(const MNetEntity* unit);
    float GetMaxSpeed() const { return mMaxSpeed; }
    void LimitLeaderMaxSpd(const MShip* ship, float speed);
    float GetEnabledLeaderMaxSpd();
    float GetFollowersTurnCircle() const;
    int GetAvoidZoneDepth() const;

    // Geometry: shapes, follower places, widths, rearrangement.
    void SetFormationShape(int shape);
    void UpdateFormationPosition(int slot);
    void GetFollowerPosition(MNetEntity* unit, FollowerPosition& out, float lateralScale, float alongScale);
    Orn::cVector3 GetRelPosition(const MNetEntity* unit) const;
    float GetLeftWidth() const;
    float GetRightWidth() const;
    bool InPosition(float tolerance);
    void TryRearrange();

    MNetEntity* mLeader = nullptr;
    FormPosition mUnits[kMaxUnits];
    int mCount = 0;
    int mType = 0;
    int mShape = 0;
    float mMaxSpeed = 0.0f;

    // Entry i (0..24) of the line (block 0), column (1) or diamond (2) layout, in units of the
    // formation spacing.
    static float RelFormPosX(int block, int i);
    static float RelFormPosZ(int block, int i);

private:
    MFormation() = default;
    // The successor when `leaving` goes: the present member farthest ahead by its own place,
    // not marked removed; null when there is none.
    MNetEntity* FarthestAhead(const MNetEntity* leaving) const;
    void RecomputeMaxSpeed();
    // How far the places in use reach to the side of `sign` x, 5 to 400 m.
    float SideWidth(float sign) const;
    MShip* LeaderShip() const;
};
