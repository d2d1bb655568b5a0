#pragma once
// The eight attack lists a squadron orders its own targets by: for each attack kind the entity
// types it wants, most wanted first. Read once, on first use, from the "AttackLists" table of
// the data file; an entry is a type name (exact spelling) or a type value. Each list holds the
// entries "0" to "23" (text keys); a gap is skipped, a name no type has matches nothing.

#include "System/tSingleton.h"

#include <vector>

class SEntity;

class PlaneParams : public Orn::tSingleton<PlaneParams>
{
public:
    static constexpr const char* kFileName = "Scripts\\datatables\\SquadronFreeAttackTargets.lua";
    static constexpr const char* kInitFileName = "Scripts\\global\\luaTV_init.lua";
    static constexpr int kMaxEntries = 24;

    using List = std::vector<int>;

    PlaneParams();
    ~PlaneParams() override = default;

    void initLists();
    // N - i for the first entry i the entity is a kind of, of N entries; 0 when none matches.
    int findValue(const List& list, const SEntity* entity) const;

    List depthChargeList;
    List diveBombList;
    List levelBombList;
    List torpedoList;
    List fighterGunList;
    List nonFighterGunList;
    List kamikazeList;
    List rocketList;
};
