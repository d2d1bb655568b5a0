// The plane's messages on the wire: each class's exact bits, the round trip through the
// message table, and the packets a receiver refuses.
#include "MPlaneMsgs.h"

#include "MMultiPlayer.h"
#include "WireBits.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using PlaneWriter = std::function<void(OutputBuffer&)>;

const auto ParsePlaneMsg = &wirebits::Parse;

const auto PlaneBits = &wirebits::Bits;

const auto PlaneBitsOfMsg = &wirebits::BitsOfMsg;

std::string PlaneBitsOf(const PlaneWriter& w)
{
    OutputBuffer out(2048);
    w(out);
    return PlaneBits(out);
}

void PlaneEntHead(OutputBuffer& o, MMultiMsg::MsgTypeEnum type)
{
    o.WriteUInt(type, 8);
    o.WriteMUID(33, 12);
    o.WriteBool(false);
}

void PlaneCmdHead(OutputBuffer& o, MMultiMsg::MsgTypeEnum type)
{
    PlaneEntHead(o, type);
    o.WriteBool(false);
}

void PlaneRaw(OutputBuffer& o, float v)
{
    uint32_t raw = 0;
    std::memcpy(&raw, &v, 4);
    o.WriteUInt(raw, 32);
}

template <class T>
std::unique_ptr<T> Addressed(std::unique_ptr<T> msg)
{
    msg->mEntityId = 33;
    return msg;
}

class PlaneMsgWireTest : public ::testing::Test
{
protected:
    void SetUp() override { MMultiMsg::RegisterGameMsgs(); }
};

