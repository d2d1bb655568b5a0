#pragma once
// The entity of everything that takes part in the game as a thing of its own: a 16-bit id that
// names it on every machine (networked 1-4095) or locally (4097-8191), an owner player and
// nine role slots saying who may take each role and who holds it. Game entities join their
// scene's game-entity list when placed and leave it when killed.
//
// Ids are never reused while their entity lives; when a range is exhausted the entity gets id
// 0 (none): it works locally but no message, save or script can name it.
#include "SEntity.h"
#include "UniqueIdCont.h"

#include "System/LoadInterface.h"

#include <cstdint>

class MGameUnit;

class SGameEntityLockHolder : public Orn::tLockHolder<SGameEntityLockHolder>
{
};

class SGameEntity : public SEntity
{
public:
    // 0-7 player slots, 8 no player, 9 any player.
    enum _Players : int32_t
    {
        PLAYER_NONE = 8,
        PLAYER_ANY = 9,
    };
    static constexpr int kRoleCount = 9;
    static constexpr unsigned int kAllRoles = 511;

    SGameEntity(bool networked, uint16_t requestedId);
    ~SGameEntity() override;

    bool IsA(EntityTypes type) const override;
    void SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local) override;
    void OnSetKill() override;

    virtual MGameUnit* GetGameUnitData();
    virtual void Relocate(const Orn::cVector3& position);
    virtual void Rerotate(float angle);
    virtual void Rematrix(const Orn::cMatrix4x4& local);
    virtual bool IsSelectable() const;
    virtual int GetSkillLevel() const;
    virtual void Add2TypeList();
    virtual void RemoveFromTypeList();
    virtual SGameEntity* GetPilotEntity();
    virtual SGameEntity* SillyConceptEntity();
    virtual void SetRoleOwnerFlags(unsigned int mask, int player);
    virtual void SetRoleOwner(unsigned int role, int player);

        // Availability of the roles of the mask: a slot 0-7, 8 or 9. Other values are refused.
    // The give-up command for owned roles closed to everyone and the party of an owner slot
    // are added with the networked entity and the player records.
    virtual bool SetRoleAvailableFlags(unsigned int mask, int player);
    unsigned int GetRoleAvailableFlags(int player) const;
    bool IsRoleAvailableAnywhere(int player) const;
    bool IsAnyPlayerAvailableInRole(int role) const;
    bool IsRoleOwnerAny(int player) const;

    // The entity registered under the id in the container its range belongs to; null for 0,
    // free ids and ids outside both ranges.
    static SGameEntity* FromId(uint16_t id);

    static UniqueIdCont mEntIdCont;
    static UniqueIdCont mLocalIdCont;

    uint16_t mId;
    Orn::tString<char> mThisTableKey;
    _Players mOwnerPlayer;
    bool mPlayerInControl;
    _Players mRoleAvailable[kRoleCount];
    _Players mRoleOwner[kRoleCount];
    float mUsageStart;
    bool mUntouchable;
    char* mThinkFunction;
    bool mTimingSet;
    float mTiming;
};

// Save ids: a game entity's own id; 0 for entities without one. A reference to an entity that
// is missing, killed or about to be killed loads as null.
template <>
int EntityToSaveId<SGameEntity>(const SGameEntity* entity);
template <>
SGameEntity* EntityFromSaveId<SGameEntity>(int saveId);
