// Player slots: records, the multiplayer state's sides, party counts, the quit warnings and the
// reassignment of the units of absent players.
#include "GameTestSupport.h"

#include "GVSpace.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"
#include "SScene.h"
#include "SceneDef.h"

#include <map>
#include <memory>

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace
{

class SlotUnit : public MNetEntity
{
public:
    explicit SlotUnit(EntityTypes type) : MNetEntity(0) { mType = type; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return true; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

class PlayerSlots : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        GGame::playersLeftMulti.clear();
        GGame::s_PlayerResourceAvailable = nullptr;
        m_Def.mMaxPlayerNum = 8;
        for (int i = 0; i < SceneDef::kPlayerBlocks; ++i)
        {
            m_Def.mPlayers[i].party = i < 4 ? 0 : 1;
            m_Def.mPlayers[i].race = 10 + i;
        }
        m_Def.mCompetitiveModeParty = 1;
        m_Game->m_CurrentSceneDef = &m_Def;
    }
    void TearDown() override
    {
        delete gvSpace;
        gvSpace = nullptr;
        m_Game->m_GameScene.reset();
        m_Units.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        m_Game->m_CurrentSceneDef = nullptr;
        GGame::s_PlayerResourceAvailable = nullptr;
        GGame::playersLeftMulti.clear();
        GameFixture::TearDown();
    }
    // A connected human in the slot.
    MPlayerInfo* Human(int slot, const char* name)
    {
        MPlayerInfo* record = m_Game->AllocPlayerInfo(false, nullptr, name, "", 0, 0, 0);
        m_Game->SelectPlayerSlot(record, slot);
        return record;
    }
    // Every slot record switched off: slots are played by humans only.
    void NoComputers()
    {
        for (MPlayerInfo& record : m_Game->m_SlotRecords)
            record.m_AIEnabled = false;
    }
    SlotUnit* Unit(int owner, float usage, EntityTypes type = ET_SHIP)
    {
        m_Units.push_back(std::make_unique<SlotUnit>(type));
        SlotUnit* unit = m_Units.back().get();
        unit->Init();
        unit->mActive = true;
        unit->mOwnerPlayer = static_cast<SGameEntity::_Players>(owner);
        unit->mResourceUsage = usage;
        if (owner >= 0 && owner < 8)
            unit->SetRoleAvailableFlags(511, owner);
        return unit;
    }
    // The slot each queued give-unit message names, by entity id.
    std::map<uint16_t, uint32_t> Given() const
    {
        std::map<uint16_t, uint32_t> given;
        for (size_t i = 0; i < m_Game->m_MultiPlayer.GetMsgCount(); ++i)
            if (auto* msg = dynamic_cast<MNetEntity::MGiveUnitMsg*>(m_Game->m_MultiPlayer.GetMsg(i)))
                given[msg->mEntityId] = msg->mPlayer;
        return given;
    }

    SceneDef m_Def;
    std::vector<std::unique_ptr<SlotUnit>> m_Units;
};

} // namespace

TEST_F(PlayerSlots, ResetFillsTheSlotsOfTheSceneAndClampsItsPlayerCount)
{
    struct Case { int maxPlayers; int inUse; };
    const Case kCases[] = {{3, 3}, {8, 8}, {12, 8}, {0, 8}};
    for (const Case& c : kCases)
    {
        m_Def.mMaxPlayerNum = c.maxPlayers;
        m_Game->ResetPlayerInfo();
        int inUse = 0;
        for (int slot = 0; slot < 8; ++slot)
        {
            const MPlayerInfo* record = m_Game->GetSlotPlayer(slot);
            ASSERT_EQ(record, &m_Game->m_SlotRecords[slot]);
            if (!record->m_InUse)
                continue;
            ++inUse;
            EXPECT_TRUE(record->m_SlotDefault);
            EXPECT_EQ(record->m_Party, slot < 4 ? 0 : 1);
            EXPECT_EQ(record->m_Race, 10 + slot);
            EXPECT_EQ(record->m_LoadingProgress, MPlayerInfo::kLoadingNone);
        }
        EXPECT_EQ(inUse, c.inUse) << c.maxPlayers;
    }
    EXPECT_EQ(m_Game->GetMyPlayerSlotIndex(), -1);
    EXPECT_EQ(m_Game->m_MultiPlayer.GetMyPlayerIndex(), -1);
}

