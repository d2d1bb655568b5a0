#include "MissionTestSupport.h"

namespace missiontest
{
namespace
{

using M = MMultiMsg;
using Str = Orn::tString<char>;

class ObjectivesTest : public ObjectivesFixture
{
};

TEST(MissionObjectiveTypes, NamesIgnoreCaseAndUnknownIsSix)
{
    struct Case { const char* name; int value; };
    const Case kCases[] = {{"primary", 0}, {"SECONDARY", 1}, {"Hidden", 2}, {"marker1", 3}, {"marker2", 4},
                           {"Marker3", 5}, {"", 6}, {"marker4", 6}, {"prim", 6}};
    for (const Case& c : kCases)
        EXPECT_EQ(FindMissionObjectiveType(c.name), c.value) << c.name;
}

TEST_F(ObjectivesTest, RulesOfNamesUnitsAndStates)
{
    // Each case runs on fresh managers of slot 2 (no peer, no announcements).
    struct Case
    {
        const char* what;
        void (*run)(Objectives& o, TestVehicle* a, TestVehicle* b);
        void (*check)(Objectives& o, TestVehicle* a, TestVehicle* b);
    };
    const Case kCases[] = {
        {"same name twice: completion takes the first, removal both",
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             o.ObjectiveAdd("goal", "one", MOT_PRIMARY, true);
             o.ObjectiveAdd("GOAL", "two", MOT_PRIMARY, true);
             o.GetObjectives()[1]->AddEntity(a);
             o.ObjectiveAddVehicle("goal", a);
             o.ObjectiveCompleted("goal", "", true);
             o.ObjectiveRemoveVehicle("Goal", a);
         },
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             ASSERT_EQ(o.GetObjectives().size(), 2u);
             EXPECT_EQ(o.GetObjectives()[0]->state, 1u);
             EXPECT_EQ(o.GetObjectives()[1]->state, 0u);
             EXPECT_FALSE(o.GetObjectives()[0]->HasEntity(a));
             EXPECT_FALSE(o.GetObjectives()[1]->HasEntity(a));
             EXPECT_FALSE(o.IsObjectiveUnit(a));
         }},
        {"hidden objective: linked, no objective unit, visible only after completion",
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             o.ObjectiveAdd("h", "", MOT_HIDDEN, false);
             o.ObjectiveAddVehicle("h", a);
         },
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             EXPECT_TRUE(InnerComm::IsConnected(a, &o));
             EXPECT_FALSE(o.IsObjectiveUnit(a));
             EXPECT_FALSE(o.GetObjectives()[0]->IsVisible());
             o.ObjectiveCompleted("h", "", false);
             EXPECT_FALSE(o.IsObjectiveUnit(a));
             EXPECT_TRUE(o.GetObjectives()[0]->IsVisible());
             // A hidden objective keeps its vehicles when finished.
             EXPECT_TRUE(o.GetObjectives()[0]->HasEntity(a));
         }},
        {"a vehicle in two primaries stays until the second lets go",
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             o.ObjectiveAdd("p1", "", MOT_PRIMARY, true);
             o.ObjectiveAdd("p2", "", MOT_PRIMARY, true);
             o.ObjectiveAddVehicle("p1", a);
             o.ObjectiveAddVehicle("p2", a);
             o.ObjectiveRemoveVehicle("p1", a);
         },
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             EXPECT_TRUE(o.IsObjectiveUnit(a));
             EXPECT_TRUE(InnerComm::IsConnected(a, &o));
             o.ObjectiveRemoveVehicle("p2", a);
             EXPECT_FALSE(o.IsObjectiveUnit(a));
             EXPECT_FALSE(InnerComm::IsConnected(a, &o));
         }},
        {"added twice, removed once: both positions go",
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             o.ObjectiveAdd("p", "", MOT_PRIMARY, true);
             o.ObjectiveAddVehicle("p", a);
             o.ObjectiveAddVehicle("p", a);
         },
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             EXPECT_EQ(o.GetObjectives()[0]->positions.size(), 2u);
             o.ObjectiveRemoveVehicle("p", a);
             EXPECT_TRUE(o.GetObjectives()[0]->positions.empty());
         }},
        {"a completed primary still takes objective units; dead vehicles are refused",
         [](Objectives& o, TestVehicle* a, TestVehicle* b) {
             o.ObjectiveAdd("p", "", MOT_PRIMARY, true);
             o.ObjectiveCompleted("p", "", true);
             o.ObjectiveAddVehicle("p", a);
             b->mDeadMeat = true;
             o.ObjectiveAddVehicle("p", b);
         },
         [](Objectives& o, TestVehicle* a, TestVehicle* b) {
             EXPECT_TRUE(o.IsObjectiveUnit(a));
             EXPECT_FALSE(o.IsObjectiveUnit(b));
             EXPECT_FALSE(InnerComm::IsConnected(b, &o));
         }},
        {"a killed vehicle leaves every objective and its link",
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             o.ObjectiveAdd("p1", "", MOT_PRIMARY, true);
             o.ObjectiveAdd("p2", "", MOT_HIDDEN, true);
             o.ObjectiveAddVehicle("p1", a);
             o.ObjectiveAddVehicle("p2", a);
             InnerComm::EntityKilled(a);
         },
         [](Objectives& o, TestVehicle* a, TestVehicle*) {
             EXPECT_FALSE(o.IsObjectiveUnit(a));
             EXPECT_FALSE(o.GetObjectives()[0]->HasEntity(a));
             EXPECT_FALSE(o.GetObjectives()[1]->HasEntity(a));
             EXPECT_FALSE(InnerComm::IsConnected(a, &o));
         }},
        {"a place is removed only on an exact match",
         [](Objectives& o, TestVehicle*, TestVehicle*) {
             o.ObjectiveAdd("p", "", MOT_PRIMARY, true);
             o.ObjectiveAddPosition("p", Orn::cVector3(1.0f, 2.0f, 3.0f));
             o.ObjectiveRemovePosition("p", Orn::cVector3(1.0f, 2.0f, std::nextafter(3.0f, 4.0f)));
         },
         [](Objectives& o, TestVehicle*, TestVehicle*) {
             EXPECT_EQ(o.GetObjectives()[0]->positions.size(), 1u);
             o.ObjectiveRemovePosition("P", Orn::cVector3(1.0f, 2.0f, 3.0f));
             EXPECT_TRUE(o.GetObjectives()[0]->positions.empty());
         }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Objectives o(2);
        TestVehicle* a = NewVehicle();
        TestVehicle* b = NewVehicle();
        c.run(o, a, b);
        c.check(o, a, b);
    }
    EXPECT_TRUE(net->sent.empty());
}

