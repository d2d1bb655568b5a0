#include "MNetEntCreateMsg.h"
#include "MNetEntMsg.h"

#include "NetTestSupport.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::TestCreateMsg;
using nettest::TestEntity;
using T = MMultiMsg::MsgTypeEnum;

constexpr float kPi = 3.14159265358979323846f;

class MNetEntMsgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
    }
    void TearDown() override
    {
        entities.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
    }
    TestEntity* Make(uint16_t id, EntityTypes type = ET_NETENTITY)
    {
        entities.push_back(std::make_unique<TestEntity>(id, type));
        return entities.back().get();
    }
    std::vector<std::unique_ptr<TestEntity>> entities;
};

// The fields of a creation message up to the formation block, as the layout lists them.
BitImage CreatePrefix(uint8_t type, uint16_t id, const float pos[3], const float angles[3], int party,
                      int race, bool vehicle)
{
    BitImage b;
    b.Put(type, 8).Put(0, 12).Put(0, 1);          // header: the send operation stamps the id
    b.Put(id, 12).Put(5, 10).Put(0, 13);           // net id, class id, no parent
    for (int i = 0; i < 3; ++i)
        b.PutFloat(pos[i]);
    for (int i = 0; i < 3; ++i)
        b.PutFloat(angles[i]);
    b.Put(1, 1).Put(0, 16).Put(0, 1);              // active, spawn id, no section damage
    b.Put(0, 2).Put(2, 4);                         // reserved fields
    b.Put(1, 1).Put(9, 7);                         // nine equal role availabilities
    b.Put(1, 1);                                   // role owners follow
    for (int i = 0; i < 9; ++i)
        b.Put(8, 7);
    b.Put(static_cast<uint64_t>(party), 4);
    b.Put(vehicle ? 1 : 0, 1);
    if (vehicle)
        b.Put(1, 3);
    b.Put(0, 1);                                   // no name
    b.Put(static_cast<uint64_t>(race), 4);
    return b;
}

TEST_F(MNetEntMsgTest, FamilyBasesAnswerTheirFamiliesOnly)
{
    const MNetEntMsg ent;
    const MNetEntCmdMsg cmd;
    const MNetEntSyncMsg sync;
    const MNetEntControlMsg control;
    const TestCreateMsg create;
    struct Case { const MMultiMsg* msg; const char* name; std::vector<int> yes; };
    const Case kCases[] = {
        {&ent, "entity", {70}},
        {&cmd, "command", {70, 73}},
        {&sync, "sync", {70, 72}},
        {&control, "control", {70, 74}},
        {&create, "create", {70, 71}},
    };
    for (const Case& c : kCases)
        for (int id = 0; id < MMultiMsg::MT_LAST; ++id)
        {
            const bool expected = std::find(c.yes.begin(), c.yes.end(), id) != c.yes.end();
            EXPECT_EQ(c.msg->IsA(static_cast<T>(id)), expected) << c.name << " asked " << id;
        }
    EXPECT_EQ(ent.mSendMode, MMsg::SM_GUARANTEED);
    EXPECT_EQ(create.mSendMode, MMsg::SM_GUARANTEED);
}

TEST_F(MNetEntMsgTest, CommandHeaderIsTwentyTwoBits)
{
    struct Case { uint16_t id; bool urgent; bool handler; uint16_t wireId; };
    const Case kCases[] = {
        {0x123, true, false, 0x123},
        {4095, false, true, 4095},
        {4097, true, true, 0},  // a local id travels as none
    };
    for (const Case& c : kCases)
    {
        MNetEntCmdMsg msg(MMultiMsg::MT_UNITEXITED);
        msg.mEntityId = c.id;
        msg.mUrgent = c.urgent;
        msg.mCmdHandler = c.handler;
        BitImage expected;
        expected.Put(MMultiMsg::MT_UNITEXITED, 8).Put(c.wireId, 12).Put(c.urgent, 1).Put(c.handler, 1);
        EXPECT_EQ(BitsOf(msg), expected.Text()) << c.id;
    }
}

TEST_F(MNetEntMsgTest, CreateMessageGoldenImages)
{
    const float pos[3] = {1.0f, 2.0f, -3.5f};
    struct Case
    {
        const char* name;
        Orn::cVector3 right, up, forward;
        float angles[3];
        bool scaled;
        float scale;
    };
    const Case kCases[] = {
                // The pitch formula -2 atan(f.y / (sqrt(1 - f.y^2) + 1)) gives -0 for a level forward row.
        {"identity", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-0.0f, 0.0f, 0.0f}, false, 1.0f},
        {"scale 2", {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {-0.0f, 0.0f, 0.0f}, true, 2.0f},
        // Forward straight up: pitch -pi/2, roll 0, yaw from atan2(up.x, right.x).
        {"f.y = 1", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {-kPi / 2.0f, std::atan2(1.0f, 0.0f), 0.0f}, false,
         1.0f},
    };
    for (const Case& c : kCases)
    {
        TestEntity* e = Make(77, ET_SHIP);
        ASSERT_EQ(e->mId, 77);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(0, c.right);
        m.SetRow(1, c.up);
        m.SetRow(2, c.forward);
        m.SetRow(3, {pos[0], pos[1], pos[2]});
        e->mLocal = m;
        e->mActive = true;
        e->mParty = SEntity::PARTY_1;
        e->mRace = 2;
        e->mResourceUsage = 5.5f;
        e->SetOwnerPlayer(3);
        const TestCreateMsg msg(MMultiMsg::MT_SHIP_CREATE, 5, *e, false);
        BitImage expected = CreatePrefix(MMultiMsg::MT_SHIP_CREATE, 77, pos, c.angles, 1, 2, false);
        expected.Put(0, 1);  // no formation
        expected.Put(c.scaled, 1);
        if (c.scaled)
            expected.PutFloat(c.scale);
        expected.PutFloat(5.5f).Put(3, 4);
        EXPECT_EQ(BitsOf(msg), expected.Text()) << c.name;
        if (!c.scaled)
        {
            EXPECT_EQ(expected.Size(), 392u) << c.name;
        }
        entities.clear();
    }
}