TEST_F(PlayerSlots, RecordsFromTheNetworkAreBoundedAndReleasedRecordsKeepTheirSlot)
{
    m_Game->ResetPlayerInfo();
    const std::string longName(40, 'n');
    MPlayerInfo* first = Human(2, longName.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Name.GetLength(), MPlayerInfo::kMaxNameLength);
    EXPECT_EQ(first->m_Party, 0);
    EXPECT_EQ(first->m_Race, 12);
    for (int i = 1; i < 8; ++i)
        EXPECT_NE(m_Game->AllocPlayerInfo(false, nullptr, "x", "", 0, 0, 0), nullptr);
    EXPECT_EQ(m_Game->AllocPlayerInfo(false, nullptr, "ninth", "", 0, 0, 0), nullptr);
    EXPECT_FALSE(m_Game->SetPlayerInfo(31, "far", "", 0, 0, 0));
    EXPECT_FALSE(m_Game->SetPlayerInfo(-1, "far", "", 0, 0, 0));
    EXPECT_TRUE(m_Game->SetPlayerInfo(3, "near", "tagtoolong", 7, 1, 2));
    EXPECT_STREQ(m_Game->m_MultiPlayer.GetPlayer(3)->m_Tag.GetText(), "tagtool");

    EXPECT_EQ(m_Game->GetPlayerInfoByName(first->m_Name.GetText()), first);
    EXPECT_EQ(m_Game->GetPlayerInfoByName("nobody"), nullptr);
    m_Game->ReleasePlayerInfo(first);
    EXPECT_FALSE(first->m_InUse);
    EXPECT_EQ(m_Game->GetSlotPlayer(2), first);
    EXPECT_EQ(GGame::playersLeftMulti.count(first->m_Name.GetText()), 1u);
    m_Game->SelectPlayerSlotAI(2);
    EXPECT_EQ(m_Game->GetSlotPlayer(2), &m_Game->m_SlotRecords[2]);
    EXPECT_EQ(first->m_Slot, -1);
}

TEST_F(PlayerSlots, MultiStateSetsTheSidesInANetworkGame)
{
    m_Game->ResetPlayerInfo();
    MPlayerInfo* human = Human(5, "h");
    m_Game->SetMultiState(7, false);
    EXPECT_EQ(m_Game->m_SlotRecords[0].m_Party, 0) << "not in a network game";
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_SERVER);
    m_Game->SetMultiState(7, false);
    for (int slot = 0; slot < 8; ++slot)
    {
        EXPECT_EQ(m_Game->m_SlotRecords[slot].m_Party, 1) << slot;
        EXPECT_EQ(m_Def.mPlayers[slot].party, 1) << slot;
    }
    EXPECT_EQ(human->m_Party, 1);
    m_Game->SetMultiState(2, false);
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(m_Game->m_SlotRecords[slot].m_Party, slot < 4 ? 0 : 1) << slot;
    EXPECT_EQ(human->m_Party, 1);
    EXPECT_EQ(m_Game->GetCurrentMultiState(), 2);
}

