// The gun's messages on the wire: their exact bits, the round trip through the message table,
// the angle quantisation, the turret sync's sizes and drift, and what a receiver refuses.
#include "MGunMsgs.h"
#include "MMultiPlayer.h"
#include "WireBits.h"
#include "MSingleTurningGun.h"
#include "MTurningGun.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{

constexpr float kWirePi = 3.14159265f;

const auto GunBits = &wirebits::Bits;

const auto GunMsgBits = &wirebits::BitsOfMsg;

const auto GunParse = &wirebits::Parse;

template <class M>
std::unique_ptr<M> GunRoundTrip(const M& msg)
{
    OutputBuffer out(2048);
    msg.Send(out);
    std::unique_ptr<MMultiMsg> back = GunParse(out);
    EXPECT_NE(back, nullptr);
    auto* typed = dynamic_cast<M*>(back.get());
    EXPECT_NE(typed, nullptr);
    if (typed != nullptr)
        back.release();
    return std::unique_ptr<M>(typed);
}

void GunCmdHead(OutputBuffer& o, MMultiMsg::MsgTypeEnum type)
{
    o.WriteUInt(type, 8);
    o.WriteMUID(17, 12);
    o.WriteBool(false);
    o.WriteBool(false);
}

void RawFloat(OutputBuffer& o, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    o.WriteUInt(bits, 32);
}

class GunWire : public ::testing::Test
{
protected:
    void SetUp() override { MMultiMsg::RegisterGameMsgs(); }
};

TEST_F(GunWire, CommandLayouts)
{
    {
        MGun::MSetFireModeCmdMsg msg(2);
        msg.mEntityId = 17;
        OutputBuffer o(64);
        GunCmdHead(o, MMultiMsg::MT_GUN_SET_FIRE_MODE);
        o.WriteUInt(2, 2);
        EXPECT_EQ(GunMsgBits(msg), GunBits(o));
        EXPECT_EQ(GunRoundTrip(msg)->mode, 2);
    }
    {
        MGun::MFireCmdMsg msg(4095);
        msg.mEntityId = 17;
        OutputBuffer o(64);
        GunCmdHead(o, MMultiMsg::MT_GUN_FIRE);
        o.WriteMUID(4095, 12);
        EXPECT_EQ(GunMsgBits(msg), GunBits(o));
        MGun::MFireCmdMsg local(5000);
        local.mEntityId = 17;
        EXPECT_EQ(GunRoundTrip(local)->targetId, 0) << "a local id travels as none";
    }
    {
        MGun::MSetContFiringCmdMsg msg(true);
        msg.mEntityId = 17;
        OutputBuffer o(64);
        GunCmdHead(o, MMultiMsg::MT_R_T_GUN_SET_CONTFIRING);
        o.WriteBool(true);
        EXPECT_EQ(GunMsgBits(msg), GunBits(o));
        EXPECT_TRUE(GunRoundTrip(msg)->on);
    }
    for (const MMultiMsg::MsgTypeEnum type :
         {MMultiMsg::MT_GUN_SET_DESTROYEDFAILURE, MMultiMsg::MT_GUN_CLEAR_DESTROYEDFAILURE})
    {
        std::unique_ptr<MFailureCmdMsg> msg;
        if (type == MMultiMsg::MT_GUN_SET_DESTROYEDFAILURE)
            msg.reset(new MGun::MSetDestroyedFailureCmdMsg());
        else
            msg.reset(new MGun::MClearDestroyedFailureCmdMsg());
        msg->mEntityId = 17;
        OutputBuffer o(64);
        GunCmdHead(o, type);
        o.WriteBool(true);
        o.WriteUInt(255, 8);
        EXPECT_EQ(GunMsgBits(*msg), GunBits(o)) << type;
        EXPECT_TRUE(msg->IsA(MMultiMsg::MT_FAILURE));
        EXPECT_FALSE(msg->IsA(MMultiMsg::MT_GUN_SET_FIRE_MODE));
    }
}

TEST_F(GunWire, TheShotReportCarriesTheServersShot)
{
    MSingle_Turning_Gun::MS2CFireMsg msg;
    msg.mEntityId = 17;
    msg.horzAngle = 1.5f * kWirePi;  // sent as -pi/2
    msg.vertAngle = kWirePi;
    msg.barrel = 3;
    msg.ammo = 40000;
    msg.throwA = 1.25f;
    msg.throwB = 0.0625f;
    msg.hasFlak = true;
    msg.flakDistErr = -0.5f;
    OutputBuffer o(256);
    GunCmdHead(o, MMultiMsg::MT_S_T_GUN_FIRE);
    o.WriteSInt(-256, 10);  // -255.5 rounds away from zero
    o.WriteSInt(511, 10);
    o.WriteUInt(3, 5);
    o.WriteUInt(40000, 16);
    o.WriteBool(true);
    RawFloat(o, 1.25f);
    RawFloat(o, 0.0625f);
    o.WriteBool(true);
    RawFloat(o, -0.5f);
    EXPECT_EQ(GunMsgBits(msg), GunBits(o));
    std::unique_ptr<MSingle_Turning_Gun::MS2CFireMsg> back = GunRoundTrip(msg);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->horzAngle, -0.5f * kWirePi, 0.01f);
    EXPECT_FLOAT_EQ(back->vertAngle, kWirePi);
    EXPECT_EQ(back->ammo, 40000);
    EXPECT_EQ(back->throwA, 1.25f);
    EXPECT_EQ(back->flakDistErr, -0.5f);

    // A spread value that is not finite drops the message.
    OutputBuffer bad(256);
    GunCmdHead(bad, MMultiMsg::MT_S_T_GUN_FIRE);
    bad.WriteSInt(0, 10);
    bad.WriteSInt(0, 10);
    bad.WriteUInt(0, 5);
    bad.WriteUInt(0, 16);
    bad.WriteBool(true);
    RawFloat(bad, std::nanf(""));
    RawFloat(bad, 0.0f);
    bad.WriteBool(false);
    EXPECT_EQ(GunParse(bad), nullptr);
}

