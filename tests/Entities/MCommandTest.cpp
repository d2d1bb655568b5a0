#include "MCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Kind
{
    const MCommand* instance;
    int id;
    const char* name;
    MCommand::Category category;
    bool hasTarget;
    int order;
};

const Kind kKinds[] = {
    {&Command_SetTarget, 1, "settarget", MCommand::CategoryTarget, true, 0},
    {&Command_ClearTarget, 2, "cleartarget", MCommand::CategoryNone, false, 0},
    {&Command_ClearOrders, 3, "clearorders", MCommand::CategoryNone, false, 0},
    {&Command_ArtilleryAttack, 4, "artillery", MCommand::CategoryTarget, true, 0},
    {&Command_TorpedoAttack, 5, "torpedo", MCommand::CategoryAttack, true, 0},
    {&Command_DiveBombAttack, 6, "divebomb", MCommand::CategoryAttack, true, 0},
    {&Command_LevelBombAttack, 7, "levelbomb", MCommand::CategoryAttack, true, 0},
    {&Command_DropKamikazeAttack, 8, "dropkamikaze", MCommand::CategoryAttack, true, 0},
    {&Command_DepthChargeAttack, 9, "depthcharge", MCommand::CategoryAttack, true, 0},
    {&Command_StrafeAttack, 10, "strafe", MCommand::CategoryTarget, true, 0},
    {&Command_RocketAttack, 11, "rocket", MCommand::CategoryAttack, true, 0},
    {&Command_KamikazeAttack, 12, "kamikaze", MCommand::CategoryAttack, true, 0},
    {&Command_DogfightAttack, 13, "dogfight", MCommand::CategoryTarget, true, 0},
    {&Command_Follow, 14, "follow", MCommand::CategoryMove, true, 0},
    {&Command_MoveTo, 15, "moveto", MCommand::CategoryMove, true, 0},
    {&Command_Cruise, 16, "cruise", MCommand::CategoryMove, false, 0},
    {&Command_AttackMove, 17, "attackmove", MCommand::CategoryAttack, true, 0},
    {&Command_MoveOnPath, 18, "moveonpath", MCommand::CategoryMove, false, 0},
    {&Command_Stop, 19, "stop", MCommand::CategoryMove, false, 0},
    {&Command_Retreat, 20, "retreat", MCommand::CategoryMove, false, 0},
    {&Command_ReturnToBase, 21, "returntobase", MCommand::CategoryMove, false, 0},
    {&Command_Land, 22, "land", MCommand::CategoryMove, true, 0},
    {&Command_CloseToShip, 23, "closetoship", MCommand::CategoryMove, true, 1},
    {&Command_Leave, 24, "Leave", MCommand::CategoryNone, false, 0},
    {&Command_Disband, 25, "disband", MCommand::CategoryNone, false, 0},
    {&Command_Tutorial, 26, "tutorial", MCommand::CategoryMove, false, 0},
};

TEST(MCommand, EveryKindHasItsIdNameCategoryTargetAndOrder)
{
    ASSERT_EQ(MCommand::Commands().GetCount(), 26);
    EXPECT_EQ(MCommand::CommandsId, 26);
    auto* node = MCommand::Commands().GetHead();
    for (const Kind& k : kKinds)
    {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Item, k.instance) << k.name;  // listed in id order
        EXPECT_EQ(k.instance->GetId(), k.id) << k.name;
        EXPECT_STREQ(k.instance->CommandName(), k.name);
        EXPECT_EQ(k.instance->GetCategory(), k.category) << k.name;
        EXPECT_EQ(k.instance->HasTarget(), k.hasTarget) << k.name;
        EXPECT_EQ(k.instance->Order(), k.order) << k.name;
        node = node->m_Next;
    }
}

TEST(MCommand, LookupsFindTheInstanceOrNull)
{
    for (const Kind& k : kKinds)
    {
        EXPECT_EQ(MCommand::FindById(k.id), k.instance) << k.id;
        std::string upper = k.name;
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        EXPECT_EQ(MCommand::FindByName(upper.c_str()), k.instance) << upper;
    }
    EXPECT_EQ(MCommand::FindById(0), nullptr);
    EXPECT_EQ(MCommand::FindById(27), nullptr);
    EXPECT_EQ(MCommand::FindByName("leave"), &Command_Leave);
    EXPECT_EQ(MCommand::FindByName("movet"), nullptr);
    EXPECT_EQ(MCommand::FindByName(nullptr), nullptr);
}

} // namespace
