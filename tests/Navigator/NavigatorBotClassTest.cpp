// The navigator's bot class read from a "Robots" table through the bot-class reader.
#include "MShipNavigatorBot.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

TEST(NavigatorBotClass, LevelsReadWithTheirDefaults)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("Robots = { NavigatorBot = {"
                             " SPNormal = { TorpedoPredict = { 1.5, 3 }, TorpedoObservation = { 2, 5 },"
                             "   TorpedoSpdErr = { 0.1, 0.2 }, SubAttackDistMultiplier = 1.25 },"
                             " Elite = { TorpedoPredictReferenceLength = 80, TorpedoObservationSubAddon = 'x' } } }"));
    MBotClass* made = NavigatorBot::CreateNavigatorBotClass();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(NavigatorBotClass, made);
    EXPECT_STREQ(made->GetName(), "NavigatorBot");
    MBotClass::FetchBotClass(made, lua.GetGlobalTable().GetVariable("Robots"));
    const auto* nav = static_cast<NavigatorBot::MNavigatorBotClass*>(made);
    const auto& normal = nav->mLevels[SKILL_NORMAL_SP];
    EXPECT_FLOAT_EQ(normal.torpedoPredictLow, 1.5f);
    EXPECT_FLOAT_EQ(normal.torpedoPredictHigh, 3.0f);
    EXPECT_FLOAT_EQ(normal.torpedoObservationLow, 2.0f);
    EXPECT_FLOAT_EQ(normal.torpedoObservationHigh, 5.0f);
    EXPECT_FLOAT_EQ(normal.torpedoSpdErrHigh, 0.2f);
    EXPECT_FLOAT_EQ(normal.subAttackDistMultiplier, 1.25f);
    EXPECT_FLOAT_EQ(normal.torpedoPredictReferenceLength, 100.0f);
    const auto& elite = nav->mLevels[SKILL_ELITE];
    EXPECT_FLOAT_EQ(elite.torpedoPredictReferenceLength, 80.0f);
    EXPECT_FLOAT_EQ(elite.torpedoObservationSubAddon, 2.0f); // not a number: the default
    EXPECT_FLOAT_EQ(elite.torpedoObservationHigh, 4.0f);
    const auto& stun = nav->mLevels[SKILL_STUN];
    EXPECT_FLOAT_EQ(stun.torpedoObservationLow, 1.0f);
    MBotClass::UnloadLib();
    EXPECT_EQ(NavigatorBotClass, nullptr);
}
