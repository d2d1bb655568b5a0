#pragma once
// One party's picture of the battle. Every 3 s of simulation time each party's pass sorts every
// live unit of the battle into own, enemy and neutral records, lets the party's own vehicles
// observe the others, raises or clears the recon values, gives plane squadrons and land convoys
// the best level of their members, and rebuilds the result lists readers walk between passes:
// mEnemyList (identified enemies), mNeutralList, mUnknownList (detected, not identified),
// mOwnList and mAllList (all four, in that order). Killed units leave every list at once.
//
// Three objects exist during a mission, one per party, made after the scene loads and deleted
// when it ends. Records live across passes: an entity keeps its record (one per party), only
// the result lists are rebuilt. On a network client the pass computes nothing for others'
// units; their levels follow the server's messages.

#include "EntityTypes.h"
#include "Receiver.h"

#include <list>
#include <vector>

class MNetEntity;
class MVehicle;

namespace Orn
{
struct cVector3;
}

class MRecon : public Receiver
{
public:
    static constexpr int kPartyCount = 3;
    static constexpr float kPassSeconds = 3.0f;

    struct MReconRec
    {
        MNetEntity* mEntity = nullptr;
        int mReconingType = 6;
        // For others' units the party's effective level after the pass; own units 2; a
        // squadron or convoy the highest level of its members.
        int mLevel = 0;
        // Squadron or convoy: the member records counted in this pass; not owned.
        std::vector<MReconRec*> mMembers;
    };
    using RecList = std::list<MReconRec*>;

    // The test of an own vehicle observing a unit: true when seen, with the value the
    // observation is worth over dt. ReconCheck by default (tests put their own in).
    using CheckFn = bool (*)(MNetEntity* observer, MNetEntity* subject, int mask, float dt, float* gain);
    static CheckFn sReconCheck;

    // Visibility tests. Ranges are horizontal, scaled by the recon multiplier, the subject
    // type's recon modifier and the observer's power-ups; `mask` selects sensor kinds by bit
    // (the pass asks with 255, the interface with 5). An observer without a recon class sees
    // nothing. ReconCheck reads the one cell of the observer's and subject's reconing types
    // and writes the best gain over dt (capped by each sensor's highest value) to `gain`; it
    // can answer seen with a gain of 0 when the subject is already at the cap.
    static bool ReconCheck(MVehicle* observer, MNetEntity* subject, int mask, float dt, float* gain);
    // Any sensor of the class reaches the target, whatever the reconing types; the sonar
    // multiplier scales the ranges of underwater observers only.
    static bool UnitDoesSee(MVehicle* observer, MNetEntity* target, int mask);
    static bool UnitDoesSeePoint(MVehicle* observer, const Orn::cVector3& point, int mask);
    // Whether a submarine is on the surface; unset, every submarine counts as surfaced.
    static bool (*sSubmarineOnSurface)(const MNetEntity& submarine);

    // The party's object, made when missing; null for a party outside 0..2.
    static MRecon* GetRecon(int party);
    static MRecon* Existing(int party);
    // The units the party has identified as enemies at its last pass, in pass order; null
    // while the party has no recon state (no scene loaded) or for a party outside 0..2.
    static const RecList* EnemyList(int party);
    static void ClearRecons();
    // The timer, called every simulation tick.
    static void Recon(float dt);
    // Runs every existing party's pass now; the next periodic one follows 3 s later.
    static void ForceRecon();
    // A party's level of some unit changed: its table needs refilling and, for the local
    // player's party, the known-unit lists a rebuild.
    static void ReconChange(int party);
    // 0 own, 1 enemy, 2 neutral, as the viewing party sees the other.
    static int GetRelation(int viewer, int other);

    // Resets the timer (test isolation).
    static void ResetStatics();

    void DoRecon();
    void EntityKilled(Sender* sender) override;

    int GetParty() const { return mParty; }

    bool mChanged = false;
    bool mTableDirty = true;
    float mLastReconTime = 0.0f;
    float mElapsed = 0.0f;
    RecList mOwnList;
    RecList mEnemyList;
    RecList mNeutralList;
    RecList mUnknownList;
    RecList mAllList;
    // Filled by the timer's pass when the party's table was dirty (the script table's owner
    // installs it; unset, no table is kept).
    static void (*sFillTable)(MRecon& recon);

private:
    explicit MRecon(int party);
    ~MRecon() override;

    void AddUnitToRecon(EntityTypes type, MNetEntity* entity);
    void Filter(RecList& list, const RecList& observers);
    // Gives the relation's squadrons (or convoys) records from their counted members and
    // sets each group's level for this party to the best member's.
    void FillGroups(int relation, const EntityTypes* memberTypes, int typeCount, EntityTypes groupType);
    void SortRelation(int relation, RecList& result);
    void DropLeftovers(RecList& previous);
    void MarkListsInvalid() const;

    int mParty;
    RecList mRelationLists[3][ET_COUNT];
    RecList mPreviousLists[ET_COUNT];

    static MRecon* Recons[kPartyCount];
    static float mReconTick;
};
