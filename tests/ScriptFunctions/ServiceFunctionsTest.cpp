// Music, unit type preparation and replacement, the safe-zone screen, and kamikaze planes by
// their dummy object.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "../Mission/MissionTestSupport.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MVehicleClass.h"
#include "TvLuaInterfaceAccess.h"

#include "3D/c3dNode.h"

#include <cstring>
#include <memory>

#include <map>
#include <string>
#include <vector>

namespace
{

class ServiceDouble : public TvLuaInterfaceAccess
{
public:
    bool SetMusicLevel(int level) override
    {
        calls.push_back("level " + std::to_string(level));
        return true;
    }
    bool SuspendMusic(bool suspend) override
    {
        calls.push_back(suspend ? "suspend" : "resume");
        return true;
    }
    bool ReplacedClass(int id, int& replaced) override
    {
        auto it = replacedBy.find(id);
        replaced = it != replacedBy.end() ? it->second : id;
        return true;
    }
    bool ShowScreen(const char* name) override
    {
        calls.push_back(std::string("show ") + name);
        return true;
    }
    bool SetRainFraction(float fraction) override
    {
        rain.push_back(fraction);
        return true;
    }
    bool GameSceneNodes(std::vector<Orn::c3dNode*>& topLevel) override
    {
        topLevel = roots;
        return true;
    }
    bool SetCloudAlpha(Orn::c3dNode* node, float alpha) override
    {
        if (std::strncmp(node->GetName().c_str(), "cloud", 5) != 0)
            return false;
        calls.push_back(std::string(node->GetName().c_str()) + " " + std::to_string(alpha).substr(0, 4));
        return true;
    }
    bool SetObjectivesActive(bool open) override
    {
        calls.push_back(open ? "open" : "close");
        return true;
    }
    bool SetObjectivesLocked(bool locked) override
    {
        calls.push_back(locked ? "lock" : "unlock");
        return true;
    }
    bool RefreshClientObjectives() override
    {
        calls.push_back("refresh");
        return true;
    }
    bool GameCycle() override
    {
        calls.push_back("cycle");
        return true;
    }
    bool UnloadLibs() override
    {
        calls.push_back("unload");
        return true;
    }
    bool SetLocalParty(int party) override
    {
        calls.push_back("party " + std::to_string(party));
        return true;
    }
    std::vector<std::string> calls;
    std::map<int, int> replacedBy;
    std::vector<float> rain;
    std::vector<Orn::c3dNode*> roots;
};

int g_ServiceLocalParty = 0;

class ServiceFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        MVehicleClass::ResetRegistry();
        SetTvLuaInterfaceAccess(&services);
        StartHost(nullptr);
    }
    void TearDown() override
    {
        MVehicleClass::ResetRegistry();
        SetTvLuaInterfaceAccess(nullptr);
        ScriptFixture::TearDown();
    }
    ServiceDouble services;
};

} // namespace

TEST_F(ServiceFunctionsTest, MusicLevelsOutsideTheSetAreRefused)
{
    scripttest::ScriptLogCapture log;
    ASSERT_EQ(Run("Music_Control_SetLevel(0) Music_Control_SetLevel(8) Music_Control_SetLevel(9)"
                  " Music_Control_SetLevel(-1) Music_Control_Suspend(1) Music_Control_Suspend()"
                  " ShowSafeZone()"),
              "");
    const std::vector<std::string> expected = {"level 0", "level 8", "suspend", "resume", "show SafeZoneGui"};
    EXPECT_EQ(services.calls, expected);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.lines[0], "Music_Control_SetLevel failed: music level 9 is outside 0-8");
}

TEST_F(ServiceFunctionsTest, PrepareClassMarksThePartyOfTheRace)
{
    MVehicleClass::SetLocalPartyQuery([] { return g_ServiceLocalParty; });
    ASSERT_EQ(Run("VehicleClass = {[7] = {Race = 4}, [8] = {Race = 2}, [9] = {Race = 1.5}, [10] = {Race = 1}}"
                  " PrepareClass(7, 8, 9, 10)"),
              "");
    struct Case { int id; bool enemyOfParty0; bool enemyOfParty1; };
    const Case cases[] = {{7, true, false}, {8, false, true}, {9, true, true}, {10, true, false}};
    for (const Case& c : cases)
    {
        g_ServiceLocalParty = 0;
        EXPECT_EQ(MVehicleClass::IsEnemyParty(c.id), c.enemyOfParty0) << c.id;
        g_ServiceLocalParty = 1;
        EXPECT_EQ(MVehicleClass::IsEnemyParty(c.id), c.enemyOfParty1) << c.id;
    }
    MVehicleClass::SetLocalPartyQuery(nullptr);
    scripttest::ScriptLogCapture log;
    ASSERT_EQ(Run("PrepareClass(2048)"), "");
    EXPECT_NE(log.Last().find("PrepareClass failed: class id 2048 is outside 0-2047"), std::string::npos) << log.Last();
}

TEST_F(ServiceFunctionsTest, ClassChangedAnswersForTheTypePutInPlaceOfAnother)
{
    services.replacedBy[12] = 11;  // type 12 stands in for type 11
    struct Case { const char* id; const char* expected; };
    const Case cases[] = {{"12", "true"}, {"11", "false"}, {"0", "false"}, {"-1", "nil"}, {"5000", "nil"}};
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("(IsClassChanged(") + c.id + "))"), c.expected) << c.id;
    SetTvLuaInterfaceAccess(nullptr);
    scripttest::ScriptLogCapture log;
    EXPECT_EQ(Eval("(IsClassChanged(12))"), "nil");
    EXPECT_EQ(log.Last(), "IsClassChanged failed: not available");
}