TEST_F(GunWire, TheCreateMessageCarriesTwoModesAndTheTurret)
{
    MGun::MCreateMsg msg;
    msg.mEntityId = 17;
    msg.platform = 4;
    msg.ammo[0] = 12;
    msg.ammo[1] = 0;
    msg.fireMode = 1;
    msg.turning = true;
    msg.horzAngle = kWirePi;
    msg.vertAngle = -0.25f;
    msg.destroyed = true;
    std::unique_ptr<MGun::MCreateMsg> back = GunRoundTrip(msg);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->platform, 4);
    EXPECT_EQ(back->ammo[0], 12);
    EXPECT_EQ(back->fireMode, 1);
    EXPECT_TRUE(back->turning);
    EXPECT_FLOAT_EQ(back->horzAngle, kWirePi);
    EXPECT_NEAR(back->vertAngle, -0.25f, 1e-4f);
    EXPECT_TRUE(back->destroyed);
    // Without a turret no angle is sent: 33 bits fewer, the destroyed flag still last.
    msg.turning = false;
    OutputBuffer a(2048);
    msg.Send(a);
    msg.turning = true;
    OutputBuffer b(2048);
    msg.Send(b);
    EXPECT_EQ(b.GetBitsUsed() - a.GetBitsUsed(), 32u);
}

TEST_F(GunWire, TurretSyncSizesAndQuantisation)
{
    struct Case
    {
        bool low, hasAngles;
        bool moved;
        size_t bits;
    };
    const Case kCases[] = {
        {true, true, true, 61}, {false, true, true, 77}, {true, true, false, 29}, {true, false, true, 23},
    };
    for (const Case& c : kCases)
    {
        float reference[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        M_Turning_Gun::MTurnSyncMsg msg;
        msg.mEntityId = 17;
        msg.lowPrecision = c.low;
        msg.hasAngles = c.hasAngles;
        const float a = c.moved ? kWirePi : 0.0f;
        msg.currentHorz = msg.currentVert = msg.targetHorz = msg.targetVert = a;
        msg.reference = reference;
        OutputBuffer out(256);
        msg.Send(out);
        EXPECT_EQ(out.GetBitsUsed(), c.bits) << c.low << c.hasAngles << c.moved;
    }
    // Pi is the largest step: 127 at 8 bits, 2047 at 12.
    for (const bool low : {true, false})
    {
        float reference[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        M_Turning_Gun::MTurnSyncMsg msg;
        msg.mEntityId = 17;
        msg.lowPrecision = low;
        msg.targetHorz = kWirePi;
        msg.reference = reference;
        OutputBuffer out(256);
        msg.Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        unsigned int skip = 0;
        in.ReadUInt(&skip, 23);
        bool present = false;
        in.ReadBool(&present);
        int q = 0;
        in.ReadSInt(&q, low ? 8 : 12);
        EXPECT_TRUE(present);
        EXPECT_EQ(q, low ? 127 : 2047);
    }
}

TEST_F(GunWire, SmallChangesWaitForTheDrift)
{
    struct Case
    {
        float change;
        size_t bits;
    };
    const Case kCases[] = {{0.009f, 29}, {0.01f, 37}, {-0.01f, 37}};
    for (const Case& c : kCases)
    {
        float reference[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        M_Turning_Gun::MTurnSyncMsg msg;
        msg.mEntityId = 17;
        msg.reference = reference;
        msg.targetHorz = c.change;
        OutputBuffer out(256);
        msg.Send(out);
        EXPECT_EQ(out.GetBitsUsed(), c.bits) << c.change;
    }
    // A turret standing still is quiet for ten messages and sends every angle in the eleventh.
    float reference[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    M_Turning_Gun::MTurnSyncMsg still;
    still.mEntityId = 17;
    still.reference = reference;
    int quiet = 0;
    size_t bits = 0;
    for (int i = 0; i < 20 && bits <= 29; ++i)
    {
        OutputBuffer out(256);
        still.Send(out);
        bits = out.GetBitsUsed();
        if (bits == 29)
            ++quiet;
    }
    EXPECT_EQ(quiet, 10);
    EXPECT_EQ(bits, 61u);
}

TEST_F(GunWire, OnlyTheServerSendsGunMessages)
{
    for (const unsigned int type : {104u, 105u, 171u, 172u, 174u, 175u, 176u})
        EXPECT_EQ(MMultiPlayer::GetLegalOrigin(type), MMultiPlayer::ORIGIN_SERVER) << type;
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(173), MMultiPlayer::ORIGIN_NOBODY);
}

} // namespace
