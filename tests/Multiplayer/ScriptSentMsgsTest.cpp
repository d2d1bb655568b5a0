// The messages mission scripts send: exact bits, round trips through the factory, refused
// packets and who may send each.
#include "GGame.h"
#include "MGameUnitMsg.h"
#include "MMultiMsg.h"
#include "MMultiPlayer.h"
#include "MNetEntityMsgs.h"
#include "MScriptSentMsgs.h"
#include "MSessionEndMsgs.h"
#include "MShipMsgs.h"
#include "MVehicleMsgs.h"

#include "NetTestSupport.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::BytesOf;
using nettest::RebuiltBits;
using M = MMultiMsg;
using P = MMultiPlayer;

class ScriptSentMsgsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        M::ClearFactories();
        M::RegisterGameMsgs();
    }
    void TearDown() override { M::ClearFactories(); }

    // What the factory builds from the bits; null when the packet is refused.
    static std::unique_ptr<M> Parse(const std::string& bits)
    {
        const std::vector<uint8_t> bytes = BytesOf(bits);
        InputBuffer in(bytes.data(), bytes.size());
        std::vector<M*> parsed;
        const bool ok = M::CreateAll(in, parsed);
        if (!ok || parsed.size() != 1)
        {
            for (M* m : parsed)
                delete m;
            return nullptr;
        }
        return std::unique_ptr<M>(parsed[0]);
    }
};

BitImage& PutWireText(BitImage& b, const std::string& text)
{
    b.Put(text.size(), 8);
    for (char c : text)
        b.Put(static_cast<unsigned char>(c), 8);
    return b;
}

TEST_F(ScriptSentMsgsTest, GoldenBits)
{
    struct Case { std::unique_ptr<M> msg; BitImage bits; size_t size; };
    std::vector<Case> cases;

    BitImage manage;
    PutWireText(manage.Put(226, 8), "Fleet").Put(2, 8).Put(1, 2);
    cases.push_back({std::make_unique<MManageMessagesMsg>("Fleet", 2, MManageMessagesMsg::kUnload), manage, 66});

    auto party = std::make_unique<MVehicle::MSetPartyMsg>(1);
    party->mEntityId = 300;
    BitImage partyBits;
    partyBits.Put(127, 8).Put(300, 12).Put(0, 1).Put(1, 3);
    cases.push_back({std::move(party), partyBits, 24});

    auto owner = std::make_unique<MRoleOwnerCmdMsg>();
    owner->mEntityId = 17;
    owner->mOwnerChange = true;
    owner->mPlayer = 5;
    owner->mRoleMask = 0x1ff;  // not sent with an owner change
    BitImage ownerBits;
    ownerBits.Put(75, 8).Put(17, 12).Put(0, 1).Put(0, 1).Put(1, 1).Put(5, 6);
    cases.push_back({std::move(owner), ownerBits, 29});

    BitImage session;
    session.Put(228, 8).Put(3, 3).Put(0, 8);
    cases.push_back({std::make_unique<MSessionManagerMsg>(3, 6), session, 19});

    BitImage voice;
    PutWireText(voice.Put(231, 8), "Hint_Radar");
    cases.push_back({std::make_unique<WarningManager::MVoiceOverMsg>("Hint_Radar"), voice, 8 + 8 + 80});

    BitImage banned;
    banned.Put(215, 8).Put(1, 1);
    cases.push_back({std::make_unique<HighLvlAI::MSetSpawnBannedMsg>(true), banned, 9});

    auto level = std::make_unique<MCommandBuilding::MSetLevelMsg>(5, 12);
    level->mEntityId = 4095;
    level->mUrgent = true;
    BitImage levelBits;
    levelBits.Put(212, 8).Put(4095, 12).Put(1, 1).Put(5, 3).Put(12, 4);
    cases.push_back({std::move(level), levelBits, 28});

    auto building = std::make_unique<MCommandBuilding::MSetOwnerMsg>(SGameEntity::PLAYER_NONE, true);
    building->mEntityId = 9;
    BitImage buildingBits;
    buildingBits.Put(211, 8).Put(9, 12).Put(0, 1).Put(8, 6).Put(1, 1);
    cases.push_back({std::move(building), buildingBits, 28});

    auto launch = std::make_unique<MAirBase::MLaunchSlotCmdMsg>(3, true);
    launch->mEntityId = 40;
    launch->mCmdHandler = true;
    BitImage launchBits;
    launchBits.Put(131, 8).Put(40, 12).Put(0, 1).Put(1, 1).Put(3, 6).Put(1, 1);
    cases.push_back({std::move(launch), launchBits, 29});

    for (const Case& c : cases)
    {
        const char* name = M::TypeName(c.msg->GetType());
        EXPECT_EQ(c.bits.Size(), c.size) << name;
        EXPECT_EQ(BitsOf(*c.msg), c.bits.Text()) << name;
        EXPECT_EQ(RebuiltBits(*c.msg), c.bits.Text()) << name;
    }
}

