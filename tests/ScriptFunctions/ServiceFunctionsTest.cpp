// Music, unit type preparation and replacement, the safe-zone screen, and kamikaze planes by
// their dummy object.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "../Mission/MissionTestSupport.h"

#include "MVehicleClass.h"
#include "TvLuaInterfaceAccess.h"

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
    std::vector<std::string> calls;
    std::map<int, int> replacedBy;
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
