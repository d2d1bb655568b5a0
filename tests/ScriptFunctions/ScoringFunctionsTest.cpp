// The scoring script functions over the game's scoring, with and without network.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "GGame.h"
#include "MPlayerInfo.h"
#include "MPlayerProfile.h"
#include "PlayerScore.h"
#include "Scoring.h"
#include "TvExtrapolated.h"

#include <memory>
#include <string>

namespace
{

class ScoringFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        game->SetMyPlayerSlotIndex(0);
        StartHost(nullptr);
        savedTime = TvExtrapolated::CalcTimeSum;
    }
    void TearDown() override
    {
        TvExtrapolated::CalcTimeSum = savedTime;
        game.reset();
        ScriptFixture::TearDown();
    }
    Scoring& Score() { return *game->m_Scoring; }
    void Network(int mode) { game->m_MultiPlayer.SetNetworkMode(mode); }

    // Runs a call that must be refused quietly: no error raised, one failure logged.
    std::string Refused(const std::string& call)
    {
        const size_t before = capture.size();
        const std::string error = Run(call);
        if (!error.empty())
            return "raised: " + error;
        return capture.size() == before + 1 ? capture.Last() : "nothing logged";
    }

    std::unique_ptr<GGame> game;
    float savedTime = 0.0f;
    scripttest::ScriptLogCapture capture;
};

} // namespace

TEST_F(ScoringFunctionsTest, ThePlayerArgumentChoosesTheSlot)
{
    struct Case
    {
        int network;
        const char* call;
        int slot;           // the slot that must hold the entry
        const char* name;
        int value;
    };
    const Case kCases[] = {
        // Without network the own slot (3), the arguments from the first.
        {MMultiPlayer::NETWORK_NONE, "Scoring_SetShipScore('s', 5)", 3, "s", 5},
        {MMultiPlayer::NETWORK_NONE, "Scoring_SetShipScore(6, 's', 5)", 3, "s", 5},
        {MMultiPlayer::NETWORK_NONE, "Scoring_AddPlaneScore('p', 2, 7, 8)", 3, "p", 2},
        // The mission kind has no three-argument form: 6 is the name, 's' reads 0.
        {MMultiPlayer::NETWORK_NONE, "Scoring_SetMissionScore(6, 's', 5)", 3, "6", 0},
        {MMultiPlayer::NETWORK_SERVER, "Scoring_SetShipScore(2, 's', 5)", 2, "s", 5},
        {MMultiPlayer::NETWORK_CLIENT, "Scoring_AddCommandScore(5, 'c', 4)", 5, "c", 4},
        {MMultiPlayer::NETWORK_SERVER, "Scoring_SetMissionScore(1, 'm', 8)", 1, "m", 8},
    };
    for (const Case& c : kCases)
    {
        Score().Clear();
        game->SetMyPlayerSlotIndex(3);
        Network(c.network);
        ASSERT_EQ(Run(c.call), "") << c.call;
        for (int slot = 0; slot < Scoring::kSlotCount; ++slot)
        {
            const PlayerSceneScore& r = *Score().Record(slot);
            const size_t entries = r.missionScoreMap.size() + r.shipScoreMap.size() + r.planeScoreMap.size() +
                                   r.commandScoreMap.size();
            EXPECT_EQ(entries, slot == c.slot ? 1u : 0u) << c.call << " slot " << slot;
        }
        const PlayerSceneScore& r = *Score().Record(c.slot);
        for (const auto* map : {&r.missionScoreMap, &r.shipScoreMap, &r.planeScoreMap, &r.commandScoreMap})
            if (!map->empty())
            {
                EXPECT_EQ(map->begin()->first, c.name) << c.call;
                EXPECT_EQ(map->begin()->second, c.value) << c.call;
            }
    }
}

