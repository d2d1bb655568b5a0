#include "MCommand.h"

#include "MNetEntity.h"
#include "SEntity.h"
#include "SGameEntity.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

// A networked unit that accepts the names it is given.
class AcceptingUnit : public MNetEntity
{
public:
    explicit AcceptingUnit(std::set<std::string> names)
        : MNetEntity(0)
        , m_Names(std::move(names))
    {
    }
    bool Accepts(const char* command) override { return m_Names.count(command) != 0; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return true; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}

private:
    std::set<std::string> m_Names;
};

std::vector<const MCommand*> Listed(CLIST<MCommand>& list)
{
    std::vector<const MCommand*> out;
    for (auto* n = list.GetHead(); n != nullptr; n = n->m_Next)
        out.push_back(n->m_Item);
    return out;
}

class MCommandMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override { SEntity::mCreatedEntityPtrList.clear(); }
    // The scene owns what it places.
    template <class T>
    T* Place(T* e)
    {
        e->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        return e;
    }
    SScene m_Scene;
};

TEST_F(MCommandMenu, ListsTheAcceptedKindsOfOneCategoryInMenuOrder)
{
    auto* ship = Place(new AcceptingUnit({"moveto", "stop", "retreat", "torpedo", "Leave", "settarget"}));
    struct Case
    {
        MCommand::Category category;
        std::vector<const MCommand*> expected;
    };
    const Case kCases[] = {
        {MCommand::CategoryMove, {&Command_MoveTo, &Command_Stop, &Command_Retreat}},
        {MCommand::CategoryAttack, {&Command_TorpedoAttack}},
        {MCommand::CategoryNone, {&Command_Leave}},
        {MCommand::CategoryTarget, {&Command_SetTarget}},
    };
    for (const Case& c : kCases)
    {
        CLIST<MCommand> out;
        MCommand::GetCommands(ship, c.category, out);
        EXPECT_EQ(Listed(out), c.expected) << "category " << c.category;
    }
}

// The list's own ordering puts the higher display order first.
TEST_F(MCommandMenu, ClosetoshipLeadsTheMovementMenu)
{
    auto* unit = Place(new AcceptingUnit({"closetoship", "moveto", "land"}));
    CLIST<MCommand> out;
    MCommand::GetCommands(unit, MCommand::CategoryMove, out);
    const std::vector<const MCommand*> got = Listed(out);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got.front(), &Command_CloseToShip);
    EXPECT_EQ(std::set<const MCommand*>(got.begin() + 1, got.end()),
              (std::set<const MCommand*>{&Command_MoveTo, &Command_Land}));
}

TEST_F(MCommandMenu, EmptiesTheListForNonNetworkedOrRefusingEntities)
{
    auto* none = Place(new AcceptingUnit({}));
    auto* plain = Place(new SGameEntity(false, 0));
    for (SEntity* e : {static_cast<SEntity*>(none), static_cast<SEntity*>(plain), static_cast<SEntity*>(nullptr)})
    {
        CLIST<MCommand> out;
        out.AddTail(&Command_Stop);
        MCommand::GetCommands(e, MCommand::CategoryMove, out);
        EXPECT_EQ(out.GetCount(), 0);
    }
}

TEST(MCommand, MapKindsAreBlue)
{
    for (const Orn::cColRGBAf c : {Command_MoveTo.MapColor(), Command_MoveOnPath.MapColor()})
    {
        EXPECT_EQ(c.r, 0.0f);
        EXPECT_EQ(c.g, 0.0f);
        EXPECT_EQ(c.b, 1.0f);
        EXPECT_EQ(c.a, 1.0f);
    }
}

} // namespace
