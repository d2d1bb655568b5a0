#pragma once
// The entity of everything that takes part in the game as a thing of its own: a 16-bit id that
// names it on every machine (networked 1-4095) or locally (4097-8191), an owner player and
// nine role slots saying who may take each role and who holds it. Game entities join their
// scene's game-entity list when placed and leave it when killed.
//
// Ids are never reused while their entity lives; when a range is exhausted the entity gets id
// 0 (none): it works locally but no message, save or script can name it.
#include "CLIST.h"
#include "SEntity.h"
#include "UniqueIdCont.h"
#include "cScriptParam.h"

#include "System/LoadInterface.h"

#include <cstdint>

class MGameUnit;
class SaveInterface;
class cTvLua;
struct lua_State;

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
    void OnSetDeadMeat() override;
    void SetPartyRace(_Party party, int race, const PartyChangeProps& props) override;
    void InitParentChildren() override;
    void PostInit() override;

    virtual MGameUnit* GetGameUnitData();
    virtual void Relocate(const Orn::cVector3& position);
    virtual void Rerotate(float angle);
    virtual void Rematrix(const Orn::cMatrix4x4& local);
    virtual bool IsSelectable() const;
    virtual int GetSkillLevel() const;
    // The placement's "Skill", else its "Crew" as a skill level, else 1.
    int GetSkillFromInitEnv() const;
    virtual void Add2TypeList();
    virtual void RemoveFromTypeList();
    virtual SGameEntity* GetPilotEntity();
    virtual SGameEntity* SillyConceptEntity();
    // The owner, then every role open to that player only (or to all for 9). Values outside
    // 0-9 are refused.
    virtual void SetOwnerPlayer(int player);
    // Availability of the roles of the mask: a slot 0-7, 8 or 9. Other values are refused.
    // A role closed to everyone while held makes its owner give it up (network entities); a
    // slot moves the entity to that player's party.
    virtual bool SetRoleAvailableFlags(unsigned int mask, int player);
    // Only the roles of the mask open to `from` become open to `to`; no party change.
    virtual void ChangeRoleAvailableFlags(unsigned int mask, int from, int to);
    virtual void SetRoleOwnerFlags(unsigned int mask, int player);
    virtual void SetRoleOwner(unsigned int role, int player);
    unsigned int GetRoleAvailableFlags(int player) const;
    bool IsRoleAvailableAnywhere(int player) const;
    bool IsAnyPlayerAvailableInRole(int role) const;
    bool IsRoleOwnerAny(int player) const;

    // Ends the usage period of role 0's owner now and reports it for vehicles held by a slot.
    void ReportUnitUsage();

    void Save(SaveInterface& s) override;
    // Reads the "_gameEntity" sub-record of a saved game entity from the reader's current
    // table (the restore of a kind-3 environment).
    void LoadGameEntityRecord(LoadInterface& l);

    // Scripting. Every game entity has a table in the global "thisTable" of the game's script
    // state, under its id in decimal, made in the initialisation pass; the kill clears its "Ptr"
    // and records "LastPosition", dead meat sets "Dead" and "KillReason". Nothing is written
    // while the entity has no key or there is no script host.
    static constexpr float kThinkPeriod = 3.0f;
    static constexpr float kMinWait = 0.5f;

    // Replaces the think function (null: none); a first one joins the new thinkers. Clears
    // the entity's own delay.
    void SetThinkFunction(const char* name);
    // An own delay of at least kMinWait seconds before the next think.
    void SetWait(float seconds);
    void SetupThisTable();
    void LuaInitClassName(int classId, const char* name);
    // Writes an integer field of the entity's script table (under the script lock).
    void SetThisTableInt(const char* name, int value);
    // Sets a field of the entity's script table to global[index] (nil without that table).
    void SetThisTableEntryOf(const char* name, const char* global, int index);
    // Pushes thisTable[key] (nil when there is none) on the state's stack.
    void PushLuaEnt(lua_State* L) const;
    // Calls a script function with the entity's table first; 1 when made or queued.
    int Call(const Orn::tString<char>& function, const tScriptParamArray* params, int first, int last);
    void Think();
    void Message(const tScriptParamArray& params);
    void SendScriptDeadMeat();
    // The live entity an entity table at the stack index stands for: its "ID" must name a
    // live, not killed entity whose address is the table's "Ptr". Null otherwise (a stale,
    // forged or foreign table).
    static SGameEntity* FromScriptTable(lua_State* L, int index);
    // The think pass of the zero-time cycle.
    static void DoScript(float dt);
    // Forgets every thinker and resets the clock (scene start, tests).
    static void ResetThinking();

    static cTvLua* ScriptHost;
    static float ThinkTime;
    static CLIST<SGameEntity> Scripteds;
    static CLIST<SGameEntity> NewScripteds;

    // Hooks of the game object, null while it has none: the party of the player record of a
    // slot 0-7, and the scoring of a usage period (owner slot, entity, seconds).
    static int (*PlayerParty)(int slot);
    static void (*UsageReport)(int slot, SGameEntity* entity, float seconds);

    // The entity registered under the id in the container its range belongs to; null for 0,
    // free ids and ids outside both ranges.
    static SGameEntity* FromId(uint16_t id);

protected:
    // A held role closed to everyone: the network entity sends the owner's give-up command
    // (role mask, owner). Nothing here.
    virtual void GiveUpRole(unsigned int roleMask, _Players owner);

private:
    void SetRoleAvailable(int role, _Players player);

public:

    static UniqueIdCont mEntIdCont;
    // Ids below this come from mEntIdCont and fit the 12-bit fields of network messages.
    static constexpr uint16_t kFirstLocalId = 4096;
    // The id as a message carries it: a local id never enters a 12-bit field, it goes as 0.
    static constexpr uint16_t WireId(uint16_t id) { return id < kFirstLocalId ? id : 0; }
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
