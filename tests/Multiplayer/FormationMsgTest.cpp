// The formation layout message: its bit image, the round trip, the slot limit and bad packets.
#include "MMultiMsg.h"
#include "MNetEntityMsgs.h"

#include "NetTestSupport.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::BytesOf;

class FormationMsgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MMultiMsg::ClearFactories();
        MMultiMsg::RegisterGameMsgs();
    }
    void TearDown() override { MMultiMsg::ClearFactories(); }

    // A layout of `slots` slots whose values tell slot, vector and element apart.
    static MNetEntity::MSetFormationCmdMsg Layout(uint32_t shape, uint32_t slots)
    {
        MNetEntity::MSetFormationCmdMsg msg;
        msg.mEntityId = 33;
        msg.mShape = shape;
        msg.mSlotCount = slots;
        for (uint32_t i = 0; i < slots * 4; ++i)
        {
            msg.mFirst.push_back(static_cast<float>(i) + 0.5f);
            msg.mSecond.push_back(-static_cast<float>(i) - 0.25f);
        }
        return msg;
    }
};

TEST_F(FormationMsgTest, LayoutGoldenImage)
{
    const MNetEntity::MSetFormationCmdMsg msg = Layout(2, 2);
    BitImage expected;
    expected.Put(120, 8).Put(33, 12).Put(0, 1).Put(0, 1).Put(2, 3).Put(2, 8);
    for (int i = 0; i < 8; ++i)
        expected.PutFloat(static_cast<float>(i) + 0.5f);
    for (int i = 0; i < 8; ++i)
        expected.PutFloat(-static_cast<float>(i) - 0.25f);
    EXPECT_EQ(BitsOf(msg), expected.Text());
    EXPECT_TRUE(msg.IsA(MMultiMsg::MT_FORMATION_SET));
    EXPECT_TRUE(msg.IsA(MMultiMsg::MT_CMD));
    EXPECT_TRUE(msg.IsA(MMultiMsg::MT_NETENT));
    EXPECT_FALSE(msg.IsA(MMultiMsg::MT_FORMATION_JOIN));
    EXPECT_EQ(msg.mSendMode, 1);
}

TEST_F(FormationMsgTest, RoundTripKeepsEverySlotAndStaysWithinAPacket)
{
    for (uint32_t slots : {0u, 1u, 7u, MNetEntity::MSetFormationCmdMsg::kMaxSlots})
    {
        const MNetEntity::MSetFormationCmdMsg msg = Layout(7, slots);
        OutputBuffer out(1024);
        msg.Send(out);
        ASSERT_FALSE(out.HasError());
        EXPECT_LE(out.GetBytesUsed(), 512u) << slots;
        InputBuffer in(out.GetData(), out.GetBytesUsed());
        std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
        ASSERT_NE(back, nullptr) << slots;
        EXPECT_EQ(in.GetBitsUsed(), out.GetBitsUsed()) << slots;
        const auto& layout = static_cast<const MNetEntity::MSetFormationCmdMsg&>(*back);
        EXPECT_EQ(layout.mShape, 7u);
        EXPECT_EQ(layout.mSlotCount, slots);
        EXPECT_EQ(layout.mFirst, msg.mFirst) << slots;
        EXPECT_EQ(layout.mSecond, msg.mSecond) << slots;
        EXPECT_EQ(BitsOf(layout), BitsOf(msg));
    }
}

TEST_F(FormationMsgTest, MoreSlotsThanAPacketHoldsTravelAsTheFirstOnes)
{
    const uint32_t kMax = MNetEntity::MSetFormationCmdMsg::kMaxSlots;
    const MNetEntity::MSetFormationCmdMsg big = Layout(1, kMax + 5);
    OutputBuffer out(2048);
    big.Send(out);
    EXPECT_LE(out.GetBytesUsed(), 512u);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
    ASSERT_NE(back, nullptr);
    const auto& layout = static_cast<const MNetEntity::MSetFormationCmdMsg&>(*back);
    ASSERT_EQ(layout.mSlotCount, kMax);
    EXPECT_EQ(layout.mFirst.back(), big.mFirst[kMax * 4 - 1]);
    EXPECT_EQ(layout.mSecond.front(), big.mSecond.front());

    // A count that claims more slots than the offsets held writes only the slots it holds.
    MNetEntity::MSetFormationCmdMsg lying = Layout(0, 2);
    lying.mSlotCount = 3;
    EXPECT_EQ(BitsOf(lying), BitsOf(Layout(0, 2)));
}

TEST_F(FormationMsgTest, BadPacketsAreRefusedBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* name;
        std::string bits;
    };
    BitImage head;
    head.Put(120, 8).Put(33, 12).Put(0, 1).Put(0, 1).Put(0, 3);
    BitImage claimsMany = head;
    claimsMany.Put(255, 8).PutFloat(1.0f);  // 255 slots announced, one float present
    BitImage truncated = head;
    truncated.Put(1, 8);
    for (int i = 0; i < 7; ++i)
        truncated.PutFloat(1.0f);  // one float short
    BitImage notFinite = head;
    notFinite.Put(1, 8);
    for (int i = 0; i < 8; ++i)
        notFinite.PutFloat(i == 5 ? std::numeric_limits<float>::quiet_NaN() : 1.0f);
    const Case kCases[] = {
        {"count beyond the packet", claimsMany.Text()},
        {"truncated", truncated.Text()},
        {"not a finite offset", notFinite.Text()},
    };
    for (const Case& c : kCases)
    {
        const std::vector<uint8_t> bytes = BytesOf(c.bits);
        InputBuffer in(bytes.data(), bytes.size());
        std::vector<MMultiMsg*> parsed;
        MMultiMsg::CreateAll(in, parsed);
        EXPECT_TRUE(parsed.empty()) << c.name;
        for (MMultiMsg* m : parsed)
            delete m;
    }
}

} // namespace
