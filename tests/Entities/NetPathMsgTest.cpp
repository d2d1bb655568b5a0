// The networked path's messages on the wire, and how a path applies or refuses an edit.
#include "MNetPath.h"

#include "MMultiPlayer.h"
#include "WireBits.h"

#include "SScene.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

void NetPathHead(OutputBuffer& o, MMultiMsg::MsgTypeEnum type, unsigned short id)
{
    o.WriteUInt(type, 8);
    o.WriteMUID(id, 12);
    o.WriteBool(false);
    o.WriteBool(false);
}

void NetPathRawFloat(OutputBuffer& o, float v)
{
    uint32_t raw = 0;
    std::memcpy(&raw, &v, 4);
    o.WriteUInt(raw, 32);
}

template <class Msg>
std::unique_ptr<MNetPath::MEditMsg> NetPathEditOf(uint16_t id, uint32_t index, Orn::cVector3 pos)
{
    auto msg = std::make_unique<Msg>();
    msg->mEntityId = id;
    msg->mIndex = index;
    msg->mPos = pos;
    return msg;
}

class NetPathMsgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MMultiMsg::RegisterGameMsgs();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
    }
    void TearDown() override
    {
        paths.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
    }
    MNetPath* MakeNetPath(const std::vector<Orn::cVector3>& points)
    {
        paths.push_back(std::make_unique<MNetPath>(0));
        MNetPath* p = paths.back().get();
        p->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        p->Init();
        for (const Orn::cVector3& at : points)
        {
            MNetPath::MAddMsg add;
            add.mPos = at;
            p->DoCmdSwitch(add);
        }
        p->_Update();
        return p;
    }
    std::vector<Orn::cVector3> PointsOf(const MNetPath* p) const
    {
        std::vector<Orn::cVector3> out;
        for (int i = 0; i < p->NumPoints(); ++i)
            out.push_back(p->_Point(i)->pos);
        return out;
    }

    SScene scene;
    std::vector<std::unique_ptr<MNetPath>> paths;
};

TEST_F(NetPathMsgTest, EditsWriteHeadIndexAndRawFloatsAndReadBack)
{
    using M = MMultiMsg;
    struct Case
    {
        const char* what;
        std::unique_ptr<MNetPath::MEditMsg> msg;
        size_t bits;
        bool index;
        bool pos;
    };
    std::vector<Case> cases;
    cases.push_back({"217", NetPathEditOf<MNetPath::MSetMsg>(33, 2, {10, 0, -5}), 150, true, true});
    cases.push_back({"218", NetPathEditOf<MNetPath::MAddMsg>(33, 0, {1.5f, -2, 3}), 118, false, true});
    cases.push_back({"219", NetPathEditOf<MNetPath::MInsertMsg>(33, 7, {0, 4, 0}), 150, true, true});
    cases.push_back({"220", NetPathEditOf<MNetPath::MDeleteMsg>(33, 4000000000u, {}), 54, true, false});
    for (const Case& c : cases)
    {
        OutputBuffer want(64);
        NetPathHead(want, c.msg->GetType(), 33);
        if (c.index)
            want.WriteUInt(c.msg->mIndex, 32);
        if (c.pos)
        {
            NetPathRawFloat(want, c.msg->mPos.x);
            NetPathRawFloat(want, c.msg->mPos.y);
            NetPathRawFloat(want, c.msg->mPos.z);
        }
        const std::string bits = wirebits::BitsOfMsg(*c.msg);
        EXPECT_EQ(bits, wirebits::Bits(want)) << c.what;
        EXPECT_EQ(bits.size(), c.bits) << c.what;

        OutputBuffer out(64);
        c.msg->Send(out);
        std::unique_ptr<MMultiMsg> back = wirebits::Parse(out);
        ASSERT_NE(back, nullptr) << c.what;
        const auto* edit = dynamic_cast<const MNetPath::MEditMsg*>(back.get());
        ASSERT_NE(edit, nullptr) << c.what;
        EXPECT_EQ(edit->GetType(), c.msg->GetType()) << c.what;
        EXPECT_EQ(edit->mEntityId, 33) << c.what;
        EXPECT_EQ(edit->mIndex, c.index ? c.msg->mIndex : 0u) << c.what;
        EXPECT_EQ(std::memcmp(&edit->mPos, &c.msg->mPos, sizeof(Orn::cVector3)), 0) << c.what;
        EXPECT_TRUE(edit->IsA(M::MT_CMD)) << c.what;
        EXPECT_TRUE(edit->IsA(M::MT_NETENT)) << c.what;
        EXPECT_FALSE(edit->IsA(M::MT_CREATE)) << c.what;

        // Any cut short of the whole message is refused.
        OutputBuffer cut(64);
        NetPathHead(cut, c.msg->GetType(), 33);
        if (c.index)
            cut.WriteUInt(c.msg->mIndex, 24);
        else
            cut.WriteUInt(0, 24);
        EXPECT_EQ(wirebits::Parse(cut), nullptr) << c.what << " truncated";
        EXPECT_EQ(MMultiPlayer::GetLegalOrigin(c.msg->GetType()), MMultiPlayer::ORIGIN_OWNER) << c.what;
    }
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(M::MT_PATH_CREATE), MMultiPlayer::ORIGIN_SERVER);

    // A position that is no number never reaches a path.
    OutputBuffer nan(64);
    NetPathHead(nan, M::MT_PATH_ADD, 33);
    nan.WriteUInt(0x7fc00000u, 32);
    NetPathRawFloat(nan, 0.0f);
    NetPathRawFloat(nan, 0.0f);
    EXPECT_EQ(wirebits::Parse(nan), nullptr);
}