TEST_F(MNetEntMsgTest, CreateMessageFormationBlocks)
{
    const float pos[3] = {0.0f, 0.0f, 0.0f};
    const float angles[3] = {0.0f, 0.0f, 0.0f};
    struct Case { const char* name; uint8_t type; bool leader; int slotFloats; };
    const Case kCases[] = {
        {"leader", 6, true, 0},
        {"ship follower", 6, false, 8},
        {"squadron follower", 24, false, 3},
    };
    for (const Case& c : kCases)
    {
        TestCreateMsg msg(MMultiMsg::MT_SHIP_CREATE);
        msg.mNetId = 12;
        msg.mClassId = 5;
        msg.mActive = true;
        msg.mHasRoleOwners = true;
        msg.mInFormation = true;
        msg.mFormationType = c.type;
        msg.mFormationShape = 3;
        msg.mFormationLeader = 40;
        msg.mFormationIsLeader = c.leader;
        const float a[4] = {1, 2, 3, 4};
        const float b[4] = {5, 6, 7, 8};
        for (int i = 0; i < 4; ++i)
        {
            msg.mFormationOffsetA[i] = a[i];
            msg.mFormationOffsetB[i] = b[i];
        }
        for (int i = 0; i < 3; ++i)
            msg.mFormationPos[i] = 10.0f + static_cast<float>(i);
        BitImage expected = CreatePrefix(MMultiMsg::MT_SHIP_CREATE, 12, pos, angles, 0, 0, false);
        expected.Put(1, 1).Put(c.type, 8).Put(3, 8).Put(40, 12).Put(c.leader, 1);
        if (c.slotFloats == 8)
            for (int i = 0; i < 4; ++i)
                expected.PutFloat(a[i]).PutFloat(b[i]);
        if (c.slotFloats == 3)
            for (int i = 0; i < 3; ++i)
                expected.PutFloat(10.0f + static_cast<float>(i));
        expected.Put(0, 1).PutFloat(0.0f).Put(9, 4);
        EXPECT_EQ(BitsOf(msg), expected.Text()) << c.name;

        // And back: the receiver reads exactly what was written.
        OutputBuffer out(512);
        msg.Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed());
        TestCreateMsg back;
        back.Receive(in);
        ASSERT_FALSE(in.HasError()) << c.name;
        EXPECT_EQ(in.GetBitsUsed(), out.GetBitsUsed()) << c.name;
        EXPECT_EQ(BitsOf(back), BitsOf(msg)) << c.name;
    }
}

TEST_F(MNetEntMsgTest, ReceiverRebuildsTheLocalMatrix)
{
    struct Case { const char* name; float angles[3]; bool scaled; float scale; };
    const Case kCases[] = {
        {"identity", {0.0f, 0.0f, 0.0f}, false, 1.0f},
        {"scale 2", {0.0f, 0.0f, 0.0f}, true, 2.0f},
        {"yaw quarter", {0.0f, kPi / 2.0f, 0.0f}, false, 1.0f},
    };
    for (const Case& c : kCases)
    {
        TestCreateMsg msg;
        for (int i = 0; i < 3; ++i)
            msg.mAngles[i] = c.angles[i];
        msg.mPos[0] = 4.0f;
        msg.mPos[1] = 5.0f;
        msg.mPos[2] = 6.0f;
        msg.mScaled = c.scaled;
        msg.mScale = c.scale;
        const Orn::cMatrix4x4 m = msg.GetLocalMatrix();
        EXPECT_FLOAT_EQ(m.m[3][0], 4.0f);
        EXPECT_FLOAT_EQ(m.m[3][2], 6.0f);
        float angles[3];
        float scale = 0.0f;
        MNetEntCreateMsg::MatrixToAngles(m, angles, &scale);
        EXPECT_NEAR(scale, c.scale, 1e-5f) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(angles[i], c.angles[i], 1e-5f) << c.name << " angle " << i;
        EXPECT_NEAR(m.m[0][0], c.scaled ? c.scale * std::cos(c.angles[1]) : std::cos(c.angles[1]), 1e-6f);
    }
}