TEST_F(ScoringFunctionsTest, GettersAnswerWhatWasStoredAndCreateNothing)
{
    Network(MMultiPlayer::NETWORK_SERVER);
    ASSERT_EQ(Run("Scoring_SetCommandScore(2, 'Hold', 9)"), "");
    EXPECT_EQ(Eval("Scoring_GetCommandScore(2, 'HOLD')"), "9");
    EXPECT_EQ(Eval("Scoring_GetCommandScore(0, 'Hold')"), "0");
    EXPECT_EQ(Eval("Scoring_GetActionScore(2, 'none')"), "0");
    EXPECT_TRUE(Score().Record(2)->actionScoreMap.empty());
    // A slot outside the table reads 0 and changes nothing.
    EXPECT_EQ(Eval("Scoring_GetCommandScore(9, 'Hold')"), "0");
    EXPECT_EQ(Run("Scoring_SetCommandScore(-1, 'Hold', 9)"), "");
    EXPECT_EQ(Run("Scoring_SetMissionCompleted(8)"), "");
    EXPECT_EQ(Eval("Scoring_GetTotalMissionScore(12)"), "0");

    Network(MMultiPlayer::NETWORK_NONE);
    ASSERT_EQ(Run("Scoring_SetMissionMedal('Star') Scoring_SetActionMedal('Cross', false)"), "");
    EXPECT_EQ(Score().Record(0)->missionMedals.at("star"), 1);
    EXPECT_EQ(Score().Record(0)->actionMedals.at("cross"), 0);
}

TEST_F(ScoringFunctionsTest, MissionCompletionStampsTheSimulationTime)
{
    TvExtrapolated::CalcTimeSum = 20.0f;
    ASSERT_EQ(Run("Scoring_SetMissionCompleted(false)"), "");
    EXPECT_EQ(Score().Record(0)->mission_completed, 0);
    TvExtrapolated::CalcTimeSum = 30.0f;
    ASSERT_EQ(Run("Scoring_SetMissionCompleted()"), "");
    EXPECT_EQ(Score().Record(0)->mission_completed, 1);
    EXPECT_EQ(Score().Record(0)->completion_time, 30.0f);
    TvExtrapolated::CalcTimeSum = 40.0f;
    ASSERT_EQ(Run("Scoring_SetMissionCompleted(true) Scoring_SetRanking(3)"), "");
    EXPECT_EQ(Score().Record(0)->completion_time, 30.0f);
    EXPECT_EQ(Score().Record(0)->ranking, 3);

    // Networked, a lone slot argument completes that slot.
    Network(MMultiPlayer::NETWORK_SERVER);
    ASSERT_EQ(Run("Scoring_SetMissionCompleted(4)"), "");
    EXPECT_EQ(Score().Record(4)->mission_completed, 1);
    EXPECT_EQ(Score().Record(4)->completion_time, 40.0f);
}

TEST_F(ScoringFunctionsTest, TheTotalShowsOnlyAfterARefreshWhichBuildsTheScoringTable)
{
    Score().SetScoreMultipliers({1.0f, 1.5f, 2.0f});
    Score().SetSceneSetup(1, false, 1);
    ASSERT_EQ(Run("Scoring_SetMissionScore('m', 3) Scoring_AddActionScore('a', 10) Scoring_AddActionScore('a', -3)"),
              "");
    EXPECT_EQ(Eval("Scoring_GetMissionScore('m')"), "4");
    EXPECT_EQ(Eval("Scoring_GetTotalMissionScore()"), "0");
    ASSERT_EQ(Run("Scoring_SetMissionCompleted() Scoring_ForceRefreshScoringTable()"), "");
    EXPECT_EQ(Eval("Scoring_GetTotalMissionScore()"), "11");
    EXPECT_EQ(Eval("scoring.total.total"), "11");
    EXPECT_EQ(Eval("scoring.total.action"), "7");
    EXPECT_EQ(Eval("scoring.ScoreMaps.mission.m"), "4");
    EXPECT_EQ(Eval("scoring.mission_completed"), "1");
    EXPECT_EQ(Eval("scoring.usedSlot"), "0");
    EXPECT_EQ(Eval("scoring.playerIndex"), "nil");

    Network(MMultiPlayer::NETWORK_CLIENT);
    ASSERT_EQ(Run("Scoring_ForceRefreshScoringTable(6)"), "");
    EXPECT_EQ(Eval("scoring.playerIndex"), "6");
    EXPECT_EQ(Eval("scoring.ScoreMaps.mission"), "nil");
}

TEST_F(ScoringFunctionsTest, ClearPlayerScoreTakesOnlyAWholeNumber)
{
    struct Case { const char* argument; bool clears; };
    const Case kCases[] = {{"2", true}, {"2.5", false}, {"'2'", false}, {"nil", false}, {"{}", false}, {"9", false}};
    for (const Case& c : kCases)
    {
        Score().SceneStarted();  // the cleared-score marks last until the next scene
        Score().SetScore(Scoring::Kind::Ship, 2, "s", 5);
        ASSERT_EQ(Run(std::string("ClearPlayerScore(") + c.argument + ")"), "") << c.argument;
        EXPECT_EQ(Score().Record(2)->shipScoreMap.empty(), c.clears) << c.argument;
        EXPECT_EQ(Score().IsScoreCleared(2), c.clears) << c.argument;
    }
}

