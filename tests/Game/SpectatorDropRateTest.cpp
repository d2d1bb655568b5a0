// The game object's per-battle player bookkeeping: spectators judged through the unit selector,
// the online drop-rate counters, and the local player's scoring record.
#include "GameTestSupport.h"

#include "GISelector.h"
#include "GVSpace.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "MPlayerProfile.h"
#include "OiClientOnlineManager.h"
#include "Scoring.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace
{

class SpectatorUnit : public MNetEntity
{
public:
    explicit SpectatorUnit(EntityTypes type) : MNetEntity(0) { mType = type; }
    bool IsA(EntityTypes type) const override
    {
        return (type == ET_VEHICLE && mType == ET_DESTROYER) || MNetEntity::IsA(type);
    }
    bool DoCmdSwitch(const MNetEntMsg&) override { return true; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

// Selects what it is told; the local player may select the listed entities, other slots the
// entities listed for them.
struct ScriptedSelector : GISelector
{
    void SelectUnit() override {}
    void SelectUnit(SEntity* entity) override
    {
        selected.push_back(entity);
        if (selectionSticks)
            active = entity;
    }
    SEntity* GetActUnit() override { return active; }
    void CheckActUnit() override { ++checks; }
    bool IsSelectable(const SEntity* entity, bool) override { return mine.count(entity) != 0; }
    bool IsPlayerSelectable(const SEntity* entity, int slot, bool) override
    {
        return theirs.count({slot, entity}) != 0;
    }
    std::set<const SEntity*> mine;
    std::set<std::pair<int, const SEntity*>> theirs;
    std::vector<SEntity*> selected;
    SEntity* active = nullptr;
    bool selectionSticks = true;
    int checks = 0;
};

class Spectators : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        GGame::sSpectatorRefreshIndex = 0;
        SetState(S::GS_BATTLE);
        m_Game->ResetPlayerInfo();
        m_Game->SetMyPlayerSlotIndex(2);
        gvSpace = new GVSpace();
        gvSpace->m_Selector = &m_Selector;
        for (EntityTypes type : {ET_LANDFORT, ET_DESTROYER, ET_PLANESQUADRON})
        {
            m_Units.push_back(std::make_unique<SpectatorUnit>(type));
            MNetEntity::sNetEntityList.push_back(m_Units.back().get());
        }
    }
    void TearDown() override
    {
        MNetEntity::sNetEntityList.clear();
        delete gvSpace;
        gvSpace = nullptr;
        m_Units.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        GGame::sSpectatorRefreshIndex = 0;
        GameFixture::TearDown();
    }
    MPlayerInfo& Local() { return *m_Game->GetSlotPlayer(2); }
    SEntity* Fort() { return m_Units[0].get(); }
    SEntity* Ship() { return m_Units[1].get(); }
    SEntity* Squadron() { return m_Units[2].get(); }

    ScriptedSelector m_Selector;
    std::vector<std::unique_ptr<SpectatorUnit>> m_Units;
};

TEST_F(Spectators, LocalPlayerWatchesWhileNoVehicleOrSquadronIsSelectable)
{
    struct Case { bool was; std::vector<int> mine; bool sticks; bool is; size_t selections; };
    const Case cases[] = {
        {false, {}, true, true, 0},
        {false, {0}, true, true, 0},      // a fort is no vehicle
        {false, {1}, true, false, 0},     // a player keeps playing without a new selection
        {false, {2}, true, false, 0},
        {true, {}, true, true, 0},
        {true, {2, 1}, true, false, 1},   // back in: the first selectable in list order
        {true, {1}, false, true, 1},      // the selector would not take it
    };
    for (const Case& c : cases)
    {
        m_Selector.mine.clear();
        m_Selector.selected.clear();
        m_Selector.active = nullptr;
        m_Selector.selectionSticks = c.sticks;
        for (int i : c.mine)
            m_Selector.mine.insert(m_Units[static_cast<size_t>(i)].get());
        Local().m_Spectator = c.was;
        GGame::sSpectatorRefreshIndex = 5;
        m_Game->CheckSpectator();
        EXPECT_EQ(Local().m_Spectator, c.is) << "was " << c.was << " with " << c.mine.size();
        ASSERT_EQ(m_Selector.selected.size(), c.selections);
        if (c.selections != 0)
        {
            EXPECT_EQ(m_Selector.selected[0], Ship());
        }
    }
    EXPECT_EQ(m_Selector.checks, 7);
}

TEST_F(Spectators, OneOtherSlotIsRefreshedPerFrameInTurn)
{
    m_Selector.mine.insert(Ship());
    m_Selector.theirs.insert({4, Fort()});
    for (int slot = 0; slot < 8; ++slot)
        if (slot != 2)
            m_Game->GetSlotPlayer(slot)->m_Spectator = slot != 4;
    m_Game->GetSlotPlayer(0)->m_Spectator = false;
    std::vector<bool> seen;
    for (int frame = 0; frame < 9; ++frame)
    {
        m_Game->CheckSpectator();
        seen.push_back(m_Game->GetSlotPlayer(frame % 8)->m_Spectator);
    }
    // Slot 2 is the local player's own slot, refreshed by the other players' rule too.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, false, true, true, true, true}));
    EXPECT_EQ(GGame::sSpectatorRefreshIndex, 1);
}

TEST_F(Spectators, NothingIsJudgedOutsideTheBattleOrWithoutASelector)
{
    Local().m_Spectator = true;
    m_Selector.mine.insert(Ship());
    SetState(S::GS_BATTLE_PAUSED);
    m_Game->CheckSpectator();
    EXPECT_TRUE(Local().m_Spectator);
    SetState(S::GS_BATTLE);
    gvSpace->m_Selector = nullptr;
    m_Game->CheckSpectator();
    EXPECT_TRUE(Local().m_Spectator);
    gvSpace->m_Selector = &m_Selector;
    m_Game->SetMyPlayerSlotIndex(-1);
    m_Game->CheckSpectator();
    EXPECT_TRUE(Local().m_Spectator);
    EXPECT_EQ(m_Selector.checks, 0);
    EXPECT_EQ(GGame::sSpectatorRefreshIndex, 0);
}

class DropRate : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        m_Saved = onlineManager;
        onlineManager = &m_Online;
    }
    void TearDown() override
    {
        onlineManager = m_Saved;
        GameFixture::TearDown();
    }
    OiClientOnlineManager m_Online;
    OiClientOnlineManager* m_Saved = nullptr;
};

