#pragma once
// Script triggers: a per-tick process on a unit (the owner) that calls a global script function
// once when its condition holds, and then ends. Three kinds: the owner comes within a
// horizontal radius of a target; the owner gets a clear line of sight to a watched entity
// (tested every half second while in range); a squadron has no ordnance left.
//
// A trigger ends without a callback when the entity it watches dies, when RemoveTrigger names
// it, or (ordnance kind) when its owner is no squadron. The owner's process pass deletes it.

#include "CmdTarget.h"
#include "Receiver.h"
#include "System/OrnString.h"
#include "TvExtrapolatedProcess.h"

class SEntity;
class SGameEntity;
class TvExtrapolated;

// A value that may be absent.
template <class T>
struct Optional
{
    Optional() = default;
    Optional(const T& v)
        : value(v)
        , has(true)
    {
    }
    T value{};
    bool has = false;
};

class MLuaTrigger : public TvExtrapolatedProcess
{
public:
    // What the triggers ask of units they do not know; unset, the answers of an empty world.
    struct Services
    {
        // The first entity the line from p to w hits, ignoring `ignore`; null for none.
        SEntity* (*SightTest)(const Orn::cVector3& p, const Orn::cVector3& w, SEntity* ignore) = nullptr;
        // A squadron's leading plane; null for none.
        SEntity* (*SquadronLeader)(SEntity* squadron) = nullptr;
        // Whether any plane of the squadron still carries ordnance.
        bool (*HasOrdnance)(SEntity* squadron) = nullptr;
    };
    static Services s_Services;

    MLuaTrigger();
    ~MLuaTrigger() override = default;

    bool IsAProc(ExtrProcType type) const override;
    void Move(float dt) override = 0;

    void Setup(const Optional<Orn::tString<char>>& argument, const Orn::tString<char>& callbackName);
    // Calls the callback with the owner's table and the argument, then ends the trigger.
    void Trigger();
    SEntity* OwnerEntity() const;

    static void AddTrigger(TvExtrapolated* owner, MLuaTrigger* trigger);
    // Kills every trigger of the owner whose argument equals the name (ignoring case).
    static bool RemoveTrigger(TvExtrapolated* owner, const Orn::tString<char>& name);

    Optional<Orn::tString<char>> m_Argument;
    Orn::tString<char> m_CallbackName;
};

class MProximityLuaTrigger : public MLuaTrigger, public Receiver
{
public:
    MProximityLuaTrigger(const CmdTarget& target, float radius);
    void Move(float dt) override;
    void EntityKilled(Sender* sender) override;

    CmdTarget m_Target;
    float m_RadiusSq;
};

class MLineOfSightLuaTrigger : public MLuaTrigger, public Receiver
{
public:
    MLineOfSightLuaTrigger(SGameEntity* watched, float range);
    void Move(float dt) override;
    void EntityKilled(Sender* sender) override;

    static constexpr float kCheckPeriod = 0.5f;
    SGameEntity* m_Watched;
    float m_RangeSq;
    float m_CheckTimer = 0.0f;
};

class MBombsDroppedLuaTrigger : public MLuaTrigger
{
public:
    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;

    SEntity* m_Squadron = nullptr;
};

MLuaTrigger* CreateProximityTrigger(const CmdTarget& target, float radius);
MLuaTrigger* CreateLineOfSightTrigger(SGameEntity* watched, float range);
MLuaTrigger* CreateOrdnanceDroppedTrigger();