TEST_F(ScriptSentMsgsTest, RoundTripsKeepEveryField)
{
    MManageMessagesMsg manage("Map_2", 200, MManageMessagesMsg::kLoad);
    auto m226 = Parse(BitsOf(manage));
    ASSERT_NE(m226, nullptr);
    auto* back226 = static_cast<MManageMessagesMsg*>(m226.get());
    EXPECT_EQ(back226->mMapName, "Map_2");
    EXPECT_EQ(back226->mGroupIndex, 200u);
    EXPECT_EQ(back226->mOperation, MManageMessagesMsg::kLoad);

    MCommandBuilding::MSetOwnerMsg owner(SGameEntity::_Players(6), true);
    owner.mEntityId = 2000;
    auto m211 = Parse(BitsOf(owner));
    ASSERT_NE(m211, nullptr);
    auto* back211 = static_cast<MCommandBuilding::MSetOwnerMsg*>(m211.get());
    EXPECT_EQ(back211->mEntityId, 2000);
    EXPECT_EQ(back211->mOwner, 6);
    EXPECT_TRUE(back211->mFlag);

    MAirBase::MLaunchSlotCmdMsg launch(63, false);
    launch.mEntityId = 1;
    auto m131 = Parse(BitsOf(launch));
    ASSERT_NE(m131, nullptr);
    EXPECT_EQ(static_cast<MAirBase::MLaunchSlotCmdMsg*>(m131.get())->mSlot, 63u);

    HighLvlAI::MSetSpawnBannedMsg permit(false);
    auto m215 = Parse(BitsOf(permit));
    ASSERT_NE(m215, nullptr);
    EXPECT_FALSE(static_cast<HighLvlAI::MSetSpawnBannedMsg*>(m215.get())->mBanned);
}

