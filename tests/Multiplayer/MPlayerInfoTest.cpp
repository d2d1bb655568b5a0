#include "MPlayerInfo.h"
#include "MPlayerInfoChangeMsg.h"

#include "LuaAPI/cLua.h"
#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

class MPlayerInfoChangeMsgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MMultiMsg::ClearFactories();
        MPlayerInfoChangeMsg::Register();
    }
    void TearDown() override { MMultiMsg::ClearFactories(); }
};

TEST_F(MPlayerInfoChangeMsgTest, NewMessageNamesNoPlayerOnTheGuaranteedChannel)
{
    const MPlayerInfoChangeMsg msg;
    EXPECT_EQ(msg.m_PlayerIndex, -1);
    EXPECT_EQ(msg.m_Indices[0], 0);
    EXPECT_EQ(msg.m_Indices[1], 0);
    EXPECT_EQ(msg.m_Indices[2], 0);
    EXPECT_EQ(msg.mSendMode, MMsg::SM_GUARANTEED);
    EXPECT_TRUE(msg.IsA(MMultiMsg::MT_PLAYERINFO));
    EXPECT_FALSE(msg.IsA(MMultiMsg::MT_ADDPLAYER));
    EXPECT_TRUE(msg.IsProcessable());
}

TEST_F(MPlayerInfoChangeMsgTest, GoldenImageAndBitExactRoundTrip)
{
    struct Case
    {
        int32_t indices[3];
        int32_t player;
    };
    const Case kCases[] = {
        {{1, 2, 0}, 3}, {{-1, 0x12345678, INT_MIN}, 7}, {{INT_MAX, -2, 5}, -1}, {{0, 0, 0}, 0},
    };
    for (const Case& c : kCases)
    {
        MPlayerInfoChangeMsg msg;
        std::memcpy(msg.m_Indices, c.indices, sizeof c.indices);
        msg.m_PlayerIndex = c.player;
        OutputBuffer out;
        msg.Send(out);
        ASSERT_EQ(out.GetBitsUsed(), 8u + 4u * 32u);

        InputBuffer in(out.GetData(), out.GetBytesUsed());
        std::unique_ptr<MMultiMsg> made(MMultiMsg::Create(in));
        ASSERT_NE(made, nullptr) << c.player;
        EXPECT_EQ(in.GetBitsUsed(), out.GetBitsUsed()) << "consumes exactly what was written";
        const auto& back = static_cast<const MPlayerInfoChangeMsg&>(*made);
        EXPECT_EQ(back.m_PlayerIndex, c.player);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(back.m_Indices[k], c.indices[k]) << k;
        OutputBuffer again;
        back.Send(again);
        ASSERT_EQ(again.GetBitsUsed(), out.GetBitsUsed());
        EXPECT_EQ(std::memcmp(again.GetData(), out.GetData(), out.GetBytesUsed()), 0) << c.player;
    }

    // Type id, then each field lowest bit first: 227; 1, 2, 0; 3.
    MPlayerInfoChangeMsg msg;
    msg.m_Indices[0] = 1;
    msg.m_Indices[1] = 2;
    msg.m_PlayerIndex = 3;
    OutputBuffer out;
    msg.Send(out);
    const uint8_t expected[17] = {0xe3, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_EQ(out.GetBytesUsed(), sizeof expected);
    EXPECT_EQ(std::memcmp(out.GetData(), expected, sizeof expected), 0);
}

TEST_F(MPlayerInfoChangeMsgTest, TruncatedMessagesBuildNothing)
{
    MPlayerInfoChangeMsg msg;
    msg.m_PlayerIndex = 4;
    OutputBuffer out;
    msg.Send(out);
    for (size_t bytes : {size_t{1}, size_t{4}, size_t{13}, size_t{16}})
    {
        InputBuffer in(out.GetData(), bytes);
        EXPECT_EQ(MMultiMsg::Create(in), nullptr) << bytes << " bytes";
    }
    MMultiMsg::ClearFactories();
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    EXPECT_EQ(MMultiMsg::Create(in), nullptr) << "unregistered";
}

TEST(MPlayerInfo, BuiltValues)
{
    const MPlayerInfo p;
    EXPECT_EQ(p.m_LoadingProgress, -3);
    EXPECT_EQ(p.m_SceneLoadCheck, MPlayerInfo::SLC_CLEARED);
    EXPECT_FALSE(p.m_SceneTermPending);
    EXPECT_EQ(p.m_Party, 2);
    EXPECT_EQ(p.m_AISkillLevel, 3);
    EXPECT_EQ(p.m_Peer, nullptr);
    EXPECT_TRUE(p.m_Tag.IsEmpty());
    EXPECT_EQ(p.m_OnlineUserByte, 0);
    EXPECT_TRUE(p.m_HasVoice);
    EXPECT_FLOAT_EQ(p.m_TalkTime, -1e10f);
    EXPECT_EQ(p.m_UnlockedUnitClass, -1);
    EXPECT_EQ(p.m_SessionState, 0);
    EXPECT_EQ(p.m_Rank, 0);
    EXPECT_EQ(p.m_VoiceState, 3);
    EXPECT_EQ(p.m_CameraTick, -60);
    EXPECT_FALSE(p.m_CameraMapFlag);
    for (const int32_t index : p.m_PimpTextureIndices)
        EXPECT_EQ(index, 0);
}

TEST(MPlayerInfo, CameraReportIsValidForThirtyTicks)
{
    MPlayerInfo p;
    EXPECT_FALSE(p.IsCamValid(0)) << "no report yet";
    EXPECT_TRUE(p.IsCamValid(-31));
    p.SetCamera(100, Orn::cVector3(1, 2, 3), Orn::cVector3(0, 0, 1), 1.2f, true);
    struct Case
    {
        int32_t now;
        bool valid;
    };
    const Case kCases[] = {{100, true}, {129, true}, {130, false}, {500, false}, {INT_MIN, true}};
    for (const Case& c : kCases)
        EXPECT_EQ(p.IsCamValid(c.now), c.valid) << c.now;
    EXPECT_EQ(p.m_CameraPosition.y, 2.0f);
    EXPECT_EQ(p.m_CameraDirection.z, 1.0f);
    EXPECT_FLOAT_EQ(p.m_CameraFov, 1.2f);
    EXPECT_TRUE(p.m_CameraMapFlag);
}

TEST(MPlayerInfo, SceneLoadCheckStates)
{
    MPlayerInfo p;
    EXPECT_FALSE(p.IsSceneLoadEnabled());
    EXPECT_FALSE(p.IsSceneLoadDisabled());
    p.SetSceneLoadCheck(true);
    EXPECT_TRUE(p.IsSceneLoadEnabled());
    EXPECT_FALSE(p.IsSceneLoadDisabled());
    p.SetSceneLoadCheck(false);
    EXPECT_FALSE(p.IsSceneLoadEnabled());
    EXPECT_TRUE(p.IsSceneLoadDisabled());
    p.ClearSceneLoadEnabled();
    EXPECT_FALSE(p.IsSceneLoadEnabled());
    EXPECT_FALSE(p.IsSceneLoadDisabled());
}

TEST(MPlayerInfo, TalkingLastsOneSecondAndResetsWhenTheClockRestarts)
{
    MPlayerInfo p;
    EXPECT_FALSE(p.IsTalking(0.0f));
    p.SetTalking(true, 50.0f);
    p.SetTalking(false, 50.5f);  // leaves the indicator running
    struct Case
    {
        float now;
        bool talking;
    };
    const Case kCases[] = {{50.0f, true}, {50.5f, true}, {50.99f, true}, {51.0f, false}, {60.0f, false}};
    for (const Case& c : kCases)
        EXPECT_EQ(p.IsTalking(c.now), c.talking) << c.now;
    EXPECT_FLOAT_EQ(p.m_TalkTime, 50.0f);
    // Up to 10 s ahead the time is kept (and reads as talking); beyond, it becomes 0.
    EXPECT_TRUE(p.IsTalking(40.0f));
    EXPECT_FLOAT_EQ(p.m_TalkTime, 50.0f);
    EXPECT_TRUE(p.IsTalking(-0.5f)) << "reset to 0, which is within a second of -0.5";
    EXPECT_FLOAT_EQ(p.m_TalkTime, 0.0f);
}

TEST(MPlayerInfo, NoseArtTextureNames)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("NoseArt = { [0] = { Texture = 'zero.tga' }, [7] = { Texture = 'shark.tga' },"
                             " [3] = { Texture = 12 }, [4] = 'flat', [-1] = { Texture = 'minus.tga' } }"));
    const Orn::cLua::cVariable globals = lua.GetGlobalTable();
    struct Case
    {
        int index;
        const char* name;
    };
    const Case kCases[] = {
        {7, "models/Textures/noseart/shark.tga"}, {0, "models/Textures/noseart/zero.tga"},
        {-1, "models/Textures/noseart/minus.tga"}, {8, ""}, {3, ""}, {4, ""},
    };
    for (const Case& c : kCases)
        EXPECT_STREQ(Local_GetNoseArtTextureName(globals, c.index).GetText(), c.name) << c.index;

    MPlayerInfo p;
    p.m_PimpTextureIndices[1] = 7;
    EXPECT_STREQ(p.GetPimpTextureName(1, globals).GetText(), "models/Textures/noseart/shark.tga");
    EXPECT_STREQ(p.GetPimpTextureName(0, globals).GetText(), "models/Textures/noseart/zero.tga");
    EXPECT_STREQ(p.GetPimpTextureName(3, globals).GetText(), "") << "no such party";

    Orn::cLua empty;
    ASSERT_TRUE(empty.InitDataState());
    EXPECT_STREQ(Local_GetNoseArtTextureName(empty.GetGlobalTable(), 7).GetText(), "") << "no table";
}

