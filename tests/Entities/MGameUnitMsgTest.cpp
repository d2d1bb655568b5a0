#include "MGameUnitMsg.h"

#include "MNetEntityMsgs.h"

#include "MCommand.h"
#include "MGameUnit.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{

// Writes the message and reads it back through the message table.
std::unique_ptr<MMultiMsg> RoundTrip(const MMultiMsg& msg, size_t* bits = nullptr)
{
    OutputBuffer out(256);
    msg.Send(out);
    if (bits != nullptr)
        *bits = out.GetBitsUsed();
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    return std::unique_ptr<MMultiMsg>(MMultiMsg::Create(in));
}

// A raw packet: the common head for the type, then what `body` writes.
std::unique_ptr<MMultiMsg> FromRaw(MMultiMsg::MsgTypeEnum type, const std::function<void(OutputBuffer&)>& body)
{
    OutputBuffer out(256);
    out.WriteUInt(type, 8);
    out.WriteMUID(7, 12);
    out.WriteBool(false);
    out.WriteBool(true);
    body(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    return std::unique_ptr<MMultiMsg>(MMultiMsg::Create(in));
}

class MGameUnitMsgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MGameUnitMsg::Register();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override { SEntity::mCreatedEntityPtrList.clear(); }
};

TEST_F(MGameUnitMsgTest, SetCommandRoundTripsAndMeasures)
{
    struct Case
    {
        const char* what;
        bool primary;
        const MCommand* command;
        CmdTarget target;
        size_t bits;
        Orn::cVector3 arrives;
        float radius;
    };
    CmdTarget entity;
    entity.mHasEntity = true;
    entity.mEntityId = 4000;
    CmdTarget radius = CmdTarget::Point({1, 2, 3});
    radius.mRadius = 250.5f;
    CmdTarget small = CmdTarget::Point({0, 0, 0});
    small.mRadius = 0.9f;
    const Case kCases[] = {
        {"move-to a position", true, &Command_MoveTo, CmdTarget::Point({1000.0f, 0.0f, -500.0f}), 22 + 84,
         {1000.0f, 0.0f, -500.0f}, 0.0f},
        {"beyond the range clamps", true, &Command_MoveTo, CmdTarget::Point({30000.0f, 0.0f, -30000.0f}), 22 + 84,
         {22000.0f, 0.0f, -22000.0f}, 0.0f},
        {"entity target", false, &Command_Follow, entity, 22 + 1 + 8 + 1 + 13 + 1 + 1, {0, 0, 0}, 0.0f},
        {"radius of 1 or more travels", true, &Command_MoveTo, radius, 22 + 84 + 32, {1, 2, 3}, 250.5f},
        {"radius below 1 arrives as 0", true, &Command_MoveTo, small, 22 + 84, {0, 0, 0}, 0.0f},
        {"no command", true, nullptr, CmdTarget(), 22 + 12, {0, 0, 0}, 0.0f},
    };
    for (const Case& c : kCases)
    {
        MGameUnitSetCmdMsg msg(c.primary, c.command, c.target);
        msg.mEntityId = 321;
        size_t bits = 0;
        auto back = RoundTrip(msg, &bits);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(bits, c.bits) << c.what;
        const auto& m = static_cast<const MGameUnitSetCmdMsg&>(*back);
        EXPECT_TRUE(m.IsProcessable()) << c.what;
        EXPECT_TRUE(m.IsA(MMultiMsg::MT_GAMEUNITMSG) && m.IsA(MMultiMsg::MT_CMD) && m.IsA(MMultiMsg::MT_NETENT));
        EXPECT_EQ(m.mEntityId, 321) << c.what;
        EXPECT_EQ(m.mPrimary, c.primary) << c.what;
        EXPECT_EQ(m.GetCommand(), c.command) << c.what;
        EXPECT_EQ(m.mTarget.mHasEntity, c.target.mHasEntity) << c.what;
        EXPECT_EQ(m.mTarget.mEntityId, c.target.mEntityId) << c.what;
        EXPECT_EQ(m.mTarget.mEntity, nullptr) << c.what;
        EXPECT_NEAR(m.mTarget.mPoint.x, c.arrives.x, 0.01f) << c.what;
        EXPECT_NEAR(m.mTarget.mPoint.z, c.arrives.z, 0.01f) << c.what;
        EXPECT_EQ(m.mTarget.mRadius, c.radius) << c.what;
    }
}