TEST_F(PlayerSlots, QuitEndsTheSessionForTheLastPlayerOfASide)
{
    struct Case { const char* what; int mode; bool secondOnParty0; bool view; bool expected; };
    const Case kCases[] = {
        {"single player", MMultiPlayer::NETWORK_NONE, false, true, false},
        {"server", MMultiPlayer::NETWORK_SERVER, true, false, true},
        {"client alone on its side", MMultiPlayer::NETWORK_CLIENT, false, true, true},
        {"client with a team mate", MMultiPlayer::NETWORK_CLIENT, true, true, false},
        {"client outside a battle", MMultiPlayer::NETWORK_CLIENT, false, false, false},
    };
    for (const Case& c : kCases)
    {
        // A mode change starts the session's records afresh.
        m_Game->m_MultiPlayer.SetNetworkMode(c.mode);
        m_Game->ResetPlayerInfo();
        NoComputers();
        Human(0, "a");
        Human(4, "b");
        m_Game->m_SlotRecords[1].m_AIEnabled = c.secondOnParty0;
        delete gvSpace;
        gvSpace = c.view ? new GVSpace() : nullptr;
        m_Game->SetMyPlayerSlotIndex(0);
        EXPECT_EQ(m_Game->LocalPlayerQuitWillEndSession(), c.expected) << c.what;
        int party0 = 0;
        int party1 = 0;
        m_Game->GetPartyCount(party0, party1);
        EXPECT_EQ(party0, c.secondOnParty0 ? 2 : 1) << c.what;
        EXPECT_EQ(party1, 1) << c.what;
    }
    // A party outside 0 and 1 is never the last of a side.
    MPlayerInfo* a = m_Game->GetSlotPlayer(0);
    a->m_Party = 2;
    EXPECT_FALSE(m_Game->PlayerQuitWillEndSession(a));
}

TEST_F(PlayerSlots, ComputerSkillFollowsIslandCapture)
{
    m_Game->ResetPlayerInfo();
    m_Game->m_SlotRecords[1].m_AISkillLevel = 2;
    m_Game->SetMultiState(1, false);
    m_Game->SetAISkillLevelPlayerInfo();
    EXPECT_EQ(m_Game->m_SlotRecords[0].m_AISkillLevel, 1);
    EXPECT_EQ(m_Game->m_SlotRecords[1].m_AISkillLevel, 2);
    m_Game->SetMultiState(5, false);
    m_Game->SetAISkillLevelPlayerInfo();
    EXPECT_EQ(m_Game->m_SlotRecords[0].m_AISkillLevel, 3);
    EXPECT_EQ(m_Game->m_SlotRecords[1].m_AISkillLevel, 2);
}

TEST_F(PlayerSlots, DroppedUnitsGoToTheRichestPlayerOfTheirSideFirst)
{
    SetState(S::GS_BATTLE);
    m_Game->ResetPlayerInfo();
    NoComputers();
    Human(0, "rich");
    Human(1, "poorer");
    // Slot 2 (party 0) is absent; its units change hands.
    static const float kBudgets[8] = {40.0f, 35.0f};
    GGame::s_PlayerResourceAvailable = [](int slot) { return kBudgets[slot]; };
    m_Game->m_GameScene = std::make_unique<SScene>();
    SlotUnit* big = Unit(2, 30.0f);
    SlotUnit* second = Unit(2, 20.0f);
    SlotUnit* third = Unit(2, 20.0f);
    SlotUnit* kept = Unit(0, 50.0f);
    SlotUnit* building = Unit(3, 0.0f, ET_COMMANDBUILDING);
    m_Game->ReassignOnPlayerDrop();
    const std::map<uint16_t, uint32_t> given = Given();
    EXPECT_EQ(given.at(big->mId), 0u);
    EXPECT_EQ(given.at(second->mId), 1u);
    EXPECT_EQ(given.at(third->mId), 1u);
    EXPECT_EQ(given.count(kept->mId), 0u);
    // The building of no value follows round robin from the first receiver.
    EXPECT_EQ(given.at(building->mId), 0u);
}

TEST_F(PlayerSlots, UnitsOfASideNobodyPlaysBecomeFreeForAnyone)
{
    SetState(S::GS_BATTLE);
    m_Game->ResetPlayerInfo();
    NoComputers();
    for (int slot = 0; slot < 4; ++slot)
        Human(slot, "p");
    SlotUnit* orphan = Unit(5, 10.0f);
    SlotUnit* worthless = Unit(6, 0.0f);
    m_Game->ReassignUnits(true);
    EXPECT_TRUE(Given().empty());
    EXPECT_NE(orphan->GetRoleAvailableFlags(SGameEntity::PLAYER_NONE), 0u);
    EXPECT_EQ(worthless->GetRoleAvailableFlags(SGameEntity::PLAYER_NONE), 0u) << "valued units only";
    // Slot 31 never names a record.
    Unit(31, 10.0f);
    m_Game->ReassignUnits(false);
    EXPECT_TRUE(Given().empty());
}

