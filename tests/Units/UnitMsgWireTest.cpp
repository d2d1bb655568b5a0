// The wire forms of the damageable object's and the base unit's messages: the exact bytes each
// writes, what the message table builds back from them, the families each answers, and the
// packets a receiver refuses.
#include "MFailureCmdMsg.h"
#include "MRaces.h"
#include "MRelocateMsg.h"
#include "MVehicleMsgs.h"
#include "TvFragileMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

namespace
{

constexpr uint16_t kWireEntity = 291;

std::vector<uint8_t> BytesOf(const MMultiMsg& msg, size_t* bits)
{
    OutputBuffer out(64);
    msg.Send(out);
    *bits = out.GetBitsUsed();
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetBytesUsed());
}

std::unique_ptr<MMultiMsg> Parse(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> copy = bytes;
    InputBuffer in(copy.data(), copy.size(), true);
    return std::unique_ptr<MMultiMsg>(MMultiMsg::Create(in));
}

class UnitMsgWireTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFragileMsgs();
        RegisterVehicleMsgs();
        RegisterRelocateMsg();
        // Races 0 and 5 exist; the others do not.
        races.assign(6, nullptr);
        races[0] = new MRace;
        races[5] = new MRace;
    }
    void TearDown() override
    {
        for (MRace*& r : races)
            delete r;
        races.clear();
    }
    template <class M>
    static std::unique_ptr<M> Addressed(std::unique_ptr<M> msg, bool cmdHandler = false)
    {
        msg->mEntityId = kWireEntity;
        if constexpr (std::is_base_of_v<MNetEntCmdMsg, M>)
            msg->mCmdHandler = cmdHandler;
        return msg;
    }
};

std::unique_ptr<MVehicle::MGunControlMsg> GunMsg(unsigned int state, Orn::cVector3 aim, float heading, float pitch,
                                                 bool held, bool pressed, bool hasTarget, uint16_t target)
{
    return std::make_unique<MVehicle::MGunControlMsg>(state, aim, heading, pitch, held, pressed, hasTarget, target);
}

std::unique_ptr<MRelocateMsg> Relocation(bool hasAngle, float angle, bool hasPos, Orn::cVector3 pos, int shape)
{
    auto m = std::make_unique<MRelocateMsg>();
    m->mHasAngle = hasAngle;
    m->mAngle = angle;
    m->mHasPos = hasPos;
    m->mPos = pos;
    m->mFormationShape = shape;
    return m;
}

template <class M>
std::unique_ptr<M> Failure(float value)
{
    auto m = std::make_unique<M>();
    m->mValue = value;
    return m;
}