TEST_F(MGameUnitMsgTest, OtherMessagesRoundTripBitExact)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<MGameUnitMsg> msg;
        size_t bits;
    };
    auto path = std::make_unique<MGameUnitMoveOnPathMsg>();
    path->mPathId = 4095;
    path->mFollowMode = 3;
    path->mStartMode = 8;
    std::vector<Case> cases;
    cases.push_back({"attribute", std::make_unique<MGameUnitAttrMsg>(5, 1), 22 + 4 + 1});
    cases.push_back({"command mask", std::make_unique<MGameUnitAttrMsg>(2, 0x155), 22 + 4 + 9});
    cases.push_back({"move on path", std::move(path), 22 + 16 + 2 + 4});
    cases.push_back({"clear all", std::make_unique<MGameUnitClearCmdMsg>(true, -1), 22 + 6});
    cases.push_back({"clear entry 9", std::make_unique<MGameUnitClearCmdMsg>(true, 9), 22 + 6});
    cases.push_back({"clear temporary", std::make_unique<MGameUnitClearCmdMsg>(false, 0), 22 + 6});
    cases.push_back({"path point", std::make_unique<MGameUnitAddUserPathPointMsg>(true, Orn::cVector3{-29999.5f, 3.25f, 1e-3f}),
                     22 + 1 + 96});
    cases.push_back({"remove last point", std::make_unique<MGameUnitAddUserPathPointMsg>(false, Orn::cVector3{}), 22 + 1});
    cases.push_back({"path index", std::make_unique<MGameUnitSetCurrentPathIndexMsg>(200), 22 + 8});
    cases.push_back({"fire target", std::make_unique<MGameUnitSetFireTargetMsg>(4095, true), 22 + 1 + 1 + 12 + 1});
    cases.push_back({"no fire target", std::make_unique<MGameUnitSetFireTargetMsg>(0, true), 22 + 1 + 1});
    for (Case& c : cases)
    {
        c.msg->mEntityId = 4095;
        c.msg->mUrgent = true;
        OutputBuffer first(64);
        c.msg->Send(first);
        EXPECT_EQ(first.GetBitsUsed(), c.bits) << c.what;
        size_t bits = 0;
        auto back = RoundTrip(*c.msg, &bits);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_TRUE(back->IsProcessable()) << c.what;
        EXPECT_EQ(back->GetType(), c.msg->GetType()) << c.what;
        // Written again, the received message gives the same bits.
        OutputBuffer second(64);
        back->Send(second);
        ASSERT_EQ(second.GetBitsUsed(), first.GetBitsUsed()) << c.what;
        EXPECT_EQ(std::memcmp(first.GetData(), second.GetData(), first.GetBytesUsed()), 0) << c.what;
    }
}

