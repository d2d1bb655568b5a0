#pragma once
// A squadron's own judgement, run by its game unit every tick on the server and in single play:
//  - it watches the running order and asks to end it when it can no longer be flown (ordnance
//    spent, target gone, changed sides, retreated, or too far from the guarded point), but only
//    ends it once the pilots say breaking off is safe;
//  - when the fire stance lets it, it picks a target by the stance's rule and gives the
//    squadron a temporary attack order against it.
//
// A rule values a candidate by the attack list of the attack the squadron would fly against it
// (a whole-number priority) plus 0.5 / distance (at most 0.5), so the nearer of two equal
// priorities wins. The target list keeps its target unless a new one beats it by more than
// 0.05.

#include "MGameUnitAI.h"

#include <vector>

class CmdTarget;
class MCommand;
class MGameUnit;
class MNetEntity;
class MPlane;
class MPlaneSquadron;
class SEntity;

class MSquadronUnitAI : public MGameUnitAI
{
public:
    // What the AI needs of the recon state and the players.
    struct Link
    {
        // The enemies the squadron's party knows of, in the recon state's order; unset, none.
        void (*reconEnemies)(const MPlaneSquadron& squadron, std::vector<MNetEntity*>& out) = nullptr;
        // Whether the leader sees the entity; unset, it does.
        bool (*leaderSees)(const MPlane& leader, const MNetEntity& target) = nullptr;
        // Whether a player slot is held by a computer player; unset, none is.
        bool (*isAIPlayer)(int player) = nullptr;
    };
    static Link s_Link;
    static void ResetLink() { s_Link = Link{}; }
    // The game's answers to the hooks above and the squadron unit's guard distance.
    static void InstallGameLink();

    // False for null and for an entity whose concept entity the mission made untouchable.
    static bool PassesUntouchable(SEntity* entity);

    class AIProxy
    {
    public:
        explicit AIProxy(MSquadronUnitAI* owner)
            : owner(owner)
        {
        }
        MSquadronUnitAI* owner;
    };

    class TargetRule
    {
    public:
        virtual ~TargetRule() = default;
        virtual bool needUpdate() const = 0;
        // 0 when the entity is no target.
        virtual float getTargetValue(MNetEntity* entity) const;
        virtual bool isValidTarget(MNetEntity* entity) const;
        // Whether attacks on surface targets count.
        virtual bool BombAttackEnabled() const = 0;
    };

    class Rule_FreeFireBase : public TargetRule, public AIProxy
    {
    public:
        using AIProxy::AIProxy;
        bool needUpdate() const override { return true; }
        float getTargetValue(MNetEntity* entity) const override;
        // The attack-list priority of the attack the squadron would fly.
        virtual int getTargetValueHelper(MNetEntity* entity, bool surfaceAllowed) const;
        virtual float getTargetDist(MNetEntity* entity) const;
    };

    class Rule_FreeAttack : public Rule_FreeFireBase
    {
    public:
        using Rule_FreeFireBase::Rule_FreeFireBase;
        bool BombAttackEnabled() const override { return true; }
    };

    // Values targets near the guarded point: half the distance to that point is added.
    class Rule_Guard : public Rule_FreeFireBase
    {
    public:
        using Rule_FreeFireBase::Rule_FreeFireBase;
        bool BombAttackEnabled() const override { return false; }
        bool isValidTarget(MNetEntity* entity) const override;
        float getTargetDist(MNetEntity* entity) const override;
    };

    class Rule_HoldFire : public TargetRule, public AIProxy
    {
    public:
        using AIProxy::AIProxy;
        bool needUpdate() const override { return false; }
        bool BombAttackEnabled() const override { return false; }
    };

    class TargetList
    {
    public:
        explicit TargetList(MSquadronUnitAI* owner, const TargetRule* rule)
            : owner(owner)
            , rule(rule)
        {
        }
        void updateTargetList(float dt);
        bool isValidTarget(MNetEntity* entity) const;

        MSquadronUnitAI* owner;
        const TargetRule* rule;
        MNetEntity* target = nullptr;
    };

    // The margin a held target keeps against a new best.
    static constexpr float kHoldMargin = 0.05f;
    // The leash of a temporary attack, in guard distances.
    static constexpr float kLeashFactor = 1.25f;

    MSquadronUnitAI(MGameUnit* unit, MPlaneSquadron* squadron);
    ~MSquadronUnitAI() override = default;

    void Move(float dt) override;
    // The running order changed: its requests are void.
    void ActCommandChanged(bool primary);
    const TargetRule* getTargetRule() const;
    void moveTargetInvalidation();
    void moveDisengage();
    // Whether the target lies within factor guard distances of the patrol point (height
    // ignored); true when there is no patrol point.
    bool checkGuardDistance(const CmdTarget& target, float factor) const;

    MGameUnit* unit;
    MPlaneSquadron* squadron;
    Rule_FreeAttack freeAttack;
    Rule_HoldFire holdFire;
    Rule_Guard guard;
    bool hadRockets = false;
    TargetList targetList;
    bool finishRequested = false;
    bool cancelRequested = false;
    bool targetLost = false;

private:
    float GuardDist() const;
    bool ReloadPossible() const;
    bool LeaderFlownByPerson() const;
};
