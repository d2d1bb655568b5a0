#include "MMultiMsg.h"
#include "MNetEntityMsgs.h"

#include "NetTestSupport.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using T = MMultiMsg::MsgTypeEnum;

class MsgRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MMultiMsg::ClearFactories();
        MMultiMsg::RegisterGameMsgs();
        MMultiMsg::ResetRefusedPackets();
    }
    void TearDown() override { MMultiMsg::ClearFactories(); }
};

// Send, build from the bits, Receive, Send again: the same bits, every bit consumed.
void ExpectRoundTrip(const MMultiMsg& msg, const std::string& name)
{
    OutputBuffer out(1024);
    msg.Send(out);
    ASSERT_FALSE(out.HasError()) << name;
    ASSERT_LE(out.GetBytesUsed(), 512u) << name << ": no message is larger than 512 bytes";
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
    ASSERT_NE(back, nullptr) << name;
    EXPECT_EQ(in.GetBitsUsed(), out.GetBitsUsed()) << name;
    EXPECT_EQ(back->GetType(), msg.GetType()) << name;
    EXPECT_TRUE(back->IsA(msg.GetType())) << name << " answers its own id";
    EXPECT_EQ(back->mSendMode, msg.mSendMode) << name;
    EXPECT_EQ(BitsOf(*back), BitsOf(msg)) << name;
}

TEST_F(MsgRegistryTest, EveryRegisteredClassRoundTripsItsDefaultFields)
{
    int registered = 0;
    for (unsigned int id = 0; id < MMultiMsg::MT_LAST; ++id)
    {
        // A one-byte packet holding just the id tells whether a factory exists without building.
        const uint8_t probe[64] = {static_cast<uint8_t>(id)};
        InputBuffer in(probe, sizeof probe);
        std::unique_ptr<MMultiMsg> msg(MMultiMsg::Create(in));
        if (!MMultiMsg::IsBuildableType(id))
        {
            EXPECT_EQ(msg, nullptr) << MMultiMsg::TypeName(id);
            continue;
        }
        if (msg == nullptr)
            continue;
        ++registered;
        ExpectRoundTrip(*msg, MMultiMsg::TypeName(id));
    }
    EXPECT_GE(registered, 17);
}

TEST_F(MsgRegistryTest, TheGameBuildsItsOrdnanceMessages)
{
    // A bomb bay's reload is handed to the entity as a local copy built from its bits.
    for (const T id : {MMultiMsg::MT_WATERMINE_ARM, MMultiMsg::MT_BOMB_CREATE, MMultiMsg::MT_DEPTHCHARGE_CREATE,
                       MMultiMsg::MT_PARATROOPER_LANDINGPOS, MMultiMsg::MT_PARATROOPER_CREATE,
                       MMultiMsg::MT_TORPEDO_CREATE, MMultiMsg::MT_KILL_BULLET, MMultiMsg::MT_BOMBPLATFORM_FIRE,
                       MMultiMsg::MT_BOMBPLATFORM_RELOAD, MMultiMsg::MT_MULTIBOMBPLATFORM_GENERATE})
    {
        const uint8_t probe[512] = {static_cast<uint8_t>(id)};
        InputBuffer in(probe, sizeof probe);
        std::unique_ptr<MMultiMsg> msg(MMultiMsg::Create(in));
        ASSERT_NE(msg, nullptr) << MMultiMsg::TypeName(id);
        EXPECT_EQ(msg->GetType(), id);
    }
}