TEST_F(MGameUnitMsgTest, ResumeAIControlIsTheHeadAlone)
{
    using Msg = MNetEntity::MResumeAIControlCmdMsg;
    MMultiMsg::RegisterGameMsgs();
    struct Case { uint16_t id; bool urgent; };
    for (const Case& c : {Case{17, false}, Case{4095, true}})
    {
        Msg msg;
        msg.mEntityId = c.id;
        msg.mUrgent = c.urgent;
        size_t bits = 0;
        auto back = RoundTrip(msg, &bits);
        ASSERT_NE(back, nullptr) << c.id;
        // Only the net-entity command head travels: no field of its own.
        OutputBuffer head(16);
        static_cast<const MNetEntCmdMsg&>(msg).MNetEntCmdMsg::Send(head);
        EXPECT_EQ(bits, head.GetBitsUsed());
        const auto* m = dynamic_cast<const Msg*>(back.get());
        ASSERT_NE(m, nullptr) << c.id;
        EXPECT_EQ(m->mEntityId, c.id);
        EXPECT_EQ(m->mUrgent, c.urgent) << c.id;
        EXPECT_TRUE(m->IsA(MMultiMsg::MT_CMD) && m->IsA(MMultiMsg::MT_NETENT));
        EXPECT_FALSE(m->IsA(MMultiMsg::MT_GAMEUNITMSG));
    }
    OutputBuffer cut(4);
    cut.WriteUInt(MMultiMsg::MT_RESUME_AI_CONTROL, 8);
    cut.WriteMUID(3, 12);
    InputBuffer in(cut.GetData(), 2, true);  // the flags are missing
    EXPECT_EQ(MMultiMsg::Create(in), nullptr);
}

TEST_F(MGameUnitMsgTest, LocalIdsNeverEnterTheTwelveBitHead)
{
    MGameUnitClearCmdMsg msg(true, 0);
    struct Case { uint16_t id; uint16_t sent; };
    for (const Case& c : {Case{1, 1}, Case{4095, 4095}, Case{4096, 0}, Case{4097, 0}, Case{8191, 0}})
    {
        msg.mEntityId = c.id;
        auto back = RoundTrip(msg);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<const MGameUnitMsg&>(*back).mEntityId, c.sent) << c.id;
    }
}

TEST_F(MGameUnitMsgTest, BadInputIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        MMultiMsg::MsgTypeEnum type;
        std::function<void(OutputBuffer&)> body;
        bool built;  // false: Create gives nothing; true: built but not processable
    };
    const Case kCases[] = {
        {"clear index 12", MMultiMsg::MT_GAMEUNIT_CLEARCMD, [](OutputBuffer& o) { o.WriteBool(true); o.WriteSInt(12, 5); }, true},
        {"clear index -2", MMultiMsg::MT_GAMEUNIT_CLEARCMD, [](OutputBuffer& o) { o.WriteBool(true); o.WriteSInt(-2, 5); }, true},
        {"attribute 11", MMultiMsg::MT_GAMEUNIT_ATTR, [](OutputBuffer& o) { o.WriteUInt(11, 4); o.WriteBool(true); }, true},
        {"unknown command 200", MMultiMsg::MT_GAMEUNIT_SETCMD,
         [](OutputBuffer& o) { o.WriteBool(true); o.WriteUInt(200, 8); o.WriteBool(false); o.WriteBool(false); o.WriteBool(false); }, true},
        {"local path id", MMultiMsg::MT_GAMEUNIT_MOVEONPATH,
         [](OutputBuffer& o) { o.WriteMUID(5000, 16); o.WriteUInt(1, 2); o.WriteUInt(5, 4); }, true},
        {"NaN point", MMultiMsg::MT_GAMEUNIT_ADDUSERPATHPOINT,
         [nan](OutputBuffer& o) { o.WriteBool(true); o.WriteUInt(0x7fc00000u, 32); o.WriteFloat(0, false, true, 1, 32); o.WriteFloat(0, false, true, 1, 32); (void)nan; }, false},
        {"infinite radius", MMultiMsg::MT_GAMEUNIT_SETCMD,
         [inf](OutputBuffer& o) {
             o.WriteBool(true); o.WriteUInt(15, 8); o.WriteBool(false); o.WriteBool(false); o.WriteBool(true);
             uint32_t raw;
             std::memcpy(&raw, &inf, 4);
             o.WriteUInt(raw, 32);
         }, false},
        {"local fire target", MMultiMsg::MT_GAMEUNIT_SETFIRETARGET,
         [](OutputBuffer& o) { o.WriteBool(true); o.WriteBool(false); o.WriteMUID(5000, 13); o.WriteBool(true); }, true},
        {"truncated fire target", MMultiMsg::MT_GAMEUNIT_SETFIRETARGET, [](OutputBuffer& o) { o.WriteBool(true); o.WriteBool(true); }, false},
        {"truncated point", MMultiMsg::MT_GAMEUNIT_ADDUSERPATHPOINT, [](OutputBuffer& o) { o.WriteBool(true); o.WriteUInt(1, 20); }, false},
    };
    for (const Case& c : kCases)
    {
        auto msg = FromRaw(c.type, c.body);
        EXPECT_EQ(msg != nullptr, c.built) << c.what;
        if (msg != nullptr)
        {
            EXPECT_FALSE(msg->IsProcessable()) << c.what;
        }
    }
}