TEST(MPlayerInfo, NoseArtChoiceReportsOnlyChangedParties)
{
    MPlayerInfo p;
    const int32_t same[3] = {0, 0, 0};
    EXPECT_EQ(p.SetPimpTextureIndices(same), 0u);
    const int32_t second[3] = {0, 5, 0};
    EXPECT_EQ(p.SetPimpTextureIndices(second), 0x2u);
    const int32_t all[3] = {1, 6, 2};
    EXPECT_EQ(p.SetPimpTextureIndices(all), 0x7u);
    EXPECT_EQ(p.m_PimpTextureIndices[1], 6);
}

TEST(MPlayerInfo, ReceivedChoiceByModeOriginAndIndex)
{
    // Two stand-in peers; only their addresses are compared.
    alignas(16) unsigned char peerA[16];
    alignas(16) unsigned char peerB[16];
    MPeerInfo* const a = reinterpret_cast<MPeerInfo*>(peerA);
    MPeerInfo* const b = reinterpret_cast<MPeerInfo*>(peerB);
    struct Case
    {
        int mode;
        int32_t player;
        MPeerInfo* source;
        MPlayerInfo::eReceiveResult result;
        const char* why;
    };
    const Case kCases[] = {
        {1, 2, a, MPlayerInfo::RR_RELAY, "server, the sender's own record"},
        {1, 2, nullptr, MPlayerInfo::RR_RELAY, "server, its own call"},
        {1, 2, b, MPlayerInfo::RR_DROPPED, "server, another client's record"},
        {2, 2, b, MPlayerInfo::RR_APPLIED, "client, relayed by the server"},
        {0, 2, nullptr, MPlayerInfo::RR_DROPPED, "no session"},
        {1, 8, nullptr, MPlayerInfo::RR_DROPPED, "index past the records"},
        {2, -1, b, MPlayerInfo::RR_DROPPED, "negative index"},
        {2, INT_MAX, b, MPlayerInfo::RR_DROPPED, "huge index"},
    };
    for (const Case& c : kCases)
    {
        MPlayerInfo players[MPlayerInfo::kPlayerCount];
        players[2].m_Peer = a;
        players[3].m_Peer = b;
        MPlayerInfoChangeMsg msg;
        msg.m_Indices[0] = 4;
        msg.m_Indices[1] = 5;
        msg.m_PlayerIndex = c.player;
        msg.mSourcePeer = c.source;
        EXPECT_EQ(MPlayerInfo::ReceiveSetPimpTextureIndices(msg, players, c.mode), c.result) << c.why;
        const bool applied = c.result != MPlayerInfo::RR_DROPPED;
        for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
        {
            const bool target = applied && i == c.player;
            EXPECT_EQ(players[i].m_PimpTextureIndices[0], target ? 4 : 0) << c.why << " record " << i;
            EXPECT_EQ(players[i].m_PimpTextureIndices[1], target ? 5 : 0) << c.why << " record " << i;
        }
    }
}

} // namespace
