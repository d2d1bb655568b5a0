// The ordnance messages on the wire: the exact bits after their base fields, what the message
// table builds back, the families each answers, and the packets a receiver refuses.
#include "MBombMsgs.h"
#include "MMultiPlayer.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{

constexpr uint16_t kOrdnanceEntity = 733;

// The creation fields alone, to know where a kind's own fields begin.
struct PlainCreate : MNetEntCreateMsg
{
    PlainCreate()
        : MNetEntCreateMsg(MT_BOMB_CREATE)
    {
    }
    MNetEntity* ClientReceiveCreate() override { return nullptr; }
};

struct Wire
{
    std::vector<uint8_t> bytes;
    size_t bits = 0;
};

Wire WireOf(const MMultiMsg& msg)
{
    OutputBuffer out(256);
    msg.Send(out);
    Wire w;
    w.bits = out.GetBitsUsed();
    w.bytes.assign(out.GetData(), out.GetData() + out.GetBytesUsed());
    return w;
}

std::unique_ptr<MMultiMsg> ParseWire(const Wire& w)
{
    InputBuffer in(w.bytes.data(), w.bytes.size(), true);
    return std::unique_ptr<MMultiMsg>(MMultiMsg::Create(in));
}

uint32_t BitsOf(float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

// A reader placed after the creation fields of a creation message's wire form.
struct AfterBase
{
    explicit AfterBase(const Wire& w)
        : in(w.bytes.data(), w.bytes.size(), true)
    {
        PlainCreate base;
        base.Receive(in);
    }
    uint32_t Bits(int n)
    {
        unsigned int v = 0;
        in.ReadUInt(&v, n);
        return v;
    }
    InputBuffer in;
};

class OrdnanceMsgWireTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterOrdnanceMsgs(); }
};

TEST_F(OrdnanceMsgWireTest, BombCreationAddsVelocityFlyingAndOwner)
{
    MBomb::MCreateMsg msg;
    msg.mEntityId = kOrdnanceEntity;
    msg.mNetId = kOrdnanceEntity;
    msg.mClassId = 12;
    msg.mVelocity = Orn::cVector3{50.0f, -3.0f, 0.0f};
    msg.mFlying = true;
    msg.mOwnerId = 37;
    const Wire w = WireOf(msg);
    PlainCreate plain;
    plain.mEntityId = kOrdnanceEntity;
    plain.mNetId = kOrdnanceEntity;
    plain.mClassId = 12;
    EXPECT_EQ(w.bits, WireOf(plain).bits + 96 + 1 + 13);

    AfterBase after(w);
    EXPECT_EQ(after.Bits(32), BitsOf(50.0f));
    EXPECT_EQ(after.Bits(32), BitsOf(-3.0f));
    EXPECT_EQ(after.Bits(32), BitsOf(0.0f));
    EXPECT_EQ(after.Bits(1), 1u);
    EXPECT_EQ(after.Bits(13), 37u);
    EXPECT_FALSE(after.in.HasError());

    auto back = ParseWire(w);
    auto* bomb = dynamic_cast<MBomb::MCreateMsg*>(back.get());
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->mVelocity.x, 50.0f);
    EXPECT_EQ(bomb->mVelocity.y, -3.0f);
    EXPECT_TRUE(bomb->mFlying);
    EXPECT_EQ(bomb->mOwnerId, 37);
    EXPECT_EQ(bomb->mClassId, 12);
    // A local owner id fits the 13-bit field whole.
    msg.mOwnerId = 5000;
    auto local = ParseWire(WireOf(msg));
    EXPECT_EQ(static_cast<MBomb::MCreateMsg*>(local.get())->mOwnerId, 5000);
}