TEST_F(ScoringFunctionsTest, ControlsReachTheScoringState)
{
    EXPECT_EQ(Eval("Scoring_RealPlayTimeRunning(true)"), "true");
    Score().Move(2.0f);
    EXPECT_EQ(Eval("Scoring_GetRealPlayTime()"), "2");
    EXPECT_EQ(Eval("Scoring_RealPlayTimeRunning()"), "false");
    ASSERT_EQ(Run("Scoring_SetFinalScoringFunctionName('FinalScore') Scoring_IgnorePlayersPartyLosses()"), "");
    EXPECT_EQ(Score().GetFinalScoringFunctionName(), "FinalScore");
    EXPECT_TRUE(Score().IgnoresPlayersPartyLosses());
    Score().SetScore(Scoring::Kind::Plane, 0, "p", 1);
    ASSERT_EQ(Run("Scoring_ClearAllMissionsScore()"), "");
    EXPECT_FALSE(Score().IgnoresPlayersPartyLosses());
    EXPECT_TRUE(Score().Record(0)->planeScoreMap.empty());
    EXPECT_EQ(Score().GetFinalScoringFunctionName(), "FinalScore");
}

TEST_F(ScoringFunctionsTest, BadArgumentsAreLoggedAndChangeNothing)
{
    Network(MMultiPlayer::NETWORK_SERVER);
    const char* const kCalls[] = {
        "Scoring_SetShipScore(0, {}, 5)",
        "Scoring_SetShipScore(0)",
        "Scoring_GetPlaneScore(0, nil)",
        "Scoring_SetShipScore(0/0, 's', 5)",
        "Scoring_SetShipScore(0, 's', 0/0)",
        "Scoring_SetActionMedal(0, function() end)",
        "Scoring_SetFinalScoringFunctionName({})",
    };
    for (const char* call : kCalls)
    {
        const std::string name = std::string(call).substr(0, std::string(call).find('('));
        const std::string logged = Refused(call);
        EXPECT_NE(logged.find(name + " failed: "), std::string::npos) << call << " -> " << logged;
    }
    for (int slot = 0; slot < Scoring::kSlotCount; ++slot)
    {
        EXPECT_TRUE(Score().Record(slot)->shipScoreMap.empty());
        EXPECT_TRUE(Score().Record(slot)->actionMedals.empty());
    }
    EXPECT_EQ(Score().GetFinalScoringFunctionName(), "");
}

TEST_F(ScoringFunctionsTest, WithoutAGameTheFunctionsAreNotAvailable)
{
    game.reset();
    for (const char* call : {"Scoring_GetShipScore('s')", "ClearPlayerScore(1)", "Scoring_GetRealPlayTime()"})
        EXPECT_NE(Refused(call).find("failed: not available"), std::string::npos) << call;
}