TEST_F(PlaneMsgWireTest, EveryCommandWritesItsFieldsAndReadsThemBack)
{
    using M = MMultiMsg;
    struct Case
    {
        const char* what;
        std::unique_ptr<MMultiMsg> msg;
        PlaneWriter want;
    };
    std::vector<Case> cases;
    auto explosion = Addressed(std::make_unique<MExplosionFailureCmdMsg>());
    explosion->mValue = 1000.0f;  // arrives as 63.75 s
    cases.push_back({"99", std::move(explosion), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_EXPLOSIONFAILURE);
                         o.WriteBool(true);
                         o.WriteUInt(255, 8);
                     }});
    auto splash = Addressed(std::make_unique<MSplashFailureCmdMsg>());
    splash->mValue = 0.1f;  // too short to travel: arrives as none
    cases.push_back({"100", std::move(splash), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_SPLASHFAILURE);
                         o.WriteBool(false);
                     }});
    auto fire = Addressed(std::make_unique<MEngineFireFailureCmdMsg>());
    fire->mValue = 99.0f;
    fire->mEngine = 2;
    cases.push_back({"101", std::move(fire), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_ENGINEFIREFAILURE);
                         o.WriteBool(true);
                         o.WriteUInt(255, 8);
                         o.WriteUInt(2, 2);
                     }});
    auto lost = Addressed(std::make_unique<MEnginesLostFailureCmdMsg>());
    lost->mValue = 2.5f;
    cases.push_back({"102", std::move(lost), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_ENGINESLOSTFAILURE);
                         o.WriteBool(true);
                         o.WriteUInt(10, 8);
                     }});
    auto spin = Addressed(std::make_unique<MSpinningFailureCmdMsg>());
    spin->mValue = 1000.0f;
    spin->mRight = true;
    cases.push_back({"103", std::move(spin), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_SPINNINGFAILURE);
                         o.WriteBool(true);
                         o.WriteUInt(255, 8);
                         o.WriteBool(true);
                     }});
    auto state = Addressed(std::make_unique<MPlane::MChangeStateCmdMsg>());
    state->mFrom = 7;
    state->mTo = 4;
    cases.push_back({"195", std::move(state), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_PLANE_CHANGE_STATE);
                         o.WriteUInt(7, 3);
                         o.WriteUInt(4, 3);
                     }});
    cases.push_back({"196", Addressed(std::make_unique<MPlane::MBombTriggerCmdMsg>()),
                     [](OutputBuffer& o) { PlaneCmdHead(o, M::MT_PLANE_BOMB_TRIGGER); }});
    cases.push_back({"197", Addressed(std::make_unique<MPlane::MTouchDownCmdMsg>()),
                     [](OutputBuffer& o) { PlaneCmdHead(o, M::MT_PLANE_TOUCHDOWN); }});
    auto takeOff = Addressed(std::make_unique<MPlane::MTakeOffCmdMsg>());
    takeOff->mAlign = true;
    cases.push_back({"198", std::move(takeOff), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_PLANE_TAKEOFF);
                         o.WriteBool(true);
                     }});
    auto gone = Addressed(std::make_unique<MPlane::MDisappearCmdMsg>());
    gone->mBaseId = 4000;
    cases.push_back({"199", std::move(gone), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_PLANE_DISAPPEAR);
                         o.WriteMUID(4000, 12);
                     }});
    auto rot = Addressed(std::make_unique<MPlane::MDeadMeatRotationCmdMsg>());
    rot->mRotation = {1.5f, -2.0f, 0.25f};
    cases.push_back({"200", std::move(rot), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_PLANE_DEADMEATROT);
                         PlaneRaw(o, 1.5f);
                         PlaneRaw(o, -2.0f);
                         PlaneRaw(o, 0.25f);
                     }});
    auto factors = Addressed(std::make_unique<MPlane::MControlFactorCmdMsg>());
    factors->mFactors[0] = 0.5f;
    factors->mFactors[2] = 0.0f;
    factors->mFactors[4] = 0.0f;  // an engine factor never travels
    cases.push_back({"201", std::move(factors), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_PLANE_CONTROLFACTOR);
                         o.WriteUInt(128, 8);  // 0.5 x 255, halves away from zero
                         o.WriteUInt(255, 8);
                         o.WriteUInt(0, 8);
                     }});
    auto hit = Addressed(std::make_unique<MPlane::MPlaneHitCmdMsg>());
    hit->mKind = 3;
    hit->mPos = {1, 2, 3};
    hit->mDir = {-4, 5, -6};
    cases.push_back({"202", std::move(hit), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_PLANE_HIT);
                         o.WriteUInt(3, 3);
                         for (float v : {1.0f, 2.0f, 3.0f, -4.0f, 5.0f, -6.0f})
                             PlaneRaw(o, v);
                     }});
    auto time = Addressed(std::make_unique<MPlane::MPlanePlayerLastCommandTimeMsg>());
    time->mPlayer = 5;
    time->mTime = 12.5f;
    cases.push_back({"204", std::move(time), [](OutputBuffer& o) {
                         PlaneCmdHead(o, M::MT_PLANE_PCMDLASTTIME);
                         o.WriteSInt(5, 4);
                         PlaneRaw(o, 12.5f);
                     }});
    for (const Case& c : cases)
    {
        OutputBuffer out(256);
        c.msg->Send(out);
        ASSERT_FALSE(out.HasError()) << c.what;
        EXPECT_EQ(PlaneBits(out), PlaneBitsOf(c.want)) << c.what;
        const std::unique_ptr<MMultiMsg> back = ParsePlaneMsg(out);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(back->GetType(), c.msg->GetType()) << c.what;
        // What the receiver holds writes the same bits again.
        EXPECT_EQ(PlaneBitsOfMsg(*back), PlaneBits(out)) << c.what;
    }
}

TEST_F(PlaneMsgWireTest, ReceivedValuesAreWhatTheWireCanHold)
{
    auto roundTrip = [](const MMultiMsg& msg) {
        OutputBuffer out(256);
        msg.Send(out);
        return ParsePlaneMsg(out);
    };
    MExplosionFailureCmdMsg explosion;
    explosion.mValue = 1000.0f;
    EXPECT_FLOAT_EQ(static_cast<MFailureCmdMsg&>(*roundTrip(explosion)).mValue, 63.75f);
    explosion.mValue = -1.0f;
    EXPECT_FLOAT_EQ(static_cast<MFailureCmdMsg&>(*roundTrip(explosion)).mValue, -1.0f);

    MPlane::MControlFactorCmdMsg factors;
    for (float& f : factors.mFactors)
        f = 0.5f;
    const auto back = roundTrip(factors);
    const auto& got = static_cast<const MPlane::MControlFactorCmdMsg&>(*back);
    EXPECT_NEAR(got.mFactors[0], 0.5f, 1.0f / 255.0f);
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(got.mFactors[i], 1.0f) << "engine " << i - 3;

    // Each failure answers its id, the failure family and the command families.
    MSpinningFailureCmdMsg spin;
    for (MMultiMsg::MsgTypeEnum t : {MMultiMsg::MT_SPINNINGFAILURE, MMultiMsg::MT_FAILURE, MMultiMsg::MT_NETENT})
        EXPECT_TRUE(spin.IsA(t)) << t;
    EXPECT_FALSE(spin.IsA(MMultiMsg::MT_EXPLOSIONFAILURE));
}

