#include "MissionTestSupport.h"

#include <functional>

namespace missiontest
{
namespace
{

using M = MMultiMsg;
using nettest::BitImage;

BitImage& PutText(BitImage& b, const std::string& text)
{
    b.Put(text.size(), 8);
    for (char c : text)
        b.Put(static_cast<unsigned char>(c), 8);
    return b;
}

// The message read back from its own bytes, less the last `dropBytes`, through the factory;
// null when refused.
std::unique_ptr<M> RoundTrip(const M& msg, size_t dropBytes = 0)
{
    OutputBuffer out(4096);
    msg.Send(out);
    std::vector<uint8_t> data(out.GetData(), out.GetData() + out.GetBytesUsed() - dropBytes);
    InputBuffer in(data.data(), data.size());
    return std::unique_ptr<M>(M::Create(in));
}

class ObjectiveMessagesTest : public ObjectivesFixture
{
protected:
    void SetUp() override
    {
        ObjectivesFixture::SetUp();
        M::ClearFactories();
        M::RegisterGameMsgs();
    }
    void TearDown() override
    {
        M::ClearFactories();
        ObjectivesFixture::TearDown();
    }
};

TEST_F(ObjectiveMessagesTest, LayoutsAreBitExact)
{
    const Orn::cVector3 p(1.5f, -2.0f, 1e6f);
    Objectives::MAddMsg add;
    add.name = "ab";
    add.text = "t";
    add.objType = MOT_MARKER3;
    add.quiet = true;
    Objectives::MAddEntityMsg addEntity;
    addEntity.name = "abc";
    addEntity.entityId = 0xABC;
    Objectives::MRemovePositionMsg removePos;
    removePos.name = "x";
    removePos.point = p;
    Objectives::MFailedMsg failed;
    failed.name = "n";
    failed.message = "mm";
    failed.quiet = false;

    struct Case { const M* msg; BitImage expected; };
    BitImage a, e, r, f;
    PutText(PutText(a.Put(M::MT_OBJ_ADD, 8), "ab"), "t").Put(5, 3).Put(1, 1);
    PutText(e.Put(M::MT_OBJ_ADD_ENTITY, 8), "abc").Put(0xABC, 12);
    PutText(r.Put(M::MT_OBJ_REMOVE_POSITION, 8), "x").PutFloat(p.x).PutFloat(p.y).PutFloat(p.z);
    PutText(PutText(f.Put(M::MT_OBJ_FAILED, 8), "n"), "mm").Put(0, 1);
    const Case kCases[] = {{&add, a}, {&addEntity, e}, {&removePos, r}, {&failed, f}};
    for (const Case& c : kCases)
    {
        EXPECT_EQ(MessageBits(*c.msg), c.expected.Text()) << M::TypeName(c.msg->GetType());
        std::unique_ptr<M> back = RoundTrip(*c.msg);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(MessageBits(*back), c.expected.Text());
        EXPECT_TRUE(back->IsA(M::MT_OBJECTIVE));
        EXPECT_TRUE(back->IsA(c.msg->GetType()));
        EXPECT_FALSE(back->IsA(M::MT_OBJ_CREATE) && c.msg->GetType() != M::MT_OBJ_CREATE);
    }
    size_t count = 0;
    MessageBits(addEntity, &count);
    EXPECT_EQ(count, 52u);
}

TEST_F(ObjectiveMessagesTest, SenderLimitsAreKept)
{
    // A text of 300 characters goes out as its first 255, never as 300 mod 256.
    Objectives::MCompletedMsg done;
    done.name = std::string(300, 'n').c_str();
    std::unique_ptr<M> back = RoundTrip(done);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<Objectives::MResultMsg&>(*back).name.GetLength(), 255u);
    // A local id never enters the 12-bit field.
    Objectives::MAddEntityMsg local;
    local.name = "a";
    local.entityId = 5000;
    back = RoundTrip(local);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<Objectives::MEntityMsg&>(*back).entityId, 0);
    // Type 7 names no type: it reads as the unknown kind.
    BitImage seven;
    PutText(PutText(seven.Put(M::MT_OBJ_ADD, 8), ""), "").Put(7, 3).Put(0, 1).Put(0, 3);
    std::string bytes((seven.Size() + 7) / 8, '\0');
    const std::string text = seven.Text();
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '1')
            bytes[i / 8] = static_cast<char>(bytes[i / 8] | (1 << (i % 8)));
    InputBuffer in(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    std::unique_ptr<M> typed(M::Create(in));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(static_cast<Objectives::MAddMsg&>(*typed).objType, MOT_UNKNOWN);
}

TEST_F(ObjectiveMessagesTest, TruncatedMessagesAreRefused)
{
    Objectives::MAddMsg add;
    add.name = "abcd";
    add.text = "efgh";
    Objectives::MAddPositionMsg pos;
    pos.name = "p";
    pos.point = Orn::cVector3(1.0f, 2.0f, 3.0f);
    Objectives& source = Slot(1);
    source.ObjectiveAdd("o", "t", MOT_PRIMARY, true);
    source.ObjectiveAddPosition("o", Orn::cVector3(4.0f, 5.0f, 6.0f));
    source.ObjectiveAddPosition("o", Orn::cVector3(7.0f, 8.0f, 9.0f));
    Objectives::MCreateMsg full;
    full.Fill(source);
    for (const M* msg : {static_cast<const M*>(&add), static_cast<const M*>(&pos), static_cast<const M*>(&full)})
    {
        size_t bits = 0;
        MessageBits(*msg, &bits);
        ASSERT_NE(RoundTrip(*msg), nullptr);
        // Every cut short of the whole message is refused.
        for (size_t drop = 1; drop < (bits + 7) / 8; ++drop)
            EXPECT_EQ(RoundTrip(*msg, drop), nullptr) << M::TypeName(msg->GetType()) << " short by " << drop;
    }
}