TEST_F(NetPathMsgTest, EditsApplyOnlyWithinTheList)
{
    using M = MMultiMsg;
    struct Case
    {
        const char* what;
        std::unique_ptr<MNetPath::MEditMsg> msg;
        std::vector<float> xs;  // the x of every point afterwards
    };
    std::vector<Case> cases;
    cases.push_back({"set 2", NetPathEditOf<MNetPath::MSetMsg>(0, 2, {10, 0, -5}), {0, 100, 10}});
    cases.push_back({"add", NetPathEditOf<MNetPath::MAddMsg>(0, 0, {7, 0, 0}), {0, 100, 200, 7}});
    cases.push_back({"insert before 1", NetPathEditOf<MNetPath::MInsertMsg>(0, 1, {5, 0, 0}), {0, 5, 100, 200}});
    cases.push_back({"insert at the count", NetPathEditOf<MNetPath::MInsertMsg>(0, 3, {9, 0, 0}), {0, 100, 200, 9}});
    cases.push_back({"delete 0", NetPathEditOf<MNetPath::MDeleteMsg>(0, 0, {}), {100, 200}});
    cases.push_back({"set 3 refused", NetPathEditOf<MNetPath::MSetMsg>(0, 3, {1, 1, 1}), {0, 100, 200}});
    cases.push_back({"add's index is not read", NetPathEditOf<MNetPath::MAddMsg>(0, 999, {8, 0, 0}), {0, 100, 200, 8}});
    cases.push_back({"insert 4 refused", NetPathEditOf<MNetPath::MInsertMsg>(0, 4, {1, 1, 1}), {0, 100, 200}});
    cases.push_back({"delete 999 refused", NetPathEditOf<MNetPath::MDeleteMsg>(0, 999, {}), {0, 100, 200}});
    for (const Case& c : cases)
    {
        MNetPath* p = MakeNetPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
        ASSERT_TRUE(p->IsUpToDate());
        EXPECT_TRUE(p->DoCmdSwitch(*c.msg)) << c.what;
        std::vector<float> xs;
        for (const Orn::cVector3& at : PointsOf(p))
            xs.push_back(at.x);
        EXPECT_EQ(xs, c.xs) << c.what;
        const bool changed = c.xs.size() != 3 || c.xs[2] != 200.0f;
        EXPECT_EQ(p->IsUpToDate(), !changed) << c.what << ": no rebuild follows an edit";
    }
    MNetPath* p = MakeNetPath({{0, 0, 0}});
    MNetEntCmdMsg foreign(M::MT_ENTITY_RELOCATE);
    EXPECT_FALSE(p->DoCmdSwitch(foreign));
    EXPECT_EQ(p->NumPoints(), 1);
    EXPECT_TRUE(p->IsUpToDate());
}

TEST_F(NetPathMsgTest, CreationCarriesACountedPointListAndBuildsTheClientsPath)
{
    MNetPath* empty = MakeNetPath({});
    MNetPath* three = MakeNetPath({{1, 2, 3}, {-4, 5.5f, 6}, {7, 8, -9}});
    const std::string emptyBits = wirebits::BitsOfMsg(MNetPath::MCreateMsg(empty));
    const std::string threeBits = wirebits::BitsOfMsg(MNetPath::MCreateMsg(three));
    ASSERT_GE(emptyBits.size(), 8u);
    EXPECT_EQ(emptyBits.substr(emptyBits.size() - 8), "00000000") << "a zero count and nothing after it";
    // The base fields differ only in the net id; the tail is the count and the raw floats.
    OutputBuffer tail(64);
    tail.WriteUInt(3, 8);
    for (const Orn::cVector3& at : PointsOf(three))
    {
        NetPathRawFloat(tail, at.x);
        NetPathRawFloat(tail, at.y);
        NetPathRawFloat(tail, at.z);
    }
    const std::string tailBits = wirebits::Bits(tail);
    ASSERT_EQ(threeBits.size(), emptyBits.size() + 3 * 96);
    EXPECT_EQ(threeBits.substr(threeBits.size() - tailBits.size()), tailBits);

    OutputBuffer out(2048);
    MNetPath::MCreateMsg(three).Send(out);
    std::unique_ptr<MMultiMsg> back = wirebits::Parse(out);
    auto* create = dynamic_cast<MNetPath::MCreateMsg*>(back.get());
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->IsA(MMultiMsg::MT_CREATE));
    ASSERT_EQ(create->mPoints.size(), 3u);

    // A count the packet cannot hold is refused before anything is reserved.
    OutputBuffer lying(2048);
    MNetPath::MCreateMsg(empty).Send(lying);
    lying.Rewind(8);
    lying.WriteUInt(200, 8);
    NetPathRawFloat(lying, 1.0f);
    EXPECT_EQ(wirebits::Parse(lying), nullptr);

    // The client's path: the same points in the same order, rebuilt, with no edits sent.
    const uint16_t serverId = three->mId;
    paths.clear();
    SEntity::mCreatedEntityPtrList.clear();
    MNetEntity::ResetStatics();
    std::unique_ptr<MNetEntity> made(create->ClientReceiveCreate());
    auto* client = dynamic_cast<MNetPath*>(made.get());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->mId, serverId);
    EXPECT_TRUE(client->IsUpToDate());
    client->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    client->mInitEnv = new InitEnv(static_cast<InitEnv::CreateMsg*>(static_cast<MNetPath::MCreateMsg*>(back.release())));
    client->Init();
    ASSERT_EQ(client->NumPoints(), 3);
    EXPECT_EQ(client->_Point(1)->pos.y, 5.5f);
    EXPECT_EQ(client->_Point(2)->pos.z, -9.0f);
    EXPECT_TRUE(client->IsUpToDate());
    EXPECT_GT(client->GetLength(), 0.0f);

}

} // namespace