TEST_F(PlaneMsgWireTest, TheAcknowledgementCarriesAtMost127Ids)
{
    MPlane::MPlaneSyncAckMsg ack;
    for (uint16_t id = 1; id <= 130; ++id)
        ack.mIds.push_back(id);
    OutputBuffer out(1024);
    ack.Send(out);
    std::string want = PlaneBitsOf([](OutputBuffer& o) {
        o.WriteUInt(MMultiMsg::MT_PLANE_SYNC_ACK, 8);
        o.WriteUInt(127, 7);
        for (uint16_t id = 1; id <= 127; ++id)
            o.WriteMUID(id, 12);
    });
    EXPECT_EQ(PlaneBits(out), want);
    const auto back = ParsePlaneMsg(out);
    ASSERT_NE(back, nullptr);
    const auto& got = static_cast<const MPlane::MPlaneSyncAckMsg&>(*back);
    ASSERT_EQ(got.mIds.size(), 127u);
    EXPECT_EQ(got.mIds.back(), 127);
}

// ---- 193 ----------------------------------------------------------------------------------

MPlane::MSyncMsg FlyingSync()
{
    MPlane::MSyncMsg m;
    m.mEntityId = 33;
    m.mState = MPlane::PLANE_FLYING;
    m.mPos = {1000.0f, 300.0f, -2000.0f};
    m.mAngles[0] = 0.1f;
    m.mAngles[1] = -1.0f;
    m.mAngles[2] = 0.5f;
    m.mYawInput = 0.5f;
    m.mPitchInput = 0.0f;
    m.mRollInput = -1.0f;
    m.mPwrInput = 0.75f;
    m.mAirBrakeInput = 0.0f;
    m.mControlBytes[2] = 1;
    m.mDynamics.WorldVelocity = {30.0f, -100.0f, 5.0f};
    m.mDynamics.LocalVelocity = {2.0f, -1.0f, 90.0f};
    m.mDynamics.AngularVelocity = {0.25f, -1.0f, 0.0f};
    m.mDynamics.Turbo = true;
    return m;
}

// The fields after the head that every non-short form writes: position and angles.
void PlaneSyncPose(OutputBuffer& o, const MPlane::MSyncMsg& m, int level)
{
    o.WriteFloat(m.mPos.x, false, true, 24000.0f, 22 - 3 * level);
    o.WriteFloat(m.mPos.y + 150.0f, false, false, 2048.0f, 20 - 3 * level);
    o.WriteFloat(m.mPos.z, false, true, 24000.0f, 22 - 3 * level);
    for (float a : m.mAngles)
    {
        o.WriteBool(true);
        o.WriteFloat(a, false, true, 3.1415927f, 14 - 2 * level);
    }
}

void PlaneSyncControls(OutputBuffer& o, const MPlane::MSyncMsg& m)
{
    o.WriteBool(true);
    o.WriteFloat(m.mPwrInput, true, false, 1.0f, 7);
    for (float v : {m.mYawInput, m.mRollInput, m.mPitchInput})
    {
        o.WriteBool(true);
        o.WriteFloat(v, true, true, 1.0f, 8);
    }
    o.WriteBool(true);
    o.WriteFloat(m.mAirBrakeInput, true, false, 1.0f, 7);
    o.WriteBool(m.mControlBytes[2] != 0);  // fire, turbo, flight-model flag
    o.WriteBool(m.mDynamics.Turbo);
    o.WriteBool(m.mDynamics.FlightModelFlag);
}

