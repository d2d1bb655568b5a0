// The local side's entity lists sorted from its reconnaissance, the side-switch cheat that
// rebuilds them with a fresh pass and a unit selection, and the console's cheat commands.
#include "GameTestSupport.h"

#include "GISelector.h"
#include "GVSpace.h"
#include "MCheats.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "MRecon.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include <memory>
#include <vector>

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace
{

class ListUnit : public MNetEntity
{
public:
    ListUnit(EntityTypes type, int party) : MNetEntity(0)
    {
        mType = type;
        mParty = static_cast<SEntity::_Party>(party);
    }
    // A destroyer is a ship, as the ship classes answer.
    bool IsA(EntityTypes type) const override
    {
        return (type == ET_SHIP && mType == ET_DESTROYER) || MNetEntity::IsA(type);
    }
    bool DoCmdSwitch(const MNetEntMsg&) override { return true; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

struct CountingSelector : GISelector
{
    void SelectUnit() override { ++selections; }
    void SelectUnit(SEntity*) override {}
    SEntity* GetActUnit() override { return nullptr; }
    void CheckActUnit() override {}
    bool IsSelectable(const SEntity*, bool) override { return false; }
    bool IsPlayerSelectable(const SEntity*, int, bool) override { return false; }
    int selections = 0;
};

class EntityLists : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        SetState(S::GS_BATTLE);
        m_Game->SetMyPlayerSlotIndex(0);
        Me().m_Party = 0;
    }
    void TearDown() override
    {
        delete gvSpace;
        gvSpace = nullptr;
        SScene::GameScene = nullptr;
        MNetEntity::ResetStatics();
        m_Recs.clear();
        m_Units.clear();
        SEntity::mCreatedEntityPtrList.clear();
        GameFixture::TearDown();
    }
    MPlayerInfo& Me() { return *m_Game->m_MultiPlayer.GetPlayer(m_Game->m_MultiPlayer.GetMyPlayerIndex()); }
    ListUnit* Unit(EntityTypes type, int party = 1)
    {
        m_Units.push_back(std::make_unique<ListUnit>(type, party));
        m_Units.back()->mActive = true;
        return m_Units.back().get();
    }
    // Files the unit in one of the party's result lists as a pass would.
    ListUnit* Listed(MRecon::RecList MRecon::*list, EntityTypes type, int party = 0)
    {
        ListUnit* u = Unit(type, party == 0 && list != &MRecon::mOwnList ? 1 : party);
        m_Recs.push_back(std::make_unique<MRecon::MReconRec>());
        m_Recs.back()->mEntity = u;
        (MRecon::GetRecon(party)->*list).push_back(m_Recs.back().get());
        return u;
    }
    using L = std::vector<SEntity*>;

    std::vector<std::unique_ptr<ListUnit>> m_Units;
    std::vector<std::unique_ptr<MRecon::MReconRec>> m_Recs;
};

TEST_F(EntityLists, SortedByTypeFromTheOwnIdentifiedAndUnidentifiedLists)
{
    ListUnit* ownShip = Listed(&MRecon::mOwnList, ET_SHIP);
    ListUnit* ownBomb = Listed(&MRecon::mOwnList, ET_BOMB);
    ListUnit* ownPlane = Listed(&MRecon::mOwnList, ET_PLANE);
    ListUnit* ship = Listed(&MRecon::mEnemyList, ET_SHIP);
    ListUnit* plane = Listed(&MRecon::mEnemyList, ET_PLANE);
    ListUnit* squadron = Listed(&MRecon::mEnemyList, ET_PLANESQUADRON);
    ListUnit* dummy = Listed(&MRecon::mEnemyList, ET_DUMMYTARGET_VEHICLE);
    ListUnit* fort = Listed(&MRecon::mEnemyList, ET_LANDFORT);
    ListUnit* truck = Listed(&MRecon::mEnemyList, ET_LANDVEHICLE);
    ListUnit* neutral = Listed(&MRecon::mNeutralList, ET_SHIP);
    ListUnit* faintShip = Listed(&MRecon::mUnknownList, ET_SHIP);
    ListUnit* faintField = Listed(&MRecon::mUnknownList, ET_AIRFIELD);
    ListUnit* faintYard = Listed(&MRecon::mUnknownList, ET_SHIPYARD);
    ListUnit* faintDummy = Listed(&MRecon::mUnknownList, ET_DUMMYTARGET_VEHICLE);
    ListUnit* sunk = Listed(&MRecon::mEnemyList, ET_SHIP);
    sunk->mKilled = true;
    ListUnit* sinking = Listed(&MRecon::mUnknownList, ET_SHIP);
    sinking->mDeadMeat = true;
    Listed(&MRecon::mEnemyList, ET_SHIP, 1); // the other side's picture is never read
    (void)plane, (void)truck, (void)neutral, (void)faintDummy, (void)ownBomb;

    m_Game->m_EntityListsValid = false;
    m_Game->FillList();
    EXPECT_TRUE(m_Game->m_EntityListsValid);
    EXPECT_EQ(m_Game->m_OwnShips, L{ownShip});
    EXPECT_EQ(m_Game->m_OwnUnits, (L{ownShip, ownPlane}));
    EXPECT_EQ(m_Game->m_Ships, (L{ship, faintShip}));
    EXPECT_EQ(m_Game->m_Squadrons, L{squadron});
    EXPECT_EQ(m_Game->m_AirFields, L{faintField});
    EXPECT_EQ(m_Game->m_Shipyards, L{faintYard});
    EXPECT_EQ(m_Game->m_LandForts, L{fort});
    EXPECT_EQ(m_Game->m_Targets, (L{dummy, ship, faintShip, squadron, faintField, faintYard, fort}));
}

TEST_F(EntityLists, BuiltOncePerValidityAndOnlyForAPlayerInASlot)
{
    ListUnit* first = Listed(&MRecon::mOwnList, ET_SHIP);
    m_Game->m_EntityListsValid = false;
    m_Game->FillList();
    ListUnit* second = Listed(&MRecon::mOwnList, ET_SHIP);
    m_Game->FillList();
    EXPECT_EQ(m_Game->m_OwnShips, L{first}) << "valid lists are kept";
    m_Game->m_EntityListsValid = false;
    m_Game->FillList();
    EXPECT_EQ(m_Game->m_OwnShips, (L{first, second})) << "rebuilt, not appended to";

    for (int slot : {-1, 8})
    {
        m_Game->SetMyPlayerSlotIndex(slot);
        m_Game->m_EntityListsValid = false;
        m_Game->FillList();
        EXPECT_FALSE(m_Game->m_EntityListsValid) << slot;
        EXPECT_EQ(m_Game->m_OwnShips.size(), 2u) << "left as they were for slot " << slot;
    }
    m_Game->ClearList();
    EXPECT_TRUE(m_Game->m_OwnShips.empty());
    EXPECT_TRUE(m_Game->m_OwnUnits.empty());
    EXPECT_TRUE(m_Game->m_Targets.empty());
}

TEST_F(EntityLists, BattleStepRebuildsStaleLists)
{
    ListUnit* ship = Listed(&MRecon::mOwnList, ET_SHIP);
    m_Game->m_EntityListsValid = false;
    m_Game->UpdateGameScene();
    EXPECT_TRUE(m_Game->m_EntityListsValid);
    EXPECT_EQ(m_Game->m_OwnShips, L{ship});
}

// The switch runs the new side's own pass: its units are the player's at once, with no
// periodic pass in between, and the selector picks one of them.
TEST_F(EntityLists, SideSwitchRunsThePassRebuildsTheListsAndSelects)
{
    SScene scene;
    SScene::GameScene = &scene;
    ListUnit* mine = Unit(ET_DESTROYER, 0);
    ListUnit* theirs = Unit(ET_DESTROYER, 1);
    for (ListUnit* u : {mine, theirs})
    {
        u->Init();
        u->mInitialised = true;
        scene.TypeList(ET_DESTROYER).AddTail(u);
    }
    gvSpace = new GVSpace();
    CountingSelector selector;
    gvSpace->m_Selector = &selector;
    MRecon::GetRecon(0)->DoRecon();
    m_Game->m_EntityListsValid = false;
    m_Game->FillList();
    ASSERT_EQ(m_Game->m_OwnShips, L{mine});

    MCheats cheats;
    EXPECT_TRUE(cheats.ConsoleCommand("NextParty"));
    EXPECT_EQ(Me().m_Party, 1);
    EXPECT_TRUE(m_Game->m_EntityListsValid);
    EXPECT_EQ(m_Game->m_OwnShips, L{theirs});
    EXPECT_EQ(selector.selections, 1);

    cheats.NextParty();
    EXPECT_EQ(Me().m_Party, 0);
    EXPECT_EQ(m_Game->m_OwnShips, L{mine});
    EXPECT_EQ(selector.selections, 2);
    for (SEntity* u : {static_cast<SEntity*>(mine), static_cast<SEntity*>(theirs)})
        scene.TypeList(ET_DESTROYER).Remove(u);
}

TEST_F(EntityLists, ConsoleTakesOnlyTheCheatCommands)
{
    MCheats cheats;
    struct Case { const char* command; bool taken; int party; };
    const Case cases[] = {
        {"nextparty", true, 1},
        {"NEXTPARTY", true, 0},
        {"missionphase", true, 0}, // no mission: taken, nothing happens
        {"MissionPhase", true, 0},
        {"nextparty2", false, 0},
        {"next party", false, 0},
        {"", false, 0},
        {nullptr, false, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cheats.ConsoleCommand(c.command), c.taken) << (c.command ? c.command : "null");
        EXPECT_EQ(Me().m_Party, c.party) << (c.command ? c.command : "null");
    }
}

} // namespace
