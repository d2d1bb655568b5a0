#pragma once
// The message that creates a networked entity on a client: what the server knows of the entity
// when it first tells a client about it. Every class-specific creation message extends it.
//
// Wire order after the entity header: net id (12), class id (10), parent id (13), position and
// pitch/yaw/roll (six raw 32-bit floats), active (1), spawn request id (16), section damage
// (flag, 16-bit count, pairs of raw floats), two reserved fields (2 bits; 4 bits holding the
// value + 1), role availability (all-equal flag, then one or nine 7-bit values), role owners
// (flag, nine signed 7-bit values), party (4), skill level (flag, 3), name (flag, text),
// race (4), formation block (flag; type 8, shape 8, leader 12, leader flag, then the slot:
// three floats for a squadron formation, else eight interleaved offset floats), scale (flag,
// float), resource usage (float), owner player (4).
//
// Receive refuses (error flag) a section damage count the packet cannot hold, a party above 2,
// players above 9 and role owners outside 0..9, before anything is allocated for them.

#include "MNetEntMsg.h"
#include "SEntity.h"

#include "Math/cMatrix4x4.h"
#include "System/OrnString.h"

#include <cstdint>
#include <vector>

class MNetEntity;

class MNetEntCreateMsg : public MNetEntMsg, public InitEnv::CreateMsg
{
public:
    struct MsgSectionDamage
    {
        float mFirst = 0.0f;
        float mSecond = 0.0f;
    };

    static constexpr int kRoleCount = 9;
    // Formation types: a formation of ships, a formation of squadrons.
    static constexpr uint8_t kShipFormation = 6;
    static constexpr uint8_t kSquadronFormation = 24;

    MNetEntCreateMsg();
    explicit MNetEntCreateMsg(MsgTypeEnum type);
    // The server form: filled from a live entity.
    MNetEntCreateMsg(MsgTypeEnum type, int classId, const MNetEntity& entity, bool sendName);
    // The formation block: type, shape, leader and, for a follower, its slot.
    void FillFormation(const MNetEntity& entity);
    ~MNetEntCreateMsg() override;

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    bool IsActive() const override { return mActive; }

    // The embedded parts of carriers, air fields and ships; none here.
    virtual MNetEntCreateMsg* GetAirBaseCreateMsg();
    virtual MNetEntCreateMsg* GetRepairZoneEntityCreateMsg();
    // Builds the entity on a client and returns it.
    virtual MNetEntity* ClientReceiveCreate() = 0;

    // The entity's local matrix (relative to the parent) rebuilt from position, angles, scale.
    Orn::cMatrix4x4 GetLocalMatrix() const;
    // Pitch, yaw and roll of a local matrix's rotation rows, and the length of its right row
    // (0 for a degenerate row).
    static void MatrixToAngles(const Orn::cMatrix4x4& local, float angles[3], float* scale);

    uint16_t mNetId = 0;
    uint16_t mClassId = 0;
    uint16_t mParentId = 0;
    float mPos[3] = {0.0f, 0.0f, 0.0f};
    float mAngles[3] = {0.0f, 0.0f, 0.0f};  // pitch, yaw, roll in radians
    bool mActive = false;
    uint16_t mSpawnId = 0;
    bool mHasSectionDamage = false;
    std::vector<MsgSectionDamage> mSectionDamage;
    uint8_t mReservedA = 0;
    int8_t mReservedB = 1;
    int32_t mRoleAvailable[kRoleCount] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    bool mHasRoleOwners = false;
    int32_t mRoleOwner[kRoleCount] = {8, 8, 8, 8, 8, 8, 8, 8, 8};
    uint8_t mParty = 0;
    bool mHasSkillLevel = false;
    uint8_t mSkillLevel = 0;
    bool mHasName = false;
    Orn::tString<char> mName;
    uint8_t mRace = 0;
    bool mInFormation = false;
    uint8_t mFormationType = 0;
    uint8_t mFormationShape = 0;
    uint16_t mFormationLeader = 0;
    bool mFormationIsLeader = false;
    float mFormationPos[3] = {0.0f, 0.0f, 0.0f};        // squadron formations
    float mFormationOffsetA[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // other formations: slot vectors
    float mFormationOffsetB[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool mScaled = false;
    float mScale = 1.0f;
    float mResourceUsage = 0.0f;
    uint8_t mOwnerPlayer = 9;
};