TEST_F(PlaneMsgWireTest, TheFullSyncWritesWorldMotionStateAndTheRopeOnlyOnTheRunway)
{
    for (uint8_t state : {uint8_t(MPlane::PLANE_FLYING), uint8_t(MPlane::PLANE_RUNWAY)})
    {
        MPlane::MSyncMsg m = FlyingSync();
        m.mState = state;
        m.mLanded = true;
        m.mDynamics.WireRope = 0.5f;
        MPlane::MSyncMsg::sMaxWireRope = 8.0f;
        const std::string want = PlaneBitsOf([&m, state](OutputBuffer& o) {
            PlaneEntHead(o, MMultiMsg::MT_PLANE_SYNC);
            o.WriteBool(false);
            PlaneSyncPose(o, m, 0);
            // 30 is small, -100 is not, 5 is small; angular 0.25 and 0 small, -1 not.
            o.WriteBool(true);
            o.WriteFloat(30.0f, false, true, 60.0f, 10);
            o.WriteBool(false);
            o.WriteFloat(-100.0f, false, true, 1024.0f, 16);
            o.WriteBool(true);
            o.WriteFloat(5.0f, false, true, 60.0f, 10);
            o.WriteBool(true);
            o.WriteFloat(0.25f, false, true, 0.5f, 14);
            o.WriteBool(false);
            o.WriteFloat(-1.0f, false, true, 6.0f, 18);
            o.WriteBool(true);
            o.WriteFloat(0.0f, false, true, 0.5f, 14);
            o.WriteBool(false);  // water hit
            PlaneSyncControls(o, m);
            o.WriteUInt(state, 3);
            o.WriteBool(true);
            if (state == MPlane::PLANE_RUNWAY)
                o.WriteFloat(0.5f, false, false, 8.0f, 10);
        });
        OutputBuffer out(512);
        m.Send(out);
        EXPECT_EQ(PlaneBits(out), want) << int(state);
        const auto back = ParsePlaneMsg(out);
        ASSERT_NE(back, nullptr);
        const auto& got = static_cast<const MPlane::MSyncMsg&>(*back);
        EXPECT_EQ(got.mState, state);
        EXPECT_TRUE(got.mLanded);
        EXPECT_FALSE(got.mDynamics.LocalForm);
        EXPECT_NEAR(got.mDynamics.WorldVelocity.y, -100.0f, 0.05f);
        EXPECT_NEAR(got.mDynamics.WireRope, state == MPlane::PLANE_RUNWAY ? 0.5f : 0.0f, 0.01f);
        EXPECT_NEAR(got.mPos.y, 300.0f, 0.01f);
        EXPECT_TRUE(got.mControlBytes[2] != 0);
        MPlane::MSyncMsg::sMaxWireRope = 1.0f;
    }
}

TEST_F(PlaneMsgWireTest, CompactSyncsShrinkByLevelAndAlwaysMeanFlying)
{
    struct Case
    {
        int level;
        int posBits, heightBits, angleBits;
    };
    const Case kCases[] = {{0, 22, 20, 14}, {1, 19, 17, 12}, {2, 16, 14, 10}, {3, 13, 11, 8}};
    for (const Case& c : kCases)
    {
        MPlane::MSyncMsg m = FlyingSync();
        m.mState = MPlane::PLANE_RUNWAY;  // a compact message names no state
        m.mCompact = true;
        m.mLevel = c.level;
        const std::string want = PlaneBitsOf([&m, &c](OutputBuffer& o) {
            PlaneEntHead(o, MMultiMsg::MT_PLANE_SYNC);
            o.WriteBool(true);
            o.WriteUInt(static_cast<unsigned int>(c.level), 2);
            if (c.level == 0)
                o.WriteBool(false);
            o.WriteFloat(m.mPos.x, false, true, 24000.0f, c.posBits);
            o.WriteFloat(m.mPos.y + 150.0f, false, false, 2048.0f, c.heightBits);
            o.WriteFloat(m.mPos.z, false, true, 24000.0f, c.posBits);
            for (float a : m.mAngles)
            {
                o.WriteBool(true);
                o.WriteFloat(a, false, true, 3.1415927f, c.angleBits);
            }
            o.WriteBool(false);  // not straight
            for (float v : {2.0f, -1.0f})
            {
                o.WriteBool(true);
                o.WriteFloat(v, false, true, 100.0f, 16 - 2 * c.level);
            }
            o.WriteBool(true);
            o.WriteFloat(90.0f + 80.0f, false, false, 1024.0f, 18 - 2 * c.level);
            for (float w : {0.25f, -1.0f, 0.0f})
            {
                o.WriteBool(true);
                o.WriteFloat(w, false, true, 8.0f, 15 - 2 * c.level);
            }
            o.WriteBool(false);
            PlaneSyncControls(o, m);
        });
        OutputBuffer out(512);
        m.Send(out);
        EXPECT_EQ(PlaneBits(out), want) << c.level;
        const auto back = ParsePlaneMsg(out);
        ASSERT_NE(back, nullptr) << c.level;
        const auto& got = static_cast<const MPlane::MSyncMsg&>(*back);
        EXPECT_EQ(got.mState, MPlane::PLANE_FLYING) << c.level;
        EXPECT_FALSE(got.mLanded);
        EXPECT_TRUE(got.mDynamics.LocalForm);
        EXPECT_EQ(got.mLevel, c.level);
        EXPECT_NEAR(got.mDynamics.LocalVelocity.z, 90.0f, 1.0f) << c.level;
    }
}