// Every message of the two classes against bytes packed by hand (least significant bit first):
// entity 291, urgent clear.
TEST_F(UnitMsgWireTest, EachMessageWritesItsBytes)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<MMultiMsg> msg;
        size_t bits;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"210 hit points", Addressed(std::make_unique<TvFragile::MSetHPMsg>(200)), 29, {0xd2, 0x23, 0x01, 0x19}});
    cases.push_back({"86 damaged graphics", Addressed(std::make_unique<TvFragile::MDamagedGFXLevelCmdMsg>(3), true), 24,
                     {0x56, 0x23, 0xe1}});
    cases.push_back({"125 new value 256 goes as 255", Addressed(std::make_unique<MVehicle::MSetInferiorFailureMsg>(), true),
                     31, {0x7d, 0x23, 0xe1, 0x7f}});
    cases.push_back({"126 value 0.35 goes as 1", Addressed(Failure<MVehicle::MClearInferiorFailureMsg>(0.35f)), 31,
                     {0x7e, 0x23, 0xc1, 0x00}});
    cases.push_back({"125 value 0.1 goes without", Addressed(Failure<MVehicle::MSetInferiorFailureMsg>(0.1f), true), 23,
                     {0x7d, 0x23, 0x21}});
    cases.push_back({"151 angle and place", Addressed(Relocation(true, 1.5f, true, {10.0f, -20.5f, 30000.0f}, -3), true),
                     156, {0x97, 0x23, 0xe1, 0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xa4, 0xc1,
                           0x00, 0x60, 0xea, 0x46, 0x0d}});
    cases.push_back({"151 place only", Addressed(Relocation(false, 9.0f, true, {-1.0f, 0.0f, 2.0f}, 2)), 124,
                     {0x97, 0x23, 0x81, 0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x02}});
    cases.push_back({"122 launch", Addressed(std::make_unique<MVehicle::MShipYardLaunchCmdMsg>(true), true), 23,
                     {0x7a, 0x23, 0x61}});
    cases.push_back({"123 launch parameter", Addressed(std::make_unique<MVehicle::MCarriedUnitLaunchCmdMsg>(-0.75f)), 54,
                     {0x7b, 0x23, 0x01, 0x00, 0x00, 0xd0, 0x2f}});
    cases.push_back({"124 launched unit", Addressed(std::make_unique<MVehicle::MAddLaunchedUnitCmdMsg>(4095), true), 34,
                     {0x7c, 0x23, 0xe1, 0xff, 0x03}});
    cases.push_back({"124 a local unit goes as none", Addressed(std::make_unique<MVehicle::MAddLaunchedUnitCmdMsg>(5000), true),
                     34, {0x7c, 0x23, 0x21, 0x00, 0x00}});
    cases.push_back({"127 party", Addressed(std::make_unique<MVehicle::MSetPartyMsg>(2)), 24, {0x7f, 0x23, 0x41}});
    cases.push_back({"128 race", Addressed(std::make_unique<MVehicle::MSetRaceMsg>(5)), 25, {0x80, 0x23, 0xa1, 0x00}});
    // Header 21 bits, then 150 with a target and 138 without.
    cases.push_back({"121 artillery with target", Addressed(GunMsg(3, {1.0f, 2.0f, -3.0f}, -3.0f, 2.0f, true, false, true, 77)),
                     21 + 150, {0x79, 0x23, 0x61, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0xc0,
                                0x31, 0x0c, 0x63, 0xfe, 0xd1, 0x26, 0x00}});
    cases.push_back({"121 anti-aircraft without target",
                     Addressed(GunMsg(1, {0.0f, -5.5f, 100.0f}, 0.5f, -0.25f, false, true, false, 77)), 21 + 138,
                     {0x79, 0x23, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb0, 0xc0, 0x00, 0x00, 0xc8, 0x42, 0xa2,
                      0x28, 0xbc, 0xae, 0x2f}});
    for (const Case& c : cases)
    {
        size_t bits = 0;
        const std::vector<uint8_t> bytes = BytesOf(*c.msg, &bits);
        EXPECT_EQ(bits, c.bits) << c.what;
        EXPECT_EQ(bytes, c.bytes) << c.what;
        // What the table builds from those bytes writes them again.
        std::unique_ptr<MMultiMsg> back = Parse(c.bytes);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(back->GetType(), c.msg->GetType()) << c.what;
        EXPECT_EQ(static_cast<const MNetEntMsg&>(*back).mEntityId, kWireEntity) << c.what;
        size_t backBits = 0;
        EXPECT_EQ(BytesOf(*back, &backBits), c.bytes) << c.what;
        EXPECT_EQ(backBits, c.bits) << c.what;
    }
}

