// The objective script functions: which slots a call serves, how its optional arguments are
// read and what it attaches to the objectives of each slot.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "../Mission/MissionTestSupport.h"

#include "GGame.h"
#include "MPlayerInfo.h"
#include "Objectives.h"

#include <memory>
#include <string>

namespace
{

class ObjectiveFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        game->ResetPlayerInfo();
        // Slots 0-3: humans of party 0, 0 and 1, a computer of party 0; the rest empty, party 2.
        const struct
        {
            bool inUse, computer;
            int party;
        } kSlots[] = {{true, false, 0}, {true, false, 0}, {true, false, 1}, {true, true, 0}};
        for (int slot = 0; slot < Objectives::kSlotCount; ++slot)
        {
            MPlayerInfo* p = game->GetSlotPlayer(slot);
            p->m_InUse = slot < 4 && kSlots[slot].inUse;
            p->m_AIEnabled = slot < 4 && kSlots[slot].computer;
            p->m_Party = slot < 4 ? kSlots[slot].party : 2;
        }
        game->m_MultiPlayer.SetMyPlayerIndex(0);
        savedServices = Objectives::s_Services;
        Objectives::s_Services = Objectives::Services();
        Objectives::s_Services.Session = []() -> MMultiPlayer* { return &Game->m_MultiPlayer; };
        ObjectiveSoundItem::s_CreateSound = [](const Orn::tString<char>&) { ++s_Played; };
        game->StartMissionServices();
        StartHost(nullptr);
    }
    void TearDown() override
    {
        game->EndMissionServices();
        game.reset();
        ObjectiveSoundItem::s_CreateSound = nullptr;
        Objectives::s_Services = savedServices;
        ScriptFixture::TearDown();
    }
    // The slots whose list holds an objective of that name, as digits ("013").
    static std::string SlotsWith(const char* name)
    {
        std::string out;
        for (int slot = 0; slot < Objectives::kSlotCount; ++slot)
            if (const MissionObjective* o = Find(slot, name))
            {
                (void)o;
                out += static_cast<char>('0' + slot);
            }
        return out;
    }
    static MissionObjective* Find(int slot, const char* name)
    {
        for (MissionObjective* o : Objectives::Get(slot)->GetObjectives())
            if (o->name == name)
                return o;
        return nullptr;
    }
    missiontest::TestVehicle* Vehicle() { return Place(new missiontest::TestVehicle()); }

    static int s_Played;
    Objectives::Services savedServices;
    std::unique_ptr<GGame> game;
    scripttest::ScriptLogCapture capture;
};

int ObjectiveFunctionsTest::s_Played = 0;

} // namespace

TEST_F(ObjectiveFunctionsTest, ThePartyAndSlotArgumentsChooseTheLists)
{
    struct Case
    {
        const char* call;
        const char* slots;
    };
    const Case kCases[] = {
        // Adding: the party's slots, or the named slot whoever holds it.
        {"Objectives_Add(0, nil, 'o', 'T.t', 'primary')", "013"},
        {"Objectives_Add(nil, 3, 'o', 'T.t', 'primary')", "3"},
        {"Objectives_Add(0, 5, 'o', 'T.t', 'primary')", "5"},
        {"Objectives_Add(1.5, nil, 'o', 'T.t', 'primary')", ""},
        {"Objectives_Add(nil, 9, 'o', 'T.t', 'primary')", ""},
        {"Objectives_Add('0', nil, 'o', 'T.t', 'primary')", ""},
    };
    for (const Case& c : kCases)
    {
        for (int slot = 0; slot < Objectives::kSlotCount; ++slot)
            Objectives::Get(slot)->ClearObjectives();
        ASSERT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ(SlotsWith("o"), c.slots) << c.call;
    }
}

TEST_F(ObjectiveFunctionsTest, ResultsGoToAHumansSlotOrFallBackToTheParty)
{
    struct Case
    {
        const char* call;
        const char* completed;  // slots whose "o" is completed
    };
    const Case kCases[] = {
        {"Objectives_Completed(0, 1, 'o')", "1"},
        // Slot 3 holds a computer, slot 5 nobody: the party's slots instead.
        {"Objectives_Completed(0, 3, 'o')", "013"},
        {"Objectives_Completed(0, 5, 'o')", "013"},
        {"Objectives_Completed(nil, 3, 'o')", ""},
        {"Objectives_Completed(1, nil, 'o')", "2"},
        {"Objectives_Completed(nil, 42, 'o')", ""},
    };
    for (const Case& c : kCases)
    {
        for (int slot = 0; slot < Objectives::kSlotCount; ++slot)
        {
            Objectives::Get(slot)->ClearObjectives();
            Objectives::Get(slot)->ObjectiveAdd("o", "T.t", MOT_PRIMARY, true);
        }
        ASSERT_EQ(Run(c.call), "") << c.call;
        std::string completed;
        for (int slot = 0; slot < Objectives::kSlotCount; ++slot)
            if (Find(slot, "o")->state == 1)
                completed += static_cast<char>('0' + slot);
        EXPECT_EQ(completed, c.completed) << c.call;
    }
    ASSERT_EQ(Run("Objectives_Failed(nil, 2, 'o')"), "");
    EXPECT_EQ(Find(2, "o")->state, 2u);
}