TEST_F(PlaneMsgWireTest, OutOfRangeValuesArriveClamped)
{
    struct Case
    {
        float height, forward;
        float wantHeight, wantForward;
    };
    const Case kCases[] = {{2000.0f, -90.0f, 1897.0f, -80.0f}, {-500.0f, 2000.0f, -150.0f, 944.0f}};
    for (const Case& c : kCases)
    {
        MPlane::MSyncMsg m = FlyingSync();
        m.mCompact = true;
        m.mPos.y = c.height;
        m.mDynamics.LocalVelocity = {0.0f, 0.0f, c.forward};
        OutputBuffer out(512);
        m.Send(out);
        const auto back = ParsePlaneMsg(out);
        ASSERT_NE(back, nullptr);
        const auto& got = static_cast<const MPlane::MSyncMsg&>(*back);
        EXPECT_NEAR(got.mPos.y, c.wantHeight, 0.01f) << c.height;
        EXPECT_NEAR(got.mDynamics.LocalVelocity.z, c.wantForward, 0.01f) << c.forward;
        // Straight flight: both sideways components arrive as exactly 0.
        EXPECT_EQ(got.mDynamics.LocalVelocity.x, 0.0f);
        EXPECT_EQ(got.mDynamics.LocalVelocity.y, 0.0f);
        EXPECT_TRUE(got.mPresent[MPlane::MSyncMsg::F_LOCALVEL_X]);
    }
}

TEST_F(PlaneMsgWireTest, TheShortFormCarriesOnlyTheHeadAndTheWaterHit)
{
    MPlane::MSyncMsg m = FlyingSync();
    m.mCompact = true;
    m.mShort = true;
    m.mWaterHit = true;
    OutputBuffer out(64);
    m.Send(out);
    EXPECT_EQ(PlaneBits(out), PlaneBitsOf([](OutputBuffer& o) {
                  PlaneEntHead(o, MMultiMsg::MT_PLANE_SYNC);
                  o.WriteBool(true);
                  o.WriteUInt(0, 2);
                  o.WriteBool(true);
                  o.WriteBool(true);
              }));
}