TEST_F(UnitMsgWireTest, ReceivedValuesAreWhatTheFieldsCarry)
{
    struct FailureCase
    {
        float sent;
        float arrives;
    };
    const FailureCase kFailures[] = {
        {256.0f, 63.75f}, {0.35f, 0.25f}, {0.1f, -1.0f}, {0.0f, -1.0f}, {-4.0f, -1.0f}, {10.0f, 10.0f},
        {std::numeric_limits<float>::quiet_NaN(), -1.0f}, {std::numeric_limits<float>::infinity(), 63.75f},
    };
    for (const FailureCase& c : kFailures)
    {
        size_t bits = 0;
        std::unique_ptr<MMultiMsg> back = Parse(BytesOf(*Failure<MVehicle::MSetInferiorFailureMsg>(c.sent), &bits));
        ASSERT_NE(back, nullptr) << c.sent;
        EXPECT_EQ(static_cast<const MFailureCmdMsg&>(*back).mValue, c.arrives) << c.sent;
    }

    size_t bits = 0;
    auto gun = Parse(BytesOf(*GunMsg(3, {1.0f, 2.0f, -3.0f}, -3.0f, 2.0f, true, false, true, 77), &bits));
    ASSERT_NE(gun, nullptr);
    const auto& g = static_cast<const MVehicle::MGunControlMsg&>(*gun);
    const float step = MVehicle::MGunControlMsg::kAngleRange / 131071.0f;
    EXPECT_EQ(g.mRoleState, 3u);
    EXPECT_EQ(g.mAimPoint.z, -3.0f);
    EXPECT_NEAR(g.mHeading, -3.0f, step);
    EXPECT_NEAR(g.mPitch, 1.57f, step) << "the pitch was held to 1.57 before it left";
    EXPECT_TRUE(g.mFireHeld);
    EXPECT_FALSE(g.mFirePressed);
    EXPECT_TRUE(g.mHasTarget);
    EXPECT_EQ(g.mTargetId, 77);
    EXPECT_EQ(g.mSendMode, MMsg::SM_UNGUARANTEED);

    // A local target names nothing elsewhere: it goes as no target, the id field absent.
    auto local = GunMsg(4, {0, 0, 0}, 0.0f, 0.0f, false, true, true, 4097);
    EXPECT_EQ(BytesOf(*local, &bits).size(), 20u);
    EXPECT_EQ(bits, 21u + 138u);
    EXPECT_EQ(GunMsg(1, {0, 0, 0}, 0.0f, -2.0f, false, false, false, 0)->mPitch, -1.57f);

    auto place = Parse(BytesOf(*Relocation(true, -2.5f, false, {}, -8), &bits));
    ASSERT_NE(place, nullptr);
    const auto& p = static_cast<const MRelocateMsg&>(*place);
    EXPECT_TRUE(p.mHasAngle);
    EXPECT_FALSE(p.mHasPos);
    EXPECT_EQ(p.mAngle, -2.5f);
    EXPECT_EQ(p.mFormationShape, -8);
}

