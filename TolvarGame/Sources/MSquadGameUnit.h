#pragma once
// The command unit of a plane squadron: which orders may be queued behind which, which replace
// the last one, when an order counts as reached (judged on the squadron's leader, its plane in
// slot 0) or finished, how a squadron whose queue runs empty holds position or retreats, how an
// order aimed at the squadron itself becomes a hold position, and how the fire stances and the
// two behaviours map to free fire and free move.
//
// Readiness is decided only on a server or in single play; a client learns it from the
// server's messages. A retreat requested again while it is the current order leaves the queue
// and the leader's pilot alone.
//
// What the unit needs of its squadron and the rest of the game is reached through SquadLink;
// unset, the squadron has no leader and no planes, and nothing is retreated to.

#include "MGameUnit.h"

#include "Math/cVector3.h"

class MGameUnitCreateMsg;
class MPlaneSquadron;
class MPlane;
class MSquadronUnitAI;

class MSquadGameUnit : public MGameUnit
{
public:
    // Command-unit kinds IsA answers: any unit, squadron unit.
    static constexpr int kAnyUnit = 0;
    static constexpr int kSquadronUnit = 1;
    // A player-controlled leader reaches a "moveto" point within this horizontal distance.
    static constexpr float kPlayerReachDist = 150.0f;

    // What the unit reads of its squadron, its leader and the game.
    struct SquadLink
    {
        MPlane* (*leader)(MPlaneSquadron* squadron) = nullptr;
        int (*planeCount)(MPlaneSquadron* squadron) = nullptr;
        SGameEntity* (*entity)(MPlaneSquadron* squadron) = nullptr;
        // The squadron's initial "Behaviour" (-1 when absent) and whether its planes are fighters.
        int (*initialBehaviour)(MPlaneSquadron* squadron) = nullptr;
        bool (*isFighterSquadron)(MPlaneSquadron* squadron) = nullptr;
        bool (*hasPilotGun)(MPlaneSquadron* squadron) = nullptr;
        // "ReloadEnabled" of the squadron (default true) and its AI-retreat-disabled flag.
        bool (*reloadEnabled)(MPlaneSquadron* squadron) = nullptr;
        bool (*aiRetreatDisabled)(MPlaneSquadron* squadron) = nullptr;
        // The retreat order and target (landing at a base when possible, else leaving the map).
        bool (*retreatCommand)(MPlaneSquadron* squadron, const MCommand** command, CmdTarget* target) = nullptr;
        void (*resetLand)(MPlaneSquadron* squadron) = nullptr;
        void (*setAttackRunState)(MPlaneSquadron* squadron, int state) = nullptr;
        // The leader goes back to computer control (role bits 2 cleared, message 87 sent).
        void (*resumeAIControl)(MPlane* leader) = nullptr;
        // Pilot tuning: "GuardDist" and "CruisingAlt" of "General", "ClosingDist" of "MoveTo".
        float (*guardDist)() = nullptr;
        float (*cruisingAlt)() = nullptr;
        float (*closingDist)() = nullptr;
        // The global device reload switch and the map border (min x, min z, max x, max z).
        bool (*deviceReloadEnabled)() = nullptr;
        bool (*mapBorder)(float rect[4]) = nullptr;
        // Path orders: advances path cursor 0; true at its end.
        bool (*pathCursorAtEnd)(MSquadGameUnit& unit, float radius) = nullptr;
    };
    static SquadLink s_SquadLink;
    static void ResetSquadLink() { s_SquadLink = SquadLink(); }

    MSquadGameUnit(MPlaneSquadron* squadron, TvExtrapolated* extrapolated);
    ~MSquadGameUnit() override;

    bool IsA(MGameUnitType type) const override;
    bool CanCommandShowOnMap(int index) override;
    bool StanceIsFreeFire(MFireStance stance) override;
    bool StanceIsFreeMove(MFireStance stance) override;
    bool CheckRemoveLastBeforeAddNew(const MCommand* command, const CmdTarget& target) override;
    bool CanAddCommand(const MCommand* command) override;
    void OnCreateMsg(const MGameUnitCreateMsg& msg) override;
    eBehaviour GetBehaviour() const override;
    void SetBehaviour(eBehaviour behaviour) override;
    void ActCommandChanged(bool primary) override;
    bool HandleTargetInvalidation(CmdTarget* target, bool primary) override;
    bool InitCurrentCommand(bool primary) override;
    void CheckCommandsReady() override;
    // An order aimed at the squadron itself: "moveto" is initial, "stop" too (its target
    // emptied).
    virtual bool IsInitialCommand(const MCommand* command, CmdTarget& target);

    MPlaneSquadron* GetSquadron() const { return mSquadron; }
    // The unit's own AI, made with the unit.
    MSquadronUnitAI* GetSquadronAI() const;

    MPlaneSquadron* mSquadron;
    bool mRetreatOrdered = false;

private:
    MPlane* Leader() const;
    bool TargetIsSquadron(const CmdTarget& target) const;
    void Retreat();
    void Hold();
};