TEST_F(OrdnanceMsgWireTest, KillMessageClampsAndQuantises)
{
    struct Case
    {
        Orn::cVector3 pos;
        Orn::cVector3 back;
    };
    const Case kCases[] = {
        {{30000.0f, 0.0f, -22000.0f}, {22000.0f, 0.0f, -22000.0f}},
        {{100.0f, -100.0f, 0.0f}, {149.0f * 22000.0f / 32767.0f, -149.0f * 22000.0f / 32767.0f, 0.0f}},
    };
    for (const Case& c : kCases)
    {
        MBomb::KillBulletMsg msg(1, 2, c.pos, Orn::cVector3{0.0f, 0.0f, 0.0f});
        msg.mEntityId = kOrdnanceEntity;
        const Wire w = WireOf(msg);
        auto back = ParseWire(w);
        auto* kill = dynamic_cast<MBomb::KillBulletMsg*>(back.get());
        ASSERT_NE(kill, nullptr);
        EXPECT_EQ(kill->mEvent, 1);
        EXPECT_EQ(kill->mUnderWater, 2);
        EXPECT_FLOAT_EQ(kill->mPos.x, c.back.x);
        EXPECT_FLOAT_EQ(kill->mPos.y, c.back.y);
        EXPECT_FLOAT_EQ(kill->mPos.z, c.back.z);
    }
    // 100 m is 149 steps and comes back as 100.0397 m; the fields after the head are 83 bits.
    MBomb::KillBulletMsg hundred(4, 0, Orn::cVector3{100.0f, 0.0f, 0.0f}, Orn::cVector3{1.0f, 0.0f, -1.0f});
    hundred.mEntityId = kOrdnanceEntity;
    MNetEntMsg head(MMultiMsg::MT_KILL_BULLET);
    head.mEntityId = kOrdnanceEntity;
    const Wire w = WireOf(hundred);
    EXPECT_EQ(w.bits, WireOf(head).bits + 83);
    auto back = ParseWire(w);
    auto* kill = static_cast<MBomb::KillBulletMsg*>(back.get());
    EXPECT_NEAR(kill->mPos.x, 100.0397f, 1e-4f);
    // 1 is 255.5 steps of 2 / 511, rounded away from zero.
    EXPECT_FLOAT_EQ(kill->mDir.x, 256.0f * 2.0f / 511.0f);
    EXPECT_FLOAT_EQ(kill->mDir.z, -256.0f * 2.0f / 511.0f);
}

TEST_F(OrdnanceMsgWireTest, FamiliesAndAuthority)
{
    MBomb::MCreateMsg create;
    MBomb::KillBulletMsg kill;
    const MMultiMsg::MsgTypeEnum kIds[] = {MMultiMsg::MT_BOMB_CREATE, MMultiMsg::MT_CREATE, MMultiMsg::MT_NETENT,
                                           MMultiMsg::MT_KILL_BULLET, MMultiMsg::MT_CMD};
    const bool kCreate[] = {true, true, true, false, false};
    const bool kKill[] = {false, false, true, true, false};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(create.IsA(kIds[i]), kCreate[i]) << kIds[i];
        EXPECT_EQ(kill.IsA(kIds[i]), kKill[i]) << kIds[i];
    }
    EXPECT_EQ(create.mSendMode, MMsg::SM_GUARANTEED);
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(MMultiMsg::MT_BOMB_CREATE), MMultiPlayer::ORIGIN_SERVER);
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(MMultiMsg::MT_KILL_BULLET), MMultiPlayer::ORIGIN_SERVER);
}

TEST_F(OrdnanceMsgWireTest, NonFiniteVelocityRefusesThePacket)
{
    // Writers never send one; a forged packet carries the pattern of infinity.
    for (uint32_t pattern : {BitsOf(1.0f), BitsOf(std::numeric_limits<float>::infinity()), 0x7fc00000u})
    {
        PlainCreate base;
        base.mEntityId = kOrdnanceEntity;
        OutputBuffer out(256);
        base.Send(out);
        out.WriteUInt(pattern, 32);
        out.WriteUInt(0, 32);
        out.WriteUInt(0, 32);
        out.WriteBool(true);
        out.WriteUInt(0, 13);
        Wire w;
        w.bytes.assign(out.GetData(), out.GetData() + out.GetBytesUsed());
        EXPECT_EQ(ParseWire(w) == nullptr, pattern != BitsOf(1.0f)) << pattern;
    }
}

TEST_F(OrdnanceMsgWireTest, UnknownTypeCreatesNothing)
{
    MBomb::MCreateMsg msg;
    msg.mClassId = 999;
    EXPECT_EQ(msg.ClientReceiveCreate(), nullptr);
}

} // namespace