TEST_F(PlayerSlots, GeneratingInANetworkBattleHandsAbsentPlayersUnitsOn)
{
    SetState(S::GS_BATTLE);
    m_Game->ResetPlayerInfo();
    NoComputers();
    for (int slot = 0; slot < 4; ++slot)
        Human(slot, "p");
    SlotUnit* orphan = Unit(5, 0.0f);
    // Nothing to generate from: nothing is made, and single play reassigns nothing.
    EXPECT_EQ(m_Game->GenerateAndReassign("Destroyer", "d1", Orn::cVector3(), 0.0f), nullptr);
    EXPECT_EQ(orphan->GetRoleAvailableFlags(SGameEntity::PLAYER_NONE), 0u);
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_SERVER);
    EXPECT_EQ(m_Game->GenerateAndReassign("Destroyer", "d2", nullptr), nullptr);
    EXPECT_NE(orphan->GetRoleAvailableFlags(SGameEntity::PLAYER_NONE), 0u) << "every unit, valued or not";
}

TEST_F(PlayerSlots, AnEmptySideEndsTheBattleAfterTheCountdown)
{
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_SERVER);
    m_Game->ResetPlayerInfo();
    NoComputers();
    m_Game->SetMultiState(0, false);
    Human(0, "alone");
    SetState(S::GS_BATTLE);
    GGame::s_FinishHim = false;
    TvExtrapolated::CalcTimeSum = 10.0f;
    m_Game->CheckMultiEnd();
    EXPECT_TRUE(m_Game->m_MultiEndReached);
    EXPECT_EQ(m_Game->m_TitleOverride, nullptr) << "the title shows from the next check";
    TvExtrapolated::CalcTimeSum = 17.9f;
    m_Game->CheckMultiEnd();
    EXPECT_STREQ(m_Game->m_TitleOverride, "ingame.multi_notenoughplayer");
    EXPECT_FALSE(m_Game->m_SceneScored);
    // A player joining the empty side stops the countdown.
    MPlayerInfo* late = Human(4, "late");
    m_Game->CheckMultiEnd();
    EXPECT_FALSE(GGame::s_FinishHim);
    EXPECT_EQ(m_Game->m_TitleOverride, nullptr);
    m_Game->ReleasePlayerInfo(late);
    m_Game->CheckMultiEnd();
    TvExtrapolated::CalcTimeSum = 30.0f;
    m_Game->CheckMultiEnd();
    EXPECT_TRUE(m_Game->m_SceneScored) << "the server ends the scene";
    EXPECT_FALSE(GGame::s_FinishHim);
    TvExtrapolated::CalcTimeSum = 0.0f;
}

TEST_F(PlayerSlots, CompetitiveNeedsTwoPlayersInAll)
{
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_CLIENT);
    m_Game->ResetPlayerInfo();
    NoComputers();
    m_Game->SetMultiState(7, false);
    Human(0, "a");
    MPlayerInfo* b = Human(1, "b");
    SetState(S::GS_BATTLE);
    GGame::s_FinishHim = false;
    m_Game->CheckMultiEnd();
    EXPECT_FALSE(GGame::s_FinishHim);
    m_Game->ReleasePlayerInfo(b);
    m_Game->CheckMultiEnd();
    EXPECT_TRUE(GGame::s_FinishHim);
    GGame::s_FinishHim = false;
}

TEST_F(PlayerSlots, ASideWhoseHumansAllVotedSurrendersOnce)
{
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_SERVER);
    m_Game->ResetPlayerInfo();
    m_Game->SetMultiState(0, false);
    GGame::surrenderRequested = false;
    Human(0, "stays");
    Human(4, "tired")->m_Surrender = true;
    Human(5, "tired too")->m_Surrender = true;
    SetState(S::GS_BATTLE);
    m_Game->CheckMultiEnd();
    EXPECT_EQ(m_Game->m_SurrenderParty, 1);
    EXPECT_TRUE(GGame::surrenderRequested);
    m_Game->m_SurrenderParty = -1;
    m_Game->CheckMultiEnd();
    EXPECT_EQ(m_Game->m_SurrenderParty, -1) << "once per battle";
    GGame::surrenderRequested = false;
}