TEST_F(MGameUnitMsgTest, FireTargetIdWidthFollowsTheIdKind)
{
    struct Case
    {
        uint16_t id;
        bool flag;
        std::function<void(OutputBuffer&)> fields;  // the expected fields after the head
        bool processable;
    };
    const Case kCases[] = {
        {0, false, [](OutputBuffer& o) { o.WriteBool(false); o.WriteBool(false); }, true},
        {17, true, [](OutputBuffer& o) { o.WriteBool(true); o.WriteBool(true); o.WriteMUID(17, 12); o.WriteBool(true); }, true},
        {4095, false, [](OutputBuffer& o) { o.WriteBool(true); o.WriteBool(true); o.WriteMUID(4095, 12); o.WriteBool(false); }, true},
        // A local id goes out whole in the wide form; the receiver cannot name it.
        {4097, true, [](OutputBuffer& o) { o.WriteBool(true); o.WriteBool(false); o.WriteMUID(4097, 13); o.WriteBool(true); }, false},
    };
    for (const Case& c : kCases)
    {
        MGameUnitSetFireTargetMsg msg(c.id, c.flag);
        msg.mEntityId = 7;
        msg.mCmdHandler = true;
        OutputBuffer got(32);
        msg.Send(got);
        OutputBuffer want(32);
        want.WriteUInt(MMultiMsg::MT_GAMEUNIT_SETFIRETARGET, 8);
        want.WriteMUID(7, 12);
        want.WriteBool(false);
        want.WriteBool(true);
        c.fields(want);
        ASSERT_EQ(got.GetBitsUsed(), want.GetBitsUsed()) << c.id;
        EXPECT_EQ(std::memcmp(got.GetData(), want.GetData(), want.GetBytesUsed()), 0) << c.id;
        auto back = RoundTrip(msg);
        ASSERT_NE(back, nullptr) << c.id;
        const auto& m = static_cast<const MGameUnitSetFireTargetMsg&>(*back);
        EXPECT_EQ(m.mTargetId, c.id);
        EXPECT_EQ(m.mFlag, c.flag);
        EXPECT_EQ(m.IsProcessable(), c.processable) << c.id;
    }
}

struct MsgUnitEntity : SGameEntity, TvExtrapolated
{
    MsgUnitEntity()
        : SGameEntity(true, 0)
        , TvExtrapolated(this, ORDER_0)
    {
    }
};

struct MsgTestUnit : MGameUnit
{
    using MGameUnit::MGameUnit;
    void CheckCommandsReady() override {}
};