TEST_F(ObjectiveFunctionsTest, TheQuietFlagIsReadWhereTheTextLeavesIt)
{
    // The flag's place: argument 5 without a text, argument 6 with one (5 is then not read).
    // A quiet result plays no completed sound on the local player's machine.
    struct Case
    {
        const char* args;
        bool quiet;
    };
    const Case kCases[] = {
        {"nil, 0, 'o', 'T.done', 1, true", true},
        {"nil, 0, 'o', 'T.done', true", false},
        {"nil, 0, 'o', nil, true", true},
        {"nil, 0, 'o', nil, 1", false},
        {"nil, 0, 'o'", false},
    };
    ObjectiveSoundItem& items = TvGlobals::Instance().m_ObjectiveSounds;
    items.LoadSound(OBJECTIVE_SOUND_COMPLETED, "completed");
    for (const Case& c : kCases)
    {
        s_Played = 0;
        items.ResetClock();
        Objectives::Get(0)->ClearObjectives();
        Objectives::Get(0)->ObjectiveAdd("o", "T.t", MOT_PRIMARY, true);
        ASSERT_EQ(Run(std::string("Objectives_Completed(") + c.args + ")"), "") << c.args;
        EXPECT_EQ(Find(0, "o")->state, 1u) << c.args;
        EXPECT_EQ(s_Played, c.quiet ? 0 : 1) << c.args;
    }
}

TEST_F(ObjectiveFunctionsTest, AddReadsTypeQuietFlagAndUnits)
{
    // Type names ignore case; an unknown one is type 6. A boolean at argument 6 is the quiet
    // flag; anything else there is the first unit.
    ASSERT_EQ(Run("Objectives_Add(nil, 0, 'a', 'T.a', 'PRIMARY', true)"), "");
    ASSERT_EQ(Run("Objectives_Add(nil, 0, 'b', 'T.b', 'Secondary', {x = 1, y = 2, z = 3})"), "");
    ASSERT_EQ(Run("Objectives_Add(nil, 0, 'c', 'T.c', 'sideline')"), "");
    EXPECT_EQ(Find(0, "a")->type, MOT_PRIMARY);
    EXPECT_TRUE(Find(0, "a")->quiet);
    EXPECT_EQ(Find(0, "b")->type, MOT_SECONDARY);
    EXPECT_FALSE(Find(0, "b")->quiet);
    ASSERT_EQ(Find(0, "b")->positions.size(), 1u);
    EXPECT_EQ(Find(0, "b")->positions[0]->point.y, 2.0f);
    EXPECT_EQ(Find(0, "c")->type, MOT_UNKNOWN);
}

TEST_F(ObjectiveFunctionsTest, UnitArgumentsAttachEntitiesAndPositionsInOrder)
{
    missiontest::TestVehicle* first = Vehicle();
    missiontest::TestVehicle* second = Vehicle();
    ASSERT_EQ(Run("Objectives_Add(nil, 1, 'o', 'T.o', 'primary', false, " + Key(first) + ", {" + Key(second) +
                  ", {x = 4, y = 0, z = 5}})"),
              "");
    const MissionObjective* o = Find(1, "o");
    ASSERT_EQ(o->positions.size(), 3u);
    EXPECT_EQ(o->positions[0]->entity, first);
    EXPECT_EQ(o->positions[1]->entity, second);
    EXPECT_EQ(o->positions[2]->entity, nullptr);
    EXPECT_EQ(o->positions[2]->point.z, 5.0f);

    // Detaching by the same values; a slot of nobody falls back to the party (slot 1's 0).
    ASSERT_EQ(Run("Objectives_RemoveUnit(0, 6, 'o', " + Key(first) + ", {x = 4, y = 0, z = 5})"), "");
    ASSERT_EQ(o->positions.size(), 1u);
    EXPECT_EQ(o->positions[0]->entity, second);
    ASSERT_EQ(Run("Objectives_AddUnit(nil, 1, 'o', " + Key(first) + ")"), "");
    EXPECT_EQ(o->positions.size(), 2u);
    // An objective name no list holds changes nothing.
    ASSERT_EQ(Run("Objectives_AddUnit(nil, 1, 'none', " + Key(first) + ")"), "");
    EXPECT_EQ(o->positions.size(), 2u);
}

TEST_F(ObjectiveFunctionsTest, AMissingNameIsLoggedAndAddsNothing)
{
    EXPECT_EQ(Run("Objectives_Completed(0, nil)"), "");
    EXPECT_NE(capture.Last().find("Objectives_Completed failed:"), std::string::npos) << capture.Last();
    EXPECT_EQ(Run("Objectives_Add(0, nil, 'o', 'T.o')"), "");
    EXPECT_NE(capture.Last().find("Objectives_Add failed:"), std::string::npos) << capture.Last();
    EXPECT_EQ(capture.size(), 2u);
    EXPECT_EQ(SlotsWith("o"), "");
}