TEST_F(PlaneMsgWireTest, TheRecordSendsOnlyChangesAndTurnsCompactAfterTenMessages)
{
    PlaneSyncRecord record;
    std::vector<bool> compact;
    std::vector<size_t> sizes;
    for (int i = 0; i < 12; ++i)
    {
        MPlane::MSyncMsg m = FlyingSync();
        m.mRecord = &record;
        m.mLevel = 1;
        OutputBuffer out(512);
        m.Send(out);
        compact.push_back(m.mCompact);
        sizes.push_back(out.GetBitsUsed());
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(compact[i]) << i;
    EXPECT_TRUE(compact[10]);
    EXPECT_TRUE(compact[11]);
    // An unchanged compact message leaves the delta-coded fields out.
    EXPECT_LT(sizes[11], sizes[10]);
    // Any other state brings the full form back for five messages.
    MPlane::MSyncMsg water = FlyingSync();
    water.mState = MPlane::PLANE_WATER;
    water.mRecord = &record;
    OutputBuffer out(512);
    water.Send(out);
    EXPECT_FALSE(water.mCompact);
    EXPECT_EQ(record.CompactCountdown, 4);
}

TEST_F(PlaneMsgWireTest, AReceiverCompletesAbsentFieldsFromItsRecord)
{
    PlaneSyncRecord sender;
    PlaneSyncRecord receiver;
    MPlane::MSyncMsg first = FlyingSync();
    first.mRecord = &sender;
    OutputBuffer a(512);
    first.Send(a);
    auto got = ParsePlaneMsg(a);
    auto& one = static_cast<MPlane::MSyncMsg&>(*got);
    one.SetLastSyncInfo(nullptr, &receiver);
    EXPECT_NEAR(receiver.LastYaw, 0.5f, 0.01f);
    // The second message leaves the unchanged yaw out; the receiver's record supplies it.
    MPlane::MSyncMsg second = FlyingSync();
    second.mRecord = &sender;
    OutputBuffer b(512);
    second.Send(b);
    auto got2 = ParsePlaneMsg(b);
    auto& two = static_cast<MPlane::MSyncMsg&>(*got2);
    EXPECT_FALSE(two.mPresent[MPlane::MSyncMsg::F_YAW]);
    EXPECT_EQ(two.mYawInput, 0.0f);
    two.SetLastSyncInfo(nullptr, &receiver);
    EXPECT_NEAR(two.mYawInput, 0.5f, 0.01f);
}

TEST_F(PlaneMsgWireTest, MalformedPacketsAreRefused)
{
    using M = MMultiMsg;
    struct Case
    {
        const char* what;
        PlaneWriter packet;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case kCases[] = {
        {"200 with a NaN", [nan](OutputBuffer& o) {
             PlaneCmdHead(o, M::MT_PLANE_DEADMEATROT);
             PlaneRaw(o, 1.0f);
             PlaneRaw(o, nan);
             PlaneRaw(o, 1.0f);
         }},
        {"202 with an infinity", [inf](OutputBuffer& o) {
             PlaneCmdHead(o, M::MT_PLANE_HIT);
             o.WriteUInt(1, 3);
             for (int i = 0; i < 5; ++i)
                 PlaneRaw(o, 1.0f);
             PlaneRaw(o, inf);
         }},
        {"204 with a NaN time", [nan](OutputBuffer& o) {
             PlaneCmdHead(o, M::MT_PLANE_PCMDLASTTIME);
             o.WriteSInt(1, 4);
             PlaneRaw(o, nan);
         }},
        {"194 counting more ids than it holds", [](OutputBuffer& o) {
             o.WriteUInt(M::MT_PLANE_SYNC_ACK, 8);
             o.WriteUInt(100, 7);
             o.WriteMUID(5, 12);
         }},
        {"193 cut short", [](OutputBuffer& o) {
             PlaneEntHead(o, M::MT_PLANE_SYNC);
             o.WriteBool(false);
             o.WriteUInt(5, 10);
         }},
        {"203 is no message", [](OutputBuffer& o) { PlaneCmdHead(o, M::MT_PLANE_GUI); }},
    };
    for (const Case& c : kCases)
    {
        OutputBuffer out(256);
        c.packet(out);
        EXPECT_EQ(ParsePlaneMsg(out), nullptr) << c.what;
    }
}

TEST_F(PlaneMsgWireTest, OnlyTheServerSendsMostPlaneMessages)
{
    using M = MMultiMsg;
    using P = MMultiPlayer;
    struct Case
    {
        M::MsgTypeEnum type;
        P::eOrigin origin;
    };
    const Case kCases[] = {
        {M::MT_EXPLOSIONFAILURE, P::ORIGIN_SERVER}, {M::MT_SPINNINGFAILURE, P::ORIGIN_SERVER},
        {M::MT_PLANE_CREATE, P::ORIGIN_SERVER},     {M::MT_PLANE_SYNC, P::ORIGIN_ROLE1_OWNER},
        {M::MT_PLANE_SYNC_ACK, P::ORIGIN_ANY},      {M::MT_PLANE_CHANGE_STATE, P::ORIGIN_SERVER},
        {M::MT_PLANE_DISAPPEAR, P::ORIGIN_SERVER},  {M::MT_PLANE_DEADMEATROT, P::ORIGIN_SERVER},
        {M::MT_PLANE_CONTROLFACTOR, P::ORIGIN_SERVER}, {M::MT_PLANE_HIT, P::ORIGIN_SERVER},
        {M::MT_PLANE_PCMDLASTTIME, P::ORIGIN_OWN_SLOT},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(P::GetLegalOrigin(c.type), c.origin) << c.type;
}

} // namespace