TEST_F(ServiceFunctionsTest, KamikazeByDummyTakesTheOldestMatch)
{
    auto kamikaze = [&](int dummy) {
        auto* k = Place(new missiontest::TestVehicle(nullptr, ET_KAMIKAZEPLANE));
        k->m_DummyObjectId = dummy;
        scene.TypeList(ET_KAMIKAZEPLANE).AddTail(k);
        return k;
    };
    MVehicle* first = kamikaze(-1);
    MVehicle* second = kamikaze(4);
    MVehicle* third = kamikaze(4);
    EXPECT_EQ(Eval("GetKamikazeByDummy(-1).ID"), std::to_string(first->mId));
    EXPECT_EQ(Eval("GetKamikazeByDummy(4).ID"), std::to_string(second->mId));
    EXPECT_EQ(Eval("(GetKamikazeByDummy(5))"), "nil");
    scene.TypeList(ET_KAMIKAZEPLANE).Remove(first);
    scene.TypeList(ET_KAMIKAZEPLANE).Remove(second);
    scene.TypeList(ET_KAMIKAZEPLANE).Remove(third);
}

TEST_F(ServiceFunctionsTest, RainFractionIsThePercentUnclamped)
{
    scripttest::ScriptLogCapture log;
    ASSERT_EQ(Run("SetRainDropNumPercent(50) SetRainDropNumPercent(0) SetRainDropNumPercent(150)"
                  " SetRainDropNumPercent(0/0)"),
              "");
    EXPECT_EQ(services.rain, (std::vector<float>{0.5f, 0.0f, 1.5f}));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ServiceFunctionsTest, OldCloudAlphaReachesCloudsAtAnyDepth)
{
    auto node = [](const char* name, Orn::c3dNode* parent) {
        auto* n = new Orn::c3dNode(Orn::tString<char>(name));
        if (parent != nullptr)
        {
            n->SetParent(parent);
            n->Release();
        }
        return n;
    };
    Orn::c3dNode* sky = node("cloud top", nullptr);
    Orn::c3dNode* land = node("land", nullptr);
    Orn::c3dNode* deep = node("d1", land);
    for (const char* name : {"d2", "d3"})
        deep = node(name, deep);
    node("cloud deep", deep);  // four levels below "land"
    node("rock", deep);
    services.roots = {sky, land};
    ASSERT_EQ(Run("SetOldCloudAlpha(0.25)"), "");
    EXPECT_EQ(services.calls, (std::vector<std::string>{"cloud top 0.25", "cloud deep 0.25"}));
    sky->Kill();
    land->Kill();
}

TEST_F(ServiceFunctionsTest, ObjectivesPanelLockAndClientRefresh)
{
    ASSERT_EQ(Run("EnableObjectivesToggle() EnableObjectivesToggle(true) ActivateObjectives(1) ActivateObjectives()"
                  " Objectives_ClientRefresh()"),
              "");
    // Without a game there is no server to refresh clients from.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"lock", "unlock", "open", "close"}));
    auto game = std::make_unique<GGame>("cachedload");
    struct Case { int mode; bool skirmish; bool refreshed; };
    const Case cases[] = {{MMultiPlayer::NETWORK_SERVER, false, true},
                          {MMultiPlayer::NETWORK_SERVER, true, false},
                          {MMultiPlayer::NETWORK_NONE, false, false}};
    for (const Case& c : cases)
    {
        services.calls.clear();
        game->m_MultiPlayer.m_NetworkMode = c.mode;
        game->m_MultiPlayer.m_Skirmish = c.skirmish;
        ASSERT_EQ(Run("Objectives_ClientRefresh()"), "");
        EXPECT_EQ(services.calls.size(), c.refreshed ? 1u : 0u) << c.mode << " " << c.skirmish;
    }
    game->m_MultiPlayer.m_NetworkMode = MMultiPlayer::NETWORK_NONE;
}

TEST_F(ServiceFunctionsTest, ClassEnumerationLoadsEachTypeInIdOrderButNotLandUnits)
{
    ASSERT_EQ(Run("VehicleClass = {[30] = {Type = 'Destroyer'}, [4] = {Type = 'landfort'}, [12] = {}, [-1] = {},"
                  " x = {Type = 'Destroyer'}}"
                  " class_enumeration()"),
              "");
    // Classes that give no plane are loaded once, with party 0.
    const std::vector<std::string> expected = {"cycle", "unload",                      // the start
                                               "cycle",                                // 4, a land fort
                                               "party 0", "cycle", "unload",           // 12
                                               "party 0", "cycle", "unload", "cycle"}; // 30, the end
    EXPECT_EQ(services.calls, expected);
    services.calls.clear();
    ASSERT_EQ(Run("class_enumeration(12)"), "");
    EXPECT_EQ(services.calls, (std::vector<std::string>{"cycle", "unload", "cycle", "unload", "cycle"}));
    services.calls.clear();
    scripttest::ScriptLogCapture log;
    ASSERT_EQ(Run("class_enumeration(4096)"), "");
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(log.Last(), "class_enumeration failed: class id 4096 is outside 0-2047");
}