TEST_F(ScoringFunctionsTest, LossesAndShotDownPlanesAreReadFromTheRecords)
{
    PlayerSceneScore& local = *Score().Record(0);
    local.allied_losses["Fletcher"] = 3;
    local.japanese_losses["Zero"] = 2;
    EXPECT_EQ(Eval("Scoring_GetUnitTypeShotDown(true, 'FLETCHER')"), "3");
    EXPECT_EQ(Eval("Scoring_GetUnitTypeShotDown(false, 'Fletcher')"), "0");
    EXPECT_EQ(Eval("Scoring_GetUnitTypeShotDown(nil, 'zero')"), "2");
    EXPECT_EQ(local.japanese_losses.count("Fletcher"), 0u);

    // [relation][killer][victim]: only enemy planes (categories 7-12) count.
    PlayerSceneScore& three = *Score().Record(3);
    three.player_kills[1][10][7] = 2;   // enemy level bombers
    three.player_kills[1][3][12] = 1;   // an enemy kamikaze, killed by a battleship
    three.player_kills[1][10][1] = 4;   // an enemy destroyer
    three.player_kills[0][10][8] = 5;   // own planes
    three.player_kills[2][10][9] = 6;   // neutral planes
    three.player_kills[1][10][13] = 7;  // a submarine
    Score().Record(0)->player_kills[1][10][11] = 1;
    struct Case { const char* call; const char* count; };
    const Case kCases[] = {
        {"Scoring_GetPlayerShotDown(3)", "3"}, {"Scoring_GetPlayerShotDown(3, 1)", "1"},
        {"Scoring_GetPlayerShotDown(3.5)", "1"}, {"Scoring_GetPlayerShotDown('3')", "1"},
        {"Scoring_GetPlayerShotDown()", "1"}, {"Scoring_GetPlayerShotDown(9)", "0"},
        {"Scoring_GetPlayerShotDown(-1)", "0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Eval(c.call), c.count) << c.call;
}

TEST_F(ScoringFunctionsTest, PlayerTablesUseTheSlotAsTheirZeroBasedKey)
{
    struct Slot { int slot; bool computer; bool enabled; int party; const char* name; };
    const Slot kSlots[] = {{0, false, false, 0, "Ann"}, {2, true, true, 1, "Bot"}, {5, true, false, 1, "Off"}};
    for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
        game->m_SlotTable[slot] = nullptr;
    for (const Slot& s : kSlots)
    {
        MPlayerInfo& p = game->m_SlotRecords[s.slot];
        p.m_InUse = true;
        p.m_SlotDefault = s.computer;
        p.m_AIEnabled = s.enabled;
        p.m_Party = s.party;
        p.m_PlayerIndex = s.slot + 10;
        p.m_AISkillLevel = 2;
        p.m_Name = s.name;
        game->m_SlotTable[s.slot] = &p;
    }
    ASSERT_EQ(Run("players = Multi_GetPlayers() details = GetPlayerDetails()"), "");
    EXPECT_EQ(Eval("players[0]"), "0");
    EXPECT_EQ(Eval("players[2]"), "nil");
    EXPECT_EQ(Eval("players[5]"), "nil");
    EXPECT_EQ(Eval("#players"), "0");
    EXPECT_EQ(Eval("details[0].playerName .. details[0].playerslot .. tostring(details[0].ai)"), "Ann0false");
    EXPECT_EQ(Eval("details[2].ai"), "true");
    EXPECT_EQ(Eval("details[2].party + details[2].playerindex + details[2].ailevel"), "15");
    EXPECT_EQ(Eval("details[5]"), "nil");
    EXPECT_EQ(Eval("details[1]"), "nil");
}

TEST_F(ScoringFunctionsTest, AchievementCountsAreReplacedPerSlot)
{
    struct Case { const char* call; int slot; const char* name; int count; };
    const Case kCases[] = {
        {"SetAchievements('GA_One')", 0, "GA_One", 1},
        {"SetAchievements(3, 'GA_Two', 5)", 3, "GA_Two", 5},
        {"SetAchievements(3, 'ga_two', 2)", 3, "GA_Two", 2},
        {"SetAchievements('BU_X', 4)", 0, "BU_X", 4},
        // 3.5 is no slot: it is the name.
        {"SetAchievements(3.5, 7)", 0, "3.5", 7},
    };
    for (const Case& c : kCases)
    {
        ASSERT_EQ(Run(c.call), "") << c.call;
        const PlayerSceneScore::ScoreMap& map = Score().Record(c.slot)->achievements;
        ASSERT_EQ(map.count(c.name), 1u) << c.call;
        EXPECT_EQ(map.at(c.name), c.count) << c.call;
        EXPECT_EQ(map.find(c.name)->first, c.name) << c.call;
    }
    EXPECT_EQ(Run("SetAchievements(12, 'GA_Far', 1) SetAchievements(-2, 'GA_Far', 1)"), "");
    for (int slot = 0; slot < Scoring::kSlotCount; ++slot)
        EXPECT_EQ(Score().Record(slot)->achievements.count("GA_Far"), 0u);
    EXPECT_NE(Refused("SetAchievements(1, {})").find("SetAchievements failed: "), std::string::npos);
}

TEST_F(ScoringFunctionsTest, EndTextsLandInTheLocalRecordCutAt255)
{
    MPlayerInfo& own = game->m_SlotRecords[0];
    own.m_InUse = true;
    own.m_SlotDefault = false;
    own.m_NetworkPlayer = false;
    for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
        game->m_SlotTable[slot] = slot == 0 ? &own : nullptr;

    ASSERT_EQ(Run("Scoring_SetVictoryMessage('Midway held', 'Midway taken')"), "");
    EXPECT_EQ(Score().Record(0)->usnVictoryText, "Midway held");
    EXPECT_EQ(Score().Record(0)->ijnVictoryText, "Midway taken");
    ASSERT_EQ(Run("Scoring_SetConditionMessage(string.rep('x', 300))"), "");
    EXPECT_EQ(Score().Record(0)->endConditionText, std::string(255, 'x'));

    // A remote player's text is not stored on this machine.
    Network(MMultiPlayer::NETWORK_SERVER);
    MPlayerInfo& remote = game->m_SlotRecords[4];
    remote.m_InUse = true;
    remote.m_NetworkPlayer = true;
    game->m_SlotTable[4] = &remote;
    ASSERT_EQ(Run("Scoring_SetConditionMessage(4, 'lost')"), "");
    EXPECT_EQ(Score().Record(0)->endConditionText, std::string(255, 'x'));
    ASSERT_EQ(Run("Scoring_SetConditionMessage(0, 'won')"), "");
    EXPECT_EQ(Score().Record(0)->endConditionText, "won");
    EXPECT_NE(Refused("Scoring_SetVictoryMessage('a', {})").find("Scoring_SetVictoryMessage failed: "),
              std::string::npos);
}

TEST_F(ScoringFunctionsTest, UnlocksGoToTheProfileAndAnyNameOfAListUnlocks)
{
    MPlayerProfile& profile = *game->m_PlayerProfile;
    ASSERT_EQ(Run("Scoring_GrantUnlock('Yamato') Scoring_GrantUnlock('YAMATO')"), "");
    EXPECT_EQ(profile.m_NewUnlocks.size(), 1u);
    EXPECT_TRUE(profile.m_Unlocks.empty()) << "merged only by the debriefing";
    struct Case { const char* names; bool unlocked; };
    const Case kCases[] = {
        {"yamato", true}, {"Musashi", false}, {"Musashi,Yamato", true}, {"Musashi Nagato", false}, {"", false},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(Eval(std::string("Scoring_IsUnlocked('") + c.names + "')"), c.unlocked ? "true" : "false")
            << c.names;
    }
    EXPECT_NE(Refused("Scoring_GrantUnlock({})").find("Scoring_GrantUnlock failed: "), std::string::npos);
    EXPECT_NE(Refused("Scoring_IsUnlocked()").find("Scoring_IsUnlocked failed: "), std::string::npos);
}

TEST_F(ScoringFunctionsTest, ClearingAllMissionScoresKeepsTheBestAndOnlineTotals)
{
    PlayerScore& history = *game->m_PlayerProfile->GetScore();
    history.AddSceneScore(PlayerScore::Name("USN01"), PlayerSceneScore(), false, false);
    history.MultiScores[PlayerScore::Name("Midway")] = 300;
    Score().SetScore(Scoring::Kind::Ship, 0, "s", 5);
    ASSERT_EQ(Run("Scoring_ClearAllMissionsScore()"), "");
    EXPECT_TRUE(history.missionScores.empty());
    EXPECT_EQ(history.singleBestScores.size(), 1u);
    EXPECT_EQ(history.GetTotalMultiScore(), 300);
    EXPECT_EQ(Score().GetScore(Scoring::Kind::Ship, 0, "s"), 0);
}

TEST_F(ScoringFunctionsTest, BonusesAreRecordedOncePerIdWithTheirValueForm)
{
    MPlayerProfile& profile = *game->m_PlayerProfile;
    ASSERT_EQ(Run("Scoring_GrantBonus('Rescue', 'Crew saved', 'x2', 5) Scoring_GrantBonus('RESCUE', 'a', 'b', 9)"
                  " Scoring_GrantBonus('Ace', 'Five kills', '', '5')"),
              "");
    ASSERT_EQ(profile.m_MissionBonuses.size(), 2u);
    const auto& first = profile.m_MissionBonuses[0];
    EXPECT_STREQ(first.text.c_str(), "Crew saved");
    EXPECT_STREQ(first.secondText.c_str(), "x2");
    EXPECT_EQ(first.value, 5);
    EXPECT_STREQ(first.thirdText.c_str(), "");
    const auto& second = profile.m_MissionBonuses[1];
    EXPECT_STREQ(second.thirdText.c_str(), "5");
    EXPECT_EQ(second.value, 0);
    EXPECT_NE(Refused("Scoring_GrantBonus({}, 'a', 'b', 1)").find("Scoring_GrantBonus failed: "), std::string::npos);
}
