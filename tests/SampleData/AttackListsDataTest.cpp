// The staged "Scripts/datatables/SquadronFreeAttackTargets.lua" read by the attack list reader:
// all eight lists present, every name a known entity type.
#include "MountedData.h"

#include "EntityTypes.h"
#include "PlaneParams.h"

using namespace SampleData;

namespace {

class AttackListsData : public MountedScriptData {
protected:
    void TearDown() override
    {
        PlaneParams::ResetInstance();
        MountedScriptData::TearDown();
    }
};

TEST_F(AttackListsData, EveryListIsPresentAndNamesKnownTypes)
{
    const PlaneParams& p = PlaneParams::Instance();
    const PlaneParams::List* const lists[] = {&p.depthChargeList, &p.diveBombList,      &p.levelBombList,
                                              &p.torpedoList,     &p.fighterGunList,    &p.nonFighterGunList,
                                              &p.kamikazeList,    &p.rocketList};
    for (const PlaneParams::List* list : lists) {
        EXPECT_FALSE(list->empty());
        for (int type : *list)
            EXPECT_GE(type, 0);
    }
    EXPECT_EQ(p.depthChargeList.front(), ET_SUBMARINE);
}

} // namespace