TEST_F(MGameUnitMsgTest, CreationRecordCarriesStancesAndTheCurrentOrders)
{
    SScene scene;
    auto make = [&scene] {
        auto* e = new MsgUnitEntity;
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        e->Init();
        return e;
    };
    MsgUnitEntity* serverShip = make();
    MsgUnitEntity* clientShip = make();
    MsgUnitEntity* target = make();
    MsgTestUnit server(serverShip);
    MsgTestUnit client(clientShip);
    CmdTarget on;
    on.Init(target, 0.0f);

    struct Case { const char* what; int mode; bool nullFront; int clientQueue; const MCommand* current; };
    const Case kCases[] = {
        {"nothing", 0, false, 0, nullptr},
        {"primary: only the front order", 1, false, 1, &Command_MoveTo},
        {"temporary", 2, false, 1, &Command_Follow},
        {"temporary without a front order", 2, true, 0, &Command_Follow},
    };
    for (const Case& c : kCases)
    {
        server.InternalClearAllPrimaryCommands();
        server.InternalClearTemporaryCommand();
        server.mCmdMode = 0;
        if (c.mode >= 1 && !c.nullFront)
        {
            ASSERT_TRUE(server.InternalAddPrimaryCommand(&Command_MoveTo, CmdTarget::Point({10, 0, 20})));
            ASSERT_TRUE(server.InternalAddPrimaryCommand(&Command_MoveTo, CmdTarget::Point({300, 0, 20})));
        }
        if (c.mode == 2)
            server.InternalSetTemporaryCommand(&Command_Follow, on);
        server.InternalSetFreeFire(true);
        server.InternalSetPlayerCommandsEnabled(0x0f0);
        ASSERT_EQ(server.mCmdMode, c.mode) << c.what;

        const MGameUnitCreateMsg record(&server);
        OutputBuffer out(64);
        record.Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        MGameUnitCreateMsg received;
        ASSERT_TRUE(received.Receive(in)) << c.what;
        // Not sent in mode 0: the record keeps its default (stop).
        const int expectedId = c.mode == 0 ? Command_Stop.GetId() : c.nullFront ? 0 : Command_MoveTo.GetId();
        EXPECT_EQ(received.mPrimary.mCommandId, static_cast<unsigned>(expectedId)) << c.what;
        received.Apply(&client);
        EXPECT_EQ(client.GetNumPrimaryCommands(), c.clientQueue) << c.what;
        EXPECT_EQ(client.GetCurrentCommand(), c.current) << c.what;
        EXPECT_TRUE(client.mFreeFire);
        EXPECT_FALSE(client.mFreeMove);
        EXPECT_EQ(client.mPlayerCommandsEnabled, 0x0f0u);
        if (c.mode == 2)
        {
            EXPECT_EQ(client.mTempCmd.mTarget.mEntity, target) << c.what;
        }
        client.InternalClearTemporaryCommand();
    }

    // A damaged record: mode 3, or an order kind no one has.
    struct Bad { unsigned mode; unsigned command; };
    for (const Bad& b : {Bad{3, 15}, Bad{1, 31}})
    {
        OutputBuffer out(16);
        out.WriteBool(false);
        out.WriteBool(false);
        out.WriteUInt(0x1ff, 9);
        out.WriteUInt(b.mode, 2);
        out.WriteUInt(b.command, 5);
        out.WriteBool(false);
        out.WriteBool(false);
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        MGameUnitCreateMsg received;
        EXPECT_FALSE(received.Receive(in)) << b.mode << " " << b.command;
    }
}

TEST_F(MGameUnitMsgTest, DispatchAppliesMessagesOfLiveUnitsOnly)
{
    SScene scene;
    auto* e = new MsgUnitEntity;
    e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    e->Init();
    MsgTestUnit unit(e);
    MGameUnitSetCmdMsg set(true, &Command_MoveTo, CmdTarget::Point({5, 0, 5}));
    unit.Dispatch(set);
    EXPECT_EQ(unit.GetNumPrimaryCommands(), 1);
    MGameUnitClearCmdMsg refused(true, 12);
    refused.mRefused = true;
    unit.Dispatch(refused);
    EXPECT_EQ(unit.GetNumPrimaryCommands(), 1);
    MGameUnitClearCmdMsg all(true, -1);
    e->mKilled = true;
    unit.Dispatch(all);
    EXPECT_EQ(unit.GetNumPrimaryCommands(), 1);
    e->mKilled = false;
    unit.Dispatch(all);
    EXPECT_EQ(unit.GetNumPrimaryCommands(), 0);
}

} // namespace