TEST_F(ObjectiveMessagesTest, FullStateRoundTripsAndFoldsSameNamesOntoTheFirst)
{
    Objectives& server = Slot(1);
    TestVehicle* v = NewVehicle();
    server.ObjectiveAdd("twin", "first", MOT_PRIMARY, true);
    server.ObjectiveAdd("twin", "second", MOT_SECONDARY, true);
    server.ObjectiveAdd("h", "hidden", MOT_HIDDEN, true);
    server.GetObjectives()[1]->AddPosition(Orn::cVector3(1.0f, 1.0f, 1.0f));
    server.ObjectiveAddVehicle("twin", v);
    server.ObjectiveAddVehicle("h", v);
    server.ObjectiveCompleted("h", "", true);
    Objectives::MCreateMsg full;
    full.Fill(server);
    std::unique_ptr<M> back = RoundTrip(full);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(MessageBits(*back), MessageBits(full));
    auto& received = static_cast<Objectives::MCreateMsg&>(*back);
    ASSERT_EQ(received.objectives.size(), 3u);
    EXPECT_EQ(received.records.size(), 3u);
    EXPECT_EQ(received.objectives[2]->state, 1u);

    // Apply on a client whose own slot already holds an objective with a unit.
    session->m_NetworkMode = MMultiPlayer::NM_CLIENT;
    Objectives& mine = Slot(0);
    TestVehicle* old = NewVehicle();
    mine.ObjectiveAdd("old", "", MOT_PRIMARY, true);
    mine.ObjectiveAddVehicle("old", old);
    ASSERT_TRUE(received.IsProcessable());
    Objectives::ClientReceiveMsg(&received);
    EXPECT_TRUE(received.objectives.empty());
    ASSERT_EQ(mine.GetObjectives().size(), 3u);
    EXPECT_FALSE(InnerComm::IsConnected(old, &mine));
    EXPECT_FALSE(mine.IsObjectiveUnit(old));
    // Both recorded "twin" positions land in the first "twin".
    EXPECT_EQ(mine.GetObjectives()[0]->positions.size(), 2u);
    EXPECT_TRUE(mine.GetObjectives()[1]->positions.empty());
    // The completed hidden objective's vehicle becomes an objective unit on the client.
    EXPECT_TRUE(mine.IsObjectiveUnit(v));
    // All announced; the one-second rule lets one sound through.
    EXPECT_EQ(sounds.size(), 1u);
    const std::vector<std::string> expectedTitles = {"first", "missionglobals.secobjprefix|.: |second"};
    EXPECT_EQ(titles, expectedTitles);
    EXPECT_TRUE(net->sent.empty() || session->m_NetworkMode == MMultiPlayer::NM_CLIENT);
}

TEST_F(ObjectiveMessagesTest, EntityMessagesWaitForTheirEntity)
{
    Objectives::MRemoveEntityMsg msg;
    msg.name = "a";
    msg.entityId = 4000;
    EXPECT_FALSE(msg.IsProcessable());
    TestVehicle* v = NewVehicle();
    msg.entityId = v->mId;
    EXPECT_TRUE(msg.IsProcessable());
    // Without managers nothing is processable.
    managers.clear();
    EXPECT_FALSE(msg.IsProcessable());
}

TEST_F(ObjectiveMessagesTest, ClientAppliesEachKindToItsOwnSlot)
{
    session->m_NetworkMode = MMultiPlayer::NM_CLIENT;
    TestVehicle* v = NewVehicle();
    Objectives::MAddMsg add;
    add.name = "a";
    add.text = "go";
    add.objType = MOT_PRIMARY;
    Objectives::MAddEntityMsg addEntity;
    addEntity.name = "A";
    addEntity.entityId = v->mId;
    Objectives::MAddPositionMsg addPos;
    addPos.name = "a";
    addPos.point = Orn::cVector3(3.0f, 0.0f, 3.0f);
    Objectives::MCompletedMsg done;
    done.name = "a";
    done.message = "yes";
    for (M* m : std::initializer_list<M*>{&add, &addEntity, &addPos, &done})
        Objectives::ClientReceiveMsg(m);
    Objectives& mine = Slot(0);
    ASSERT_EQ(mine.GetObjectives().size(), 1u);
    EXPECT_EQ(mine.GetObjectives()[0]->state, 1u);
    ASSERT_EQ(mine.GetObjectives()[0]->positions.size(), 1u);
    EXPECT_EQ(mine.GetObjectives()[0]->positions[0]->entity, nullptr);
    EXPECT_TRUE(Slot(1).GetObjectives().empty());
    EXPECT_TRUE(net->sent.empty());
    const std::vector<std::string> expectedTitles = {"go", "yes"};
    EXPECT_EQ(titles, expectedTitles);
}

TEST_F(ObjectiveMessagesTest, OnlyTheServerMaySendThem)
{
    for (int id = M::MT_OBJ_CREATE; id <= M::MT_OBJ_FAILED; ++id)
        EXPECT_EQ(MMultiPlayer::GetLegalOrigin(static_cast<unsigned int>(id)), MMultiPlayer::ORIGIN_SERVER) << id;
    EXPECT_EQ(Objectives::CreateObjMsg(M::MT_OBJECTIVE), nullptr);
    EXPECT_EQ(Objectives::CreateObjMsg(M::MT_PLAYEROBJ_ADD), nullptr);
}

} // namespace
} // namespace missiontest