TEST_F(ObjectivesTest, UnknownNameChangesNothingAndAnnouncesNothing)
{
    Slot(0).ObjectiveCompleted("nothing", "done", false);
    Slot(1).ObjectiveFailed("nothing", "lost", false);
    EXPECT_TRUE(Slot(0).GetObjectives().empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(titles.empty());
    EXPECT_TRUE(net->sent.empty());
}

TEST_F(ObjectivesTest, ServerCompletionForARemoteSlotRemovesUnitsThenCompletes)
{
    Objectives& remote = Slot(1);
    TestVehicle* v[3] = {NewVehicle(), NewVehicle(), NewVehicle()};
    remote.ObjectiveAdd("sink", "text", MOT_PRIMARY, false);
    for (TestVehicle* x : v)
        remote.ObjectiveAddEntity("sink", x);
    remote.ObjectiveAddPosition("sink", Orn::cVector3(5.0f, 0.0f, 5.0f));
    net->sent.clear();
    remote.ObjectiveCompleted("sink", "well done", false);
    const std::vector<int> expected = {M::MT_OBJ_REMOVE_ENTITY, M::MT_OBJ_REMOVE_ENTITY, M::MT_OBJ_REMOVE_ENTITY,
                                       M::MT_OBJ_COMPLETED};
    EXPECT_EQ(SentTypes(), expected);
    for (const auto& s : net->sent)
        EXPECT_EQ(s.peer, nettest::Peer(1));
    const MissionObjective* o = remote.GetObjectives()[0];
    EXPECT_EQ(o->state, 1u);
    ASSERT_EQ(o->positions.size(), 1u);
    EXPECT_EQ(o->positions[0]->entity, nullptr);
    for (TestVehicle* x : v)
        EXPECT_FALSE(remote.IsObjectiveUnit(x));
    // The remote slot is not the local one: nothing is announced on the server.
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(titles.empty());
}

TEST_F(ObjectivesTest, MirroringOnlyToARemoteSlotOnAServer)
{
    struct Case { int mode; int slot; size_t sent; };
    const Case kCases[] = {
        {MMultiPlayer::NM_SERVER, 1, 2},  // remote player: add and add-position
        {MMultiPlayer::NM_SERVER, 0, 0},  // the server's own player
        {MMultiPlayer::NM_SERVER, 3, 0},  // no peer in the slot
        {MMultiPlayer::NM_NONE, 1, 0},
        {MMultiPlayer::NM_CLIENT, 1, 0},
    };
    for (const Case& c : kCases)
    {
        net->sent.clear();
        session->m_NetworkMode = c.mode;
        Objectives o(static_cast<unsigned int>(c.slot));
        o.ObjectiveAdd("a", "", MOT_MARKER1, true);
        // Mirrored before the name is looked up: an unknown name goes out too.
        o.ObjectiveAddPosition("unknown", Orn::cVector3());
        EXPECT_EQ(net->sent.size(), c.sent) << c.mode << " " << c.slot;
    }
}

TEST_F(ObjectivesTest, GroupsExpandToTheirVehicles)
{
    auto squadronOwned = std::make_unique<TestGroup>(ET_PLANESQUADRON);
    auto convoyOwned = std::make_unique<TestGroup>(ET_LANDCONVOY);
    TestGroup& squadron = *squadronOwned;
    TestGroup& convoy = *convoyOwned;
    for (int i = 0; i < 6; ++i)
        squadron.members.push_back(NewVehicle());
    convoy.members = {NewVehicle(), NewVehicle()};
    Objectives& o = Slot(2);
    o.ObjectiveAdd("air", "", MOT_PRIMARY, true);
    o.ObjectiveAddEntity("air", &squadron);
    o.ObjectiveAddEntity("air", &convoy);
    // A squadron knows five planes by index.
    EXPECT_EQ(o.GetObjectives()[0]->positions.size(), 7u);
    EXPECT_FALSE(o.IsObjectiveUnit(squadron.members[5]));
    EXPECT_TRUE(o.IsObjectiveUnit(static_cast<SEntity*>(&squadron)));
    EXPECT_EQ(o.GetUnitObjective(&squadron), o.GetObjectives()[0]);
    o.ObjectiveRemoveVehicle("air", squadron.members[0]);
    EXPECT_FALSE(o.IsObjectiveUnit(static_cast<SEntity*>(&squadron)));
    EXPECT_TRUE(o.IsObjectiveUnit(static_cast<SEntity*>(convoy.members[1])));
    SEntity::mCreatedEntityPtrList.clear();
}

TEST_F(ObjectivesTest, PositionsShowWhatTheLocalPartyKnows)
{
    TestVehicle* v = NewVehicle();
    session->GetPlayer(0)->m_Party = 1;
    MissionObjectivePosition place;
    place.point = Orn::cVector3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(place.IsVisible());
    EXPECT_EQ(place.GetWPos().z, 3.0f);
    MissionObjectivePosition unit;
    unit.entity = v;
    EXPECT_FALSE(unit.IsVisible());
    v->GetParty(1)->SetOverride(true, MReconDataParty::Levels(2), v);
    EXPECT_TRUE(unit.IsVisible());
    // Another party's knowledge does not count, nor does a game without a local player.
    session->GetPlayer(0)->m_Party = 0;
    EXPECT_FALSE(unit.IsVisible());
    session->GetPlayer(0)->m_Party = 1;
    session->SetMyPlayerIndex(-1);
    EXPECT_FALSE(unit.IsVisible());
}

TEST_F(ObjectivesTest, ResultCountsOfTheLocalSlot)
{
    Objectives& mine = Slot(0);
    mine.ObjectiveAdd("a", "", MOT_PRIMARY, true);
    mine.ObjectiveAdd("b", "", MOT_SECONDARY, true);
    mine.ObjectiveAdd("c", "", MOT_PRIMARY, true);
    mine.ObjectiveAdd("h", "", MOT_HIDDEN, true);
    mine.ObjectiveCompleted("a", "", true);
    mine.ObjectiveFailed("b", "", true);
    int completed = 0, failed = 0, open = 0;
    Objectives::CountLocal(completed, failed, open);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(open, 1);
}

} // namespace
} // namespace missiontest