TEST_F(MsgRegistryTest, FilledMessagesRoundTripBitExactly)
{
    using Maker = std::function<MMultiMsg*()>;
    const std::pair<const char*, Maker> kCases[] = {
        {"role owner take", [] {
             auto* m = new MRoleOwnerCmdMsg;
             m->mEntityId = 4095;
             m->mPlayer = 7;
             m->mRoleMask = 0x155;
             m->mTake = 1;
             m->mSetAvailable = true;
             return m;
         }},
        {"role owner change", [] {
             auto* m = new MRoleOwnerCmdMsg;
             m->mOwnerChange = true;
             m->mPlayer = 9;
             return m;
         }},
        {"role available", [] {
             auto* m = new MRoleAvailableCmdMsg;
             m->mRoleMask = 511;
             m->mPlayer = 8;
             return m;
         }},
        {"dead meat", [] {
             auto* m = new MDeadMeatCmdMsg;
             m->mDeadMeat = true;
             m->mKillReason = SEntity::KR_SELL;
             m->mUrgent = true;
             return m;
         }},
        {"destroy", [] {
             auto* m = new MDestroyCmdMsg;
             m->mKillReason = SEntity::KR_HARM;
             m->mCmdHandler = true;
             return m;
         }},
        {"exited", [] {
             auto* m = new MExitedCmdMsg;
             m->mParty = 2;
             return m;
         }},
        {"activate", [] {
             auto* m = new MNetEntity::MActivateMsg;
             m->mActivate = true;
             return m;
         }},
        {"give unit", [] {
             auto* m = new MNetEntity::MGiveUnitMsg;
             m->mPlayer = 7;
             return m;
         }},
        {"gui name", [] {
             auto* m = new MNetEntity::MSetGuiNameMsg;
             m->mName = "Yamato \"II\"";
             m->mNameFlag = true;
             return m;
         }},
        {"order to a point", [] {
             auto* m = new MNetEntity::MCmdMsg;
             m->mCommand = 15;
             m->mOrderFlag = true;
             m->mTarget = CmdTarget::Point({100.5f, -2.0f, 3e4f});
             m->mTarget.mRadius = 250.0f;
             return m;
         }},
        {"order to an entity", [] {
             auto* m = new MNetEntity::MCmdMsg;
             m->mCommand = 1;
             m->mTarget.mHasEntity = true;
             m->mTarget.mEntityId = 8191;
             return m;
         }},
        {"recon level", [] {
             auto* m = new MNetEntity::MReconLevelMsg;
             m->mLevel = 3;
             m->mParty = 2;
             return m;
         }},
        {"join", [] {
             auto* m = new MNetEntity::MJoinFormationCmdMsg;
             m->mTargetId = 4000;
             return m;
         }},
    };
    for (const auto& [name, make] : kCases)
    {
        const std::unique_ptr<MMultiMsg> msg(make());
        ExpectRoundTrip(*msg, name);
    }
}

TEST_F(MsgRegistryTest, CommandLayouts)
{
    struct Case { const char* name; std::function<std::string()> bits; BitImage expected; };
    auto head = [](unsigned int type) {
        BitImage b;
        b.Put(type, 8).Put(0, 12).Put(0, 1).Put(0, 1);
        return b;
    };
    MRoleOwnerCmdMsg ownerChange;
    ownerChange.mOwnerChange = true;
    ownerChange.mPlayer = 5;
    ownerChange.mRoleMask = 511;  // not sent with an owner change
    MNetEntity::MCmdMsg pointOrder;
    pointOrder.mCommand = 15;
    pointOrder.mTarget = CmdTarget::Point({1.0f, 2.0f, 3.0f});
    pointOrder.mTarget.mRadius = 0.5f;  // under 1: not sent
    MNetEntity::MCmdMsg entityOrder;
    entityOrder.mCommand = 2;
    entityOrder.mOrderFlag = true;
    entityOrder.mTarget.mHasEntity = true;
    entityOrder.mTarget.mEntityId = 300;
    entityOrder.mTarget.mRadius = 1.0f;
    MNetEntity::MLeaveFormationCmdMsg leave;
    MEntitySoldCmdMsg sold;
    const Case kCases[] = {
        {"owner change is 29 bits", [&] { return BitsOf(ownerChange); },
         head(75).Put(1, 1).Put(5, 6)},
        {"point order without radius", [&] { return BitsOf(pointOrder); },
         head(88).Put(15, 8).Put(0, 1).Put(0, 1).Put(1, 1).PutFloat(1.0f).PutFloat(2.0f).PutFloat(3.0f).Put(0, 1)},
        {"entity order with radius", [&] { return BitsOf(entityOrder); },
         head(88).Put(2, 8).Put(1, 1).Put(1, 1).Put(300, 13).Put(0, 1).Put(1, 1).PutFloat(1.0f)},
        {"leave without entity", [&] { return BitsOf(leave); }, head(119).Put(0, 12)},
        {"sold is the bare command head", [&] { return BitsOf(sold); }, head(81)},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.bits(), c.expected.Text()) << c.name;
    EXPECT_EQ(head(75).Put(1, 1).Put(5, 6).Size(), 29u);
}

