// World switches as scripts see them: difficulty, clearing stationaries and ordnance, forced
// visibility.
#include "BattleScriptFixture.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"

#include <string>

namespace
{

using scripttest::OrderedUnit;

class SwitchFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override { StartBattle(); }
    void TearDown() override
    {
        MNetEntity::localPlayerVisibilityForcedGlobally = false;
        game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_NONE);
        BattleScriptFixture::TearDown();
    }
};

TEST_F(SwitchFunctionsTest, ANetworkGamePlaysAtDifficultyTwo)
{
    game->m_Difficulty = 0;
    EXPECT_EQ(Eval("GetDifficulty()"), "0");
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_CLIENT);
    EXPECT_EQ(Eval("GetDifficulty()"), "2");
}

TEST_F(SwitchFunctionsTest, ClearingKillsOnlyItsKinds)
{
    struct Kind { EntityTypes type; EntityTypes base; bool bullets; bool stationaries; };
    const Kind kKinds[] = {
        {ET_FLAKBULLET, ET_BULLET, true, false}, {ET_ROCKET, ET_BOMB, true, false},
        {ET_TORPEDO, ET_TORPEDO, true, false},   {ET_STATIONARY, ET_STATIONARY, false, true},
        {ET_DESTROYER, ET_SHIP, false, false},
    };
    for (const char* call : {"KillBullets()", "KillStationaries()"})
    {
        std::vector<SEntity*> made;
        for (const Kind& k : kKinds)
            made.push_back(Make(k.type, k.base, "Thing"));
        ASSERT_EQ(Run(call), "");
        for (size_t i = 0; i < made.size(); ++i)
        {
            const bool expect = std::string(call) == "KillBullets()" ? kKinds[i].bullets : kKinds[i].stationaries;
            EXPECT_EQ(made[i]->mKillRequested, expect) << call << " kind " << i;
        }
    }
}

TEST_F(SwitchFunctionsTest, TheSelectedUnitIsThePlayersActiveUnit)
{
    OrderedUnit* unit = MakeUnit(ET_DESTROYER, 0, "Unit");
    SetActUnit(nullptr);
    EXPECT_EQ(Eval("GetSelectedUnit()"), "nil");
    SetActUnit(unit);
    EXPECT_EQ(Eval("GetSelectedUnit() == " + Key(unit)), "true");
    SetActUnit(nullptr);
}

TEST_F(SwitchFunctionsTest, Force3dVisibilityTakesTheSwitchFromOneArgumentAndAUnitFromTwo)
{
    OrderedUnit* unit = MakeUnit(ET_DESTROYER, 0, "Unit");
    const std::string u = Key(unit);
    ASSERT_EQ(Run("Force3dVisibility(true)"), "");
    EXPECT_TRUE(MNetEntity::localPlayerVisibilityForcedGlobally);
    ASSERT_EQ(Run("Force3dVisibility(false)"), "");
    EXPECT_FALSE(MNetEntity::localPlayerVisibilityForcedGlobally);
    ASSERT_EQ(Run("Force3dVisibility(" + u + ", true, 'more')"), "");
    EXPECT_TRUE(unit->mVisibilityForced);
    EXPECT_FALSE(MNetEntity::localPlayerVisibilityForcedGlobally);
    // A killed unit's table holds no address: the switch for every unit is meant.
    ASSERT_EQ(Run("Force3dVisibility({ID = " + u + ".ID}, true)"), "");
    EXPECT_TRUE(MNetEntity::localPlayerVisibilityForcedGlobally);
    const std::string raised = Run("Force3dVisibility()");
    EXPECT_NE(raised.find("Force3dVisibility failed:"), std::string::npos) << raised;
}

} // namespace