TEST_F(MNetEntMsgTest, RoleFieldsExpandAndBombsSendNoOwners)
{
    TestEntity* bomb = Make(3, ET_BOMB);
    bomb->SetRoleAvailableFlags(511, 9);
    const TestCreateMsg msg(MMultiMsg::MT_BOMB_CREATE, 1, *bomb, false);
    EXPECT_FALSE(msg.mHasRoleOwners);
    OutputBuffer out(512);
    msg.Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    TestCreateMsg back;
    back.Receive(in);
    ASSERT_FALSE(in.HasError());
    EXPECT_FALSE(back.mHasRoleOwners);
    for (int32_t a : back.mRoleAvailable)
        EXPECT_EQ(a, 9);
    EXPECT_EQ(back.mReservedB, 1);

    TestEntity* ship = Make(4, ET_SHIP);
    ship->SetRoleAvailableFlags(1, 2);
    ship->SetRoleOwner(0, 2);
    const TestCreateMsg mixed(MMultiMsg::MT_SHIP_CREATE, 1, *ship, true);
    OutputBuffer out2(512);
    mixed.Send(out2);
    InputBuffer in2(out2.GetData(), out2.GetBytesUsed());
    TestCreateMsg back2;
    back2.Receive(in2);
    ASSERT_FALSE(in2.HasError());
    EXPECT_EQ(back2.mRoleAvailable[0], 2);
    EXPECT_EQ(back2.mRoleAvailable[1], 9);
    EXPECT_EQ(back2.mRoleOwner[0], 2);
    EXPECT_EQ(back2.mRoleOwner[1], 8);
}

TEST_F(MNetEntMsgTest, BadCreateMessagesAreRefused)
{
    auto image = [](const TestCreateMsg& msg) {
        OutputBuffer out(512);
        msg.Send(out);
        return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetBytesUsed());
    };
    struct Case { const char* name; void (*spoil)(TestCreateMsg&); };
    const Case kCases[] = {
        {"party 3", [](TestCreateMsg& m) { m.mParty = 3; }},
        {"owner 12", [](TestCreateMsg& m) { m.mOwnerPlayer = 12; }},
        {"role available 11", [](TestCreateMsg& m) { m.mRoleAvailable[4] = 11; }},
        {"role owner -1", [](TestCreateMsg& m) { m.mHasRoleOwners = true; m.mRoleOwner[2] = -1; }},
    };
    for (const Case& c : kCases)
    {
        TestCreateMsg msg(MMultiMsg::MT_SHIP_CREATE);
        c.spoil(msg);
        const std::vector<uint8_t> bytes = image(msg);
        InputBuffer in(bytes.data(), bytes.size());
        TestCreateMsg back;
        back.Receive(in);
        EXPECT_TRUE(in.HasError()) << c.name;
    }

    // Non-finite raw floats (the writer never makes them; a forged packet can).
    struct FloatCase { const char* name; size_t bit; uint32_t raw; };
    const FloatCase kFloats[] = {
        {"NaN position y", 21 + 35 + 32, 0x7fc00000u},
        {"infinite yaw", 21 + 35 + 128, 0x7f800000u},
    };
    for (const FloatCase& c : kFloats)
    {
        std::vector<uint8_t> bytes = image(TestCreateMsg(MMultiMsg::MT_SHIP_CREATE));
        for (size_t i = 0; i < 32; ++i)
        {
            const size_t bit = c.bit + i;
            const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
            bytes[bit / 8] = static_cast<uint8_t>(((c.raw >> i) & 1u) ? (bytes[bit / 8] | mask) : (bytes[bit / 8] & ~mask));
        }
        InputBuffer in(bytes.data(), bytes.size());
        TestCreateMsg back;
        back.Receive(in);
        EXPECT_TRUE(in.HasError()) << c.name;
    }

    // A section damage count far beyond the packet is refused before anything is allocated.
    TestCreateMsg msg(MMultiMsg::MT_SHIP_CREATE);
    msg.mHasSectionDamage = true;
    msg.mSectionDamage.resize(2);
    std::vector<uint8_t> bytes = image(msg);
    // The count sits right after the section damage flag: bit 21 + 35 + 192 + 17 + 1.
    const size_t countBit = 21 + 35 + 192 + 17 + 1;
    for (size_t i = 0; i < 16; ++i)
        bytes[(countBit + i) / 8] |= static_cast<uint8_t>(1u << ((countBit + i) % 8));
    InputBuffer in(bytes.data(), bytes.size());
    TestCreateMsg back;
    back.Receive(in);
    EXPECT_TRUE(in.HasError());
    EXPECT_TRUE(back.mSectionDamage.empty());

    // Every truncation of a good message is refused.
    TestCreateMsg good(MMultiMsg::MT_SHIP_CREATE);
    good.mHasName = true;
    good.mName = "Akagi";
    const std::vector<uint8_t> whole = image(good);
    for (size_t length = 0; length + 1 < whole.size(); ++length)
    {
        InputBuffer cut(whole.data(), length);
        TestCreateMsg partial;
        partial.Receive(cut);
        EXPECT_TRUE(cut.HasError()) << "length " << length;
    }
}

} // namespace