TEST_F(MsgRegistryTest, UnbuildableIdEndsThePacketAndKeepsWhatCameBefore)
{
    struct Case { const char* name; std::vector<unsigned int> ids; size_t kept; bool whole; };
    const Case kCases[] = {
        {"all good", {1, 2, 1}, 3, true},
        {"family id", {1, MMultiMsg::MT_NETENT, 1}, 1, false},
        {"id without class", {2, MMultiMsg::MT_PLANE_GUI, 1}, 1, false},
        {"unregistered", {1, 1, MMultiMsg::MT_HINT}, 2, false},
        {"above the table", {1, 240}, 1, false},
        {"first is bad", {0, 1}, 0, false},
    };
    unsigned int refused = 0;
    for (const Case& c : kCases)
    {
        OutputBuffer out(64);
        for (unsigned int id : c.ids)
            out.WriteUInt(id, 8);
        InputBuffer in(out.GetData(), out.GetBytesUsed());
        std::vector<MMultiMsg*> got;
        EXPECT_EQ(MMultiMsg::CreateAll(in, got), c.whole) << c.name;
        EXPECT_EQ(got.size(), c.kept) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i]->GetType(), c.ids[i]) << c.name;
        for (MMultiMsg* m : got)
            delete m;
        refused += c.whole ? 0 : 1;
        EXPECT_EQ(MMultiMsg::GetRefusedPackets(), refused) << c.name;
    }
}

TEST_F(MsgRegistryTest, TruncatedAndOutOfRangeMessagesAreRefused)
{
    struct Case { const char* name; std::function<MMultiMsg*()> make; };
    const Case kCases[] = {
        {"give unit to slot 9", [] {
             auto* m = new MNetEntity::MGiveUnitMsg;
             m->mPlayer = 9;
             return m;
         }},
        {"recon level of party 3", [] {
             auto* m = new MNetEntity::MReconLevelMsg;
             m->mParty = 3;
             return m;
         }},
        {"role owner player 12", [] {
             auto* m = new MRoleOwnerCmdMsg;
             m->mPlayer = 12;
             return m;
         }},
        {"kill reason 9", [] {
             auto* m = new MDestroyCmdMsg;
             m->mKillReason = 9;
             return m;
         }},
    };
    for (const Case& c : kCases)
    {
        const std::unique_ptr<MMultiMsg> msg(c.make());
        OutputBuffer out(64);
        msg->Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed());
        std::vector<MMultiMsg*> got;
        EXPECT_FALSE(MMultiMsg::CreateAll(in, got)) << c.name;
        EXPECT_TRUE(got.empty()) << c.name;
    }

    MNetEntity::MSetGuiNameMsg name;
    name.mName = "Nagato";
    OutputBuffer out(64);
    name.Send(out);
    for (size_t bits = 8; bits < out.GetBitsUsed(); bits += 8)
    {
        InputBuffer in(out.GetData(), bits / 8);
        std::unique_ptr<MMultiMsg> msg(MMultiMsg::Create(in));
        EXPECT_EQ(msg, nullptr) << bits << " bits";
    }
}

} // namespace
