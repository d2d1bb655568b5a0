#include "SpawnFunctions.h"

#include "../ScriptFunctions/ScriptTestSupport.h"
#include "MissionTestSupport.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"

#include <cmath>
#include <string>

namespace missiontest
{
namespace
{

using Vec = Orn::cVector3;

const char* const kSpawnClasses = "VehicleClass = { [3] = { Type = 'Destroyer', Name = 'Boat', Length = 50 },"
                                  " [4] = { Type = 'Fighter', Name = 'Plane' } }";

// What generation was asked for: the name given and whether a position came with it.
struct Generated
{
    std::string newName;
    bool atPosition = false;
    Vec position;
    float yaw = 0.0f;
};

class SpawnScriptTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        s_Script = this;
        StartHost(nullptr);
        TvExtrapolated::CalcTimeSum = 0.0f;
        SpawnManager::nextRequestID = 1;
        SpawnManager::s_Services = SpawnManager::Services();
        SpawnManager::Services& s = SpawnManager::s_Services;
        s.HiddenObject = [](const char* name, int& party, Orn::tString<char>& generator) {
            party = 0;
            generator = "ShipGen";
            return std::string(name) == "obj";
        };
        s.GenerateHidden = [](const char*, const char* newName, const Vec* position, float yaw) -> SEntity* {
            Generated g;
            g.newName = newName != nullptr ? newName : "(kept)";
            g.atPosition = position != nullptr;
            g.position = position != nullptr ? *position : Vec();
            g.yaw = yaw;
            s_Script->generated.push_back(g);
            auto* v = new TestVehicle();
            v->SetHierarchy(nullptr, &s_Script->scene, Orn::cMatrix4x4::Identity());
            s_Script->made.push_back(v);
            return v;
        };
        s.ZeroTimeCycle = [] {};
        s.StartCommands = [] { ++s_Script->startCommands; };
        s.GroundHeight = [](const Vec&, float& h) {
            h = 0.0f;
            return s_Script->land;
        };
        manager = std::make_unique<SpawnManager>();
    }
    void TearDown() override
    {
        manager.reset();
        for (TestVehicle* v : made)
            delete v;
        SpawnManager::s_Services = SpawnManager::Services();
        scripttest::ScriptFixture::TearDown();
        MNetEntity::ResetStatics();
        s_Script = nullptr;
    }
    const SpawnRequest* Last() const
    {
        return manager->GetRequests().empty() ? nullptr : manager->GetRequests().back();
    }

    static inline SpawnScriptTest* s_Script = nullptr;
    std::unique_ptr<SpawnManager> manager;
    std::vector<Generated> generated;
    std::vector<TestVehicle*> made;
    int startCommands = 0;
    bool land = false;
};