TEST_F(UnitMsgWireTest, EachClassAnswersItsIdAndFamiliesOnly)
{
    using M = MMultiMsg;
    struct Case
    {
        std::unique_ptr<MMultiMsg> msg;
        std::set<int> answers;
        MMsg::SendModeEnum mode;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<TvFragile::MSetHPMsg>(), {210, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<TvFragile::MDamagedGFXLevelCmdMsg>(), {86, 73, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MFailureCmdMsg>(), {98, 73, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MVehicle::MSetInferiorFailureMsg>(), {125, 98, 73, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MVehicle::MClearInferiorFailureMsg>(), {126, 98, 73, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MRelocateMsg>(), {151, 73, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MVehicle::MShipYardLaunchCmdMsg>(), {122, 73, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MVehicle::MCarriedUnitLaunchCmdMsg>(), {123, 73, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MVehicle::MAddLaunchedUnitCmdMsg>(), {124, 73, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MVehicle::MSetPartyMsg>(), {127, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MVehicle::MSetRaceMsg>(), {128, 70}, MMsg::SM_GUARANTEED});
    cases.push_back({std::make_unique<MVehicle::MGunControlMsg>(), {121, 74, 70}, MMsg::SM_UNGUARANTEED});
    for (const Case& c : cases)
    {
        for (int t = 0; t < M::MT_LAST; ++t)
            EXPECT_EQ(c.msg->IsA(static_cast<M::MsgTypeEnum>(t)), c.answers.count(t) == 1)
                << M::TypeName(c.msg->GetType()) << " asked " << t;
        EXPECT_EQ(c.msg->mSendMode, c.mode) << M::TypeName(c.msg->GetType());
    }
    // The failure family is never built, whatever asks.
    EXPECT_FALSE(M::RegisterFactory(M::MT_FAILURE, &M::MakeMsg<MFailureCmdMsg>));
    EXPECT_EQ(Parse({0x62, 0x23, 0x01, 0x00}), nullptr);
}

// Packets a receiver cannot use build nothing: the rest of the packet is dropped.
TEST_F(UnitMsgWireTest, BadPacketsBuildNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        MMultiMsg::MsgTypeEnum type;
        bool command;
        std::function<void(OutputBuffer&)> body;
    };
    auto rawFloat = [](OutputBuffer& o, float v) {
        uint32_t raw = 0;
        std::memcpy(&raw, &v, sizeof raw);
        o.WriteUInt(raw, 32);
    };
    const Case kCases[] = {
        {"party 3", MMultiMsg::MT_VEHICLE_SET_PARTY, false, [](OutputBuffer& o) { o.WriteUInt(3, 3); }},
        {"party 7", MMultiMsg::MT_VEHICLE_SET_PARTY, false, [](OutputBuffer& o) { o.WriteUInt(7, 3); }},
        {"race without entry", MMultiMsg::MT_VEHICLE_SET_RACE, false, [](OutputBuffer& o) { o.WriteUInt(3, 4); }},
        {"race past the table", MMultiMsg::MT_VEHICLE_SET_RACE, false, [](OutputBuffer& o) { o.WriteUInt(15, 4); }},
        {"relocation NaN angle", MMultiMsg::MT_ENTITY_RELOCATE, true,
         [&](OutputBuffer& o) { o.WriteBool(true); o.WriteBool(false); rawFloat(o, nan); o.WriteUInt(0, 4); }},
        {"relocation infinite place", MMultiMsg::MT_ENTITY_RELOCATE, true,
         [&](OutputBuffer& o) { o.WriteBool(false); o.WriteBool(true); rawFloat(o, 1.0f); rawFloat(o, inf); rawFloat(o, 0.0f); o.WriteUInt(0, 4); }},
        {"relocation cut short", MMultiMsg::MT_ENTITY_RELOCATE, true,
         [&](OutputBuffer& o) { o.WriteBool(false); o.WriteBool(true); rawFloat(o, 1.0f); }},
        {"launch parameter NaN", MMultiMsg::MT_VEHICLE_UNIT_LAUNCH, true, [&](OutputBuffer& o) { rawFloat(o, nan); }},
        {"gun control NaN aim point", MMultiMsg::MT_VEHICLE_GUN_CONTROL, false,
         [&](OutputBuffer& o) { o.WriteUInt(3, 3); rawFloat(o, 0.0f); rawFloat(o, nan); rawFloat(o, 0.0f); o.WriteUInt(0, 18); o.WriteUInt(0, 18); o.WriteUInt(0, 3); }},
        {"gun control target cut short", MMultiMsg::MT_VEHICLE_GUN_CONTROL, false,
         [&](OutputBuffer& o) { o.WriteUInt(1, 3); for (int i = 0; i < 3; ++i) rawFloat(o, 0.0f); o.WriteUInt(0, 18); o.WriteUInt(0, 18); o.WriteUInt(4, 3); o.WriteUInt(5, 4); }},
        {"failure value cut short", MMultiMsg::MT_VEHICLE_SET_INFERIORFAILURE, true, [](OutputBuffer& o) { o.WriteBool(true); }},
        {"hit points cut short", MMultiMsg::MT_FRAGILE_SETHP, false, [](OutputBuffer&) {}},
    };
    for (const Case& c : kCases)
    {
        OutputBuffer out(64);
        out.WriteUInt(c.type, 8);
        out.WriteMUID(kWireEntity, 12);
        out.WriteBool(false);
        if (c.command)
            out.WriteBool(false);
        c.body(out);
        ASSERT_FALSE(out.HasError()) << c.what;
        std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetBytesUsed());
        EXPECT_EQ(Parse(bytes), nullptr) << c.what;
    }
    // The same fields within their ranges build.
    EXPECT_NE(Parse({0x7f, 0x23, 0x41}), nullptr) << "party 2";
    EXPECT_NE(Parse({0x80, 0x23, 0x01, 0x00}), nullptr) << "race 0";
}

} // namespace