TEST_F(ScriptSentMsgsTest, TypeTests)
{
    HighLvlAI::MSetSpawnBannedMsg banned(true);
    MCommandBuilding::MSetLevelMsg level;
    MAirBase::MLaunchSlotCmdMsg launch;
    MManageMessagesMsg manage;
    struct Case { const M* msg; M::MsgTypeEnum type; bool is; };
    const Case kCases[] = {
        {&banned, M::MT_HIGHLVLAI_SPAWNBANN, true}, {&banned, M::MT_MANAGE_MESSAGES, false},
        {&level, M::MT_COMMANDBUILDING_SETLEVEL, true}, {&level, M::MsgTypeEnum(70), true},
        {&level, M::MsgTypeEnum(73), false},           {&launch, M::MsgTypeEnum(73), true},
        {&launch, M::MsgTypeEnum(70), true},           {&launch, M::MT_AIRBASE_LAUNCHSLOT, true},
        {&launch, M::MsgTypeEnum(89), false},          {&manage, M::MT_MANAGE_MESSAGES, true},
        {&manage, M::MT_VOICEOVER, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.msg->IsA(c.type), c.is) << M::TypeName(c.msg->GetType()) << " IsA " << c.type;
}

TEST_F(ScriptSentMsgsTest, UnusableOrCutPacketsAreRefused)
{
    auto manageBits = [](const std::string& name, unsigned op) {
        BitImage b;
        PutWireText(b.Put(226, 8), name).Put(0, 8).Put(op, 2);
        return b.Text();
    };
    BitImage voiceEmpty;
    PutWireText(voiceEmpty.Put(231, 8), "");
    BitImage badOwner;
    badOwner.Put(211, 8).Put(9, 12).Put(0, 1).Put(10, 6).Put(0, 1);
    MCommandBuilding::MSetLevelMsg level(1, 1);
    const std::string levelBits = BitsOf(level);
    MAirBase::MLaunchSlotCmdMsg launch(1, true);
    const std::string launchBits = BitsOf(launch);
    struct Case { const char* what; std::string bits; };
    const Case kCases[] = {
        {"a path as map name", manageBits("../x", 0)},
        {"a dotted map name", manageBits("a.lua", 0)},
        {"an empty map name", manageBits("", 0)},
        {"operation 2", manageBits("Fleet", 2)},
        {"a cut map name", manageBits("Fleet", 0).substr(0, 8 + 8 + 24)},
        {"an empty voice name", voiceEmpty.Text()},
        {"owner player 10", badOwner.Text()},
        {"a cut level", levelBits.substr(0, levelBits.size() - 8)},
        {"a cut launch", launchBits.substr(0, launchBits.size() - 8)},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Parse(c.bits), nullptr) << c.what;
    // The good packet next to them is taken.
    EXPECT_NE(Parse(manageBits("Fleet_01", 1)), nullptr);
}

TEST_F(ScriptSentMsgsTest, OnlyTheirSendersMaySendThem)
{
    struct Case { M::MsgTypeEnum type; P::eOrigin origin; };
    const Case kCases[] = {
        {M::MT_ROLEAVAILABLE, P::ORIGIN_SERVER},       {M::MT_VEHICLE_SET_PARTY, P::ORIGIN_SERVER},
        {M::MT_VEHICLE_SET_RACE, P::ORIGIN_SERVER},     {M::MT_SHIP_LEAK, P::ORIGIN_SERVER},
        {M::MT_COMMANDBUILDING_SETOWNER, P::ORIGIN_SERVER}, {M::MT_COMMANDBUILDING_SETLEVEL, P::ORIGIN_SERVER},
        {M::MT_HIGHLVLAI_SPAWNBANN, P::ORIGIN_SERVER},  {M::MT_MANAGE_MESSAGES, P::ORIGIN_SERVER},
        {M::MT_VOICEOVER, P::ORIGIN_SERVER},            {M::MT_AIRBASE_LAUNCHSLOT, P::ORIGIN_ROLE0_OWNER},
        {M::MT_SESSION_MANAGER, P::ORIGIN_OWN_SLOT},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(P::GetLegalOrigin(c.type), c.origin) << M::TypeName(c.type);
}

TEST_F(ScriptSentMsgsTest, AServerRefusesTheServersMessagesFromAClient)
{
    auto game = std::make_unique<GGame>("cachedload");
    MMultiPlayer& session = game->m_MultiPlayer;
    nettest::UseFakeNetwork(session, MMultiPlayer::NM_SERVER);
    session.GetPlayer(1)->m_InUse = true;
    session.GetPlayer(1)->m_Peer = nettest::Peer(1);
    std::unique_ptr<M> msgs[] = {
        std::make_unique<MManageMessagesMsg>("Fleet", 1, MManageMessagesMsg::kLoad),
        std::make_unique<WarningManager::MVoiceOverMsg>("Hint"),
        std::make_unique<HighLvlAI::MSetSpawnBannedMsg>(true),
        std::make_unique<MCommandBuilding::MSetLevelMsg>(1, 2),
        std::make_unique<MCommandBuilding::MSetOwnerMsg>(SGameEntity::_Players(1), true),
    };
    for (const std::unique_ptr<M>& msg : msgs)
    {
        msg->mSourcePeer = nettest::Peer(1);
        EXPECT_FALSE(session.IsLegalOrigin(*msg)) << M::TypeName(msg->GetType());
        msg->mSourcePeer = nullptr;  // made here
        EXPECT_TRUE(session.IsLegalOrigin(*msg)) << M::TypeName(msg->GetType());
    }
    session.SetNetworkMode(MMultiPlayer::NM_NONE);
}

} // namespace
