#include "MMultiMsg.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// A guaranteed message with a 12-bit field, standing for a class of another subsystem.
struct CountMsg : MGuaranteedMsg
{
    CountMsg()
        : MGuaranteedMsg(MT_CHAT)
    {
    }
    void Send(OutputBuffer& out) const override
    {
        MGuaranteedMsg::Send(out);
        out.WriteUInt(count, 12);
    }
    void Receive(InputBuffer& in) override
    {
        MGuaranteedMsg::Receive(in);
        in.ReadUInt(&count, 12);
    }
    bool IsA(MsgTypeEnum type) const override { return type == MT_CHAT; }
    unsigned int count = 0;
};

MMultiMsg* CreateCount(MMultiMsg::MsgTypeEnum)
{
    return new CountMsg;
}

class MMultiMsgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MMultiMsg::ClearFactories();
        MMultiMsg::RegisterBaseMsgs();
        ASSERT_TRUE(MMultiMsg::RegisterFactory(MMultiMsg::MT_CHAT, &CreateCount));
    }
    void TearDown() override { MMultiMsg::ClearFactories(); }
};

TEST_F(MMultiMsgTest, PacketOfMessagesParsesBackToBack)
{
    OutputBuffer out;
    CountMsg chat;
    chat.count = 0xabc;
    MShortMsg ping(MMultiMsg::MT_PING);
    chat.Send(out);
    ping.Send(out);
    ASSERT_EQ(out.GetBitsUsed(), 8u + 12u + 8u);
    // Type id lowest bit first, then the field: 0x21, then 0xabc, then 0x01.
    const uint8_t expected[] = {0x21, 0xbc, 0x1a, 0x00};
    ASSERT_EQ(out.GetBytesUsed(), 4u);
    EXPECT_EQ(std::memcmp(out.GetData(), expected, 3), 0);
    EXPECT_EQ(out.GetData()[3] & 0x0f, 0x0);

    InputBuffer in(out.GetData(), out.GetBytesUsed());
    std::unique_ptr<MMultiMsg> first(MMultiMsg::Create(in));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsA(MMultiMsg::MT_CHAT));
    EXPECT_EQ(static_cast<CountMsg&>(*first).count, 0xabcu);
    EXPECT_EQ(first->mSendMode, MMsg::SM_GUARANTEED);
    EXPECT_EQ(in.GetBitsUsed(), 20u);
    std::unique_ptr<MMultiMsg> second(MMultiMsg::Create(in));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetType(), MMultiMsg::MT_PING);
    EXPECT_TRUE(second->IsA(MMultiMsg::MT_PING));
    EXPECT_FALSE(second->IsA(MMultiMsg::MT_CORRTIME));
    EXPECT_EQ(second->mSendMode, MMsg::SM_UNGUARANTEED);
    EXPECT_EQ(second->mSender, nullptr);
}

TEST_F(MMultiMsgTest, IdsThatBuildNothingAndTruncatedMessagesAreRefused)
{
    struct Case { unsigned int id; const char* why; };
    const Case kCases[] = {
        {0, "invalid"},          {54, "family"}, {70, "family"},  {74, "family"},
        {89, "family"},          {98, "family"}, {189, "no class"}, {203, "no class"},
        {3, "not registered"},   {234, "past the table"}, {255, "past the table"},
    };
    for (const Case& c : kCases)
    {
        const uint8_t packet[] = {static_cast<uint8_t>(c.id), 0xff, 0xff};
        InputBuffer in(packet, sizeof packet);
        EXPECT_EQ(MMultiMsg::Create(in), nullptr) << c.id << ": " << c.why;
        EXPECT_EQ(in.GetBitsUsed(), 0u) << c.id;
        EXPECT_FALSE(MMultiMsg::IsBuildableType(c.id) && c.id != 3) << c.id;
    }
    const uint8_t truncated[] = {MMultiMsg::MT_CHAT, 0xff};  // 8 of its 12 bits
    InputBuffer in(truncated, sizeof truncated);
    EXPECT_EQ(MMultiMsg::Create(in), nullptr);
    InputBuffer empty(truncated, 0);
    EXPECT_EQ(MMultiMsg::Create(empty), nullptr);
}

TEST_F(MMultiMsgTest, RegistrationRefusesFamilyIdsAndSecondFactories)
{
    EXPECT_FALSE(MMultiMsg::RegisterFactory(MMultiMsg::MT_NETENT, &CreateCount));
    EXPECT_FALSE(MMultiMsg::RegisterFactory(MMultiMsg::MT_LAST, &CreateCount));
    EXPECT_FALSE(MMultiMsg::RegisterFactory(MMultiMsg::MT_PING, &CreateCount));
    EXPECT_TRUE(MMultiMsg::RegisterFactory(MMultiMsg::MT_CHAT, &CreateCount)) << "same again";
    EXPECT_FALSE(MMultiMsg::RegisterFactory(MMultiMsg::MT_HINT, nullptr));
}

TEST_F(MMultiMsgTest, RegistrationAndCreationRunOnAnyThread)
{
    MMultiMsg::ClearFactories();
    const uint8_t packet[] = {MMultiMsg::MT_PING};
    std::vector<std::thread> threads;
    std::atomic<int> built{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            MMultiMsg::RegisterBaseMsgs();
            for (int i = 0; i < 500; ++i)
            {
                InputBuffer in(packet, sizeof packet);
                std::unique_ptr<MMultiMsg> m(MMultiMsg::Create(in));
                built += m != nullptr;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(built.load(), 2000);
}

TEST(MMultiMsg, TypeNamesCoverEveryId)
{
    EXPECT_STREQ(MMultiMsg::mMsgTypeStr[0], "MT_INVALID");
    EXPECT_STREQ(MMultiMsg::mMsgTypeStr[MMultiMsg::MT_QUIT], "MT_QUIT");
    EXPECT_STREQ(MMultiMsg::mMsgTypeStr[210], "MT_FRAGILE_SETHP");
    EXPECT_STREQ(MMultiMsg::mMsgTypeStr[233], "MT_METRICSSESSION");
    EXPECT_STREQ(MMultiMsg::mMsgTypeStr[234], "MT_LAST");
    EXPECT_EQ(MMultiMsg::MT_QUIT, 19);
    EXPECT_EQ(MMultiMsg::MT_SCENELOADED, 12);
}

TEST(MMsg, ReceivedTickIsTheNearestFullTick)
{
    struct Case { uint16_t packet; int32_t mine; int32_t expected; };
    const Case kCases[] = {
        {100, 100, 100},        {105, 100, 105},          {95, 100, 95},
        {65535, 65536, 65535},  {2, 65535, 65538},        {0x8000, 0, 32768},
        {0x8001, 0, -32767},    {0x7fff, 0, 32767},       {10, 200000, 196618},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MMsg::NearestTick(c.packet, c.mine), c.expected) << c.packet << " at " << c.mine;
    MShortMsg m;
    EXPECT_EQ(m.mTimeTick, 0);
    m.SetTimeTick(MMsg::NearestTick(5, 70000));
    EXPECT_EQ(m.mTimeTick, 65541);
}

} // namespace