TEST_F(SpawnScriptTest, BadArgumentsFailOrDefaultNeverCrash)
{
    ClassRegistry registry(kSpawnClasses);
    ASSERT_TRUE(registry.ok);
    const std::string area = "area = { refPos = { x = 0, y = 0, z = 0 }, angleRange = { 0, 1 } }";
    struct Case { std::string call; const char* error; };
    const Case kCases[] = {
        {"SpawnNew()", "SpawnNew failed:"},
        {"SpawnNew(nil)", "SpawnNew failed:"},
        {"SpawnNew(5)", "SpawnNew failed:"},
        {"SpawnNew({ groupMembers = { { Type = 3 } } })", "SpawnNew failed: area"},
        {"SpawnNew({ area = 5, groupMembers = { { Type = 3 } } })", "SpawnNew failed: area"},
        {"SpawnNew({ area = { refPos = { x = 0/0, y = 0, z = 0 }, angleRange = { 0, 1 } }, groupMembers = { { Type = 3 } } })",
         "SpawnNew failed: area.refPos"},
        {"SpawnNew({ area = { refPos = 7, angleRange = { 0, 1 } }, groupMembers = { { Type = 3 } } })",
         "SpawnNew failed: area.refPos"},
        {"SpawnNew({ area = { refPos = { x = 0, y = 0, z = 0 } }, groupMembers = { { Type = 3 } } })",
         "SpawnNew failed: area.angleRange"},
        {"SpawnNew({ " + area + ", groupMembers = {} })", "SpawnNew failed: groupMembers is empty"},
        {"SpawnNew({ " + area + ", groupMembers = 4 })", "SpawnNew failed: groupMembers"},
        {"SpawnNew({ " + area + ", groupMembers = { 5 } })", "SpawnNew failed: a group member is not a table"},
        {"SpawnNew({ " + area + ", groupMembers = { { Name = 'x' } } })", "SpawnNew failed: a group member has no class"},
        {"SpawnNew({ " + area + ", groupMembers = { { Type = 99 } } })", "SpawnNew failed: a group member has no class"},
        {"SpawnNew({ " + area + ", excludeRadiusOverride = 3, groupMembers = { { Type = 3 } } })",
         "SpawnNew failed: excludeRadiusOverride"},
        // Numbers of the wrong kind keep their defaults.
        {"SpawnNew({ party = 'x', player = {}, id = 5, " + area + ", groupMembers = { { Type = 3 } } })", nullptr},
        {"SpawnNewIDIsRequested()", "SpawnNewIDIsRequested failed:"},
        {"SpawnNewIDIsRequested({})", "SpawnNewIDIsRequested failed:"},
        {"SpawnNewIDRemove(nil)", "SpawnNewIDRemove failed:"},
        {"SpawnNewIDRemove(5)", nullptr},
        {"Spawn()", "Spawn failed:"},
        {"Spawn('obj', 0, 5, 0, 100, 0, 0, 90)", "Spawn failed:"},
        {"Spawn('none', 0, { x = 0, y = 0, z = 0 }, 0, 100, 0, 0, 90)", "Spawn failed: no hidden object"},
        {"Spawn('obj', 0, { x = 0, y = 0, z = 0 }, 0/0, 100, 0, 0, 90)", "Spawn failed:"},
        {"Spawn('obj', 1, { x = 0, y = 0, z = 0 }, 0, 100, 0, 0, 90)", "Spawn failed: mode 1"},
        {"Spawn('obj', 0, { x = 0, y = 0, z = 0 }, {}, 100, 0, 0, 90)", nullptr},
        {"GenerateObject()", "GenerateObject failed:"},
        {"GenerateObject(nil)", "GenerateObject failed:"},
        {"GenerateObject('obj', 'n', 5)", "GenerateObject failed:"},
        {"SpawnLight()", "SpawnLight failed:"},
        {"SpawnLight('obj', 5)", "SpawnLight failed:"},
        {"SpawnLight('obj', { x = 0/0, y = 0, z = 0 })", "SpawnLight failed:"},
    };
    for (const Case& c : kCases)
    {
        const std::string error = Run(c.call);
        if (c.error == nullptr)
            EXPECT_EQ(error, "") << c.call;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.call << " -> " << error;
    }
    // Only the call with defaults queued a request, with party 0 and no player.
    ASSERT_EQ(manager->GetRequests().size(), 1u);
    EXPECT_EQ(Last()->party, 0);
    EXPECT_EQ(Last()->playerIndex, -1);
    // A number where a text is asked keeps the default too.
    EXPECT_STREQ(Last()->spawnId.GetText(), "");
}

TEST_F(SpawnScriptTest, SpawnNewQueuesTheGroup)
{
    ClassRegistry registry(kSpawnClasses);
    ASSERT_TRUE(registry.ok);
    land = true;
    ASSERT_EQ(Run("SpawnNew({ party = 1, player = 2, callback = 'Done', id = 'Wave',"
                  " area = { refPos = { x = 100, y = 0, z = 0 }, angleRange = { -1, 1 } },"
                  " groupMembers = { { Type = 3, Name = 'lead', CamoColor = 5 }, { Type = 4 } } })"),
              "");
    ASSERT_EQ(Run("SpawnNew({ area = { refPos = { x = 0, y = 0, z = 0 }, angleRange = { 0, 0 }, distRange = { 5, 300 } },"
                  " groupMembers = { { Type = 3 } } })"),
              "");
    ASSERT_EQ(manager->GetRequests().size(), 2u);
    const SpawnRequest* first = manager->GetRequests().front();
    EXPECT_EQ(first->distMin, 200.0f);
    EXPECT_EQ(first->distMax, 2500.0f);
    EXPECT_EQ(first->party, 1);
    EXPECT_EQ(first->playerIndex, 2);
    EXPECT_STREQ(first->callbackName.GetText(), "Done");
    ASSERT_EQ(first->members.size(), 2u);
    for (const SpawnRequestMemberData& m : first->members)
    {
        const CPropValue* camo = m.props->finditem("CamoColor");
        ASSERT_NE(camo, nullptr);
        EXPECT_EQ(camo->GetInt(), 1);
    }
    EXPECT_EQ(first->referencePosition.World().GetTranslation().x, 100.0f);
    EXPECT_EQ(Last()->distMin, 10.0f);
    EXPECT_EQ(Last()->distMax, 300.0f);
    EXPECT_EQ(Eval("SpawnNewIDIsRequested('WAVE')"), "true");
    EXPECT_EQ(Eval("SpawnNewIDIsRequested('')"), "true");
    ASSERT_EQ(Run("SpawnNewIDRemove('wave')"), "");
    EXPECT_EQ(Eval("SpawnNewIDIsRequested('Wave')"), "false");
    EXPECT_EQ(manager->GetRequests().size(), 1u);
}