TEST_F(DropRate, StartedBattlesCountAsDroppedUntilTheyEnd)
{
    MPlayerProfile& profile = *m_Game->m_PlayerProfile;
    struct Step { bool online; bool started; int played; int dropped; };
    const Step steps[] = {
        {true, true, 1, 1},
        {true, true, 2, 2},   // the first never ended: still dropped
        {true, false, 2, 1},
        {true, false, 2, 0},
        {true, false, 2, 0},  // never below 0
        {false, true, 2, 0},  // offline nothing counts
        {false, false, 2, 0},
    };
    for (const Step& s : steps)
    {
        m_Online.SetOnlineState(s.online ? OiClientOnlineManager::OS_ONLINE : OiClientOnlineManager::OS_NONE);
        m_Game->ManageDropRate(s.started);
        EXPECT_EQ(profile.m_DropRateTC, s.played);
        EXPECT_EQ(profile.m_DropRateDC, s.dropped);
    }
    onlineManager = nullptr;
    m_Game->ManageDropRate(true);
    EXPECT_EQ(profile.m_DropRateTC, 2) << "no online manager, nothing counts";
}

TEST_F(DropRate, ActiveScoreIsTheScoringsLocalRecord)
{
    m_Game->m_Scoring->SetLocalPlayerIndex(3);
    EXPECT_EQ(m_Game->ActPlayerSceneScore(), m_Game->m_Scoring->Record(3));
    m_Game->m_Scoring->SetLocalPlayerIndex(9);
    EXPECT_EQ(m_Game->ActPlayerSceneScore(), nullptr);
}

} // namespace