TEST_F(SpawnScriptTest, SpawnArgumentTails)
{
    // A free sea: a place on the segment, and the object turned to face the reference.
    generated.clear();
    ASSERT_EQ(Run("Spawn('obj', 0, { x = 0, y = 0, z = 0 }, 100, 500, 3, 0, 0)"), "");
    ASSERT_EQ(generated.size(), 1u);
    const Vec at = made.back()->WPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, 100.0f, 1e-3f);
    // Land everywhere: only forced placement finds a place.
    land = true;
    struct Case { const char* tail; bool generates; const char* name; };
    const Case kCases[] = {
        {", true", true, "(kept)"},
        {", nil, true", true, "(kept)"},
        {", 'new', true", true, "new"},
        {", 'new'", false, ""},
        {", false", false, ""},
        {"", false, ""},
    };
    for (const Case& c : kCases)
    {
        generated.clear();
        const std::string call = std::string("r = Spawn('obj', 0, { x = 0, y = 0, z = 0 }, 100, 500, 0, -10, 10") + c.tail + ")";
        ASSERT_EQ(Run(call), "") << call;
        ASSERT_EQ(generated.size(), c.generates ? 1u : 0u) << call;
        if (c.generates)
            EXPECT_EQ(generated[0].newName, c.name) << call;
        else
            EXPECT_EQ(Eval("r"), "nil") << call;
    }
    EXPECT_GT(startCommands, 0);
}

TEST_F(SpawnScriptTest, GenerateObjectForms)
{
    struct Case { const char* args; bool atPosition; float yaw; const char* name; };
    const Case kCases[] = {
        {"'obj'", false, 0.0f, "(kept)"},
        {"'obj', 'new'", false, 0.0f, "new"},
        {"'obj', { x = 1, y = 2, z = 3 }", true, 10.0f, "(kept)"},
        {"'obj', 'new', { x = 1, y = 2, z = 3 }, 0", true, 0.0f, "new"},
        {"'obj', { x = 1, y = 2, z = 3 }, 2", true, 2.0f, "(kept)"},
    };
    for (const Case& c : kCases)
    {
        generated.clear();
        ASSERT_EQ(Run(std::string("GenerateObject(") + c.args + ")"), "") << c.args;
        ASSERT_EQ(generated.size(), 1u);
        EXPECT_EQ(generated[0].atPosition, c.atPosition) << c.args;
        EXPECT_EQ(generated[0].newName, c.name) << c.args;
        if (c.atPosition)
        {
            EXPECT_EQ(generated[0].yaw, c.yaw) << c.args;
            EXPECT_EQ(generated[0].position.z, 3.0f);
        }
    }
}

TEST_F(SpawnScriptTest, SpawnLightMatrix)
{
    ASSERT_EQ(Run("SpawnLight('obj', { x = 1, y = 2, z = 3 })"), "");
    ASSERT_EQ(made.size(), 1u);
    Orn::cMatrix4x4 expected = Orn::cMatrix4x4::Identity();
    expected.SetRow(3, Vec(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(made[0]->mLocal == expected);
    // Turned about y by pi/2: the x axis row becomes (0, 0, 1).
    ASSERT_EQ(Run("SpawnLight('obj', { x = 0, y = 0, z = 0 }, { x = 0, y = 1.5707964, z = 0 }, 'lamp')"), "");
    EXPECT_NEAR(made[1]->mLocal.m[0][2], 1.0f, 1e-6f);
    EXPECT_EQ(generated[1].newName, "lamp");
}

TEST_F(SpawnScriptTest, SpawnMessageLayoutAndForgeries)
{
    ClassRegistry registry(kSpawnClasses);
    ASSERT_TRUE(registry.ok);
    ASSERT_NE(MVehicleClass::Get(3, false), nullptr);
    ASSERT_NE(MVehicleClass::Get(4, false), nullptr);
    SpawnManager::MSpawnMsg msg;
    msg.playerIndex = 3;
    msg.spawnPoint = 0x1ABC;
    msg.skill = -2;
    msg.hasTarget = true;
    msg.target = 0xABC;
    msg.requestId = 0xBEEF;
    msg.classes = {5, 300};
    msg.equipment = {1, -1};
    msg.wingCounts = {3, 2};
    nettest::BitImage b;
    b.Put(66, 8).Put(3, 5).Put(0x1ABC, 13).Put(0xE, 4).Put(1, 1).Put(0xABC, 12).Put(0xBEEF, 16);
    b.Put(2, 4).Put(5, 10).Put(300, 10).Put(2, 4).Put(1, 4).Put(0xF, 4).Put(2, 4).Put(3, 4).Put(2, 4);
    EXPECT_EQ(MessageBits(msg), b.Text());
    OutputBuffer out(256);
    msg.Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    SpawnManager::MSpawnMsg back;
    back.Receive(in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(back.classes, msg.classes);
    EXPECT_EQ(back.equipment, msg.equipment);
    EXPECT_EQ(back.skill, -2);
    EXPECT_EQ(back.requestId, 0xBEEFu);
    // Truncated: refused.
    InputBuffer cut(out.GetData(), out.GetBytesUsed() - 2);
    SpawnManager::MSpawnMsg partial;
    partial.Receive(cut);
    EXPECT_TRUE(cut.HasError());

    auto* point = new nettest::TestEntity(0, ET_SPAWNPOINT);
    auto* other = new nettest::TestEntity(0, ET_NETENTITY);
    struct Case { const char* what; int sender; void (*change)(SpawnManager::MSpawnMsg&, uint16_t other); bool ok; };
    const Case kCases[] = {
        {"well formed", 2, [](SpawnManager::MSpawnMsg&, uint16_t) {}, true},
        {"another slot", 1, [](SpawnManager::MSpawnMsg&, uint16_t) {}, false},
        {"no spawn point", 2, [](SpawnManager::MSpawnMsg& m, uint16_t) { m.spawnPoint = 4000; }, false},
        {"not a spawn point", 2, [](SpawnManager::MSpawnMsg& m, uint16_t o) { m.spawnPoint = o; }, false},
        {"class 0", 2, [](SpawnManager::MSpawnMsg& m, uint16_t) { m.classes[0] = 0; }, false},
        {"class 512", 2, [](SpawnManager::MSpawnMsg& m, uint16_t) { m.classes[0] = 512; }, false},
        {"class not buildable", 2, [](SpawnManager::MSpawnMsg& m, uint16_t) { m.classes[0] = 9; }, false},
        {"short list", 2, [](SpawnManager::MSpawnMsg& m, uint16_t) { m.wingCounts.pop_back(); }, false},
        {"no wings", 2, [](SpawnManager::MSpawnMsg& m, uint16_t) { m.wingCounts[1] = 0; }, false},
        {"no classes", 2, [](SpawnManager::MSpawnMsg& m, uint16_t) {
             m.classes.clear();
             m.equipment.clear();
             m.wingCounts.clear();
         }, false},
    };
    for (const Case& c : kCases)
    {
        SpawnManager::MSpawnMsg m;
        m.playerIndex = 2;
        m.spawnPoint = point->mId;
        m.classes = {3, 4};
        m.equipment = {0, 1};
        m.wingCounts = {1, 3};
        c.change(m, other->mId);
        EXPECT_EQ(m.IsAcceptableFrom(c.sender), c.ok) << c.what;
        // A dropped one queues nothing; an accepted one is carried out.
        const size_t before = manager->GetRequests().size();
        SpawnManager::ReceiveSpawnMsg(m, true, c.sender);
        EXPECT_EQ(manager->GetRequests().size(), before + (c.ok ? 1u : 0u)) << c.what;
    }
    manager.reset();
    delete point;
    delete other;
}

} // namespace
} // namespace missiontest
