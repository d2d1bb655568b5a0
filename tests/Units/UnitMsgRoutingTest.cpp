// The damageable object's and the base unit's messages on their way through a session: who may
// send each, what the server sends by itself, and what each does where it runs.
#include "MVehicle.h"

#include "../Multiplayer/GameSessionTest.h"
#include "GGame.h"
#include "MMultiPlayer.h"
#include "MRaces.h"
#include "MRelocateMsg.h"
#include "MVehicleMsgs.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvFragileMsgs.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using nettest::FakeNetwork;
using nettest::Peer;

class RoutedKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "RoutedKind"; }
};

class RoutedVehicle : public MVehicle
{
public:
    explicit RoutedVehicle(MVehicleClass* type)
        : MVehicle(0, type)
    {
    }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    void GunControl(const MNetEntMsg& msg) override
    {
        gunControls.push_back(static_cast<int>(static_cast<const MGunControlMsg&>(msg).mRoleState));
    }
    std::vector<int> gunControls;
};

class UnitMsgRoutingTest : public nettest::GameSessionTest
{
protected:
    // The commander owns the units; the gunner is the other player.
    static constexpr int kCommander = kOwnerSlot;
    static constexpr int kGunner = kOtherSlot;

    void SetUp() override
    {
        GameSessionTest::SetUp();
        MMultiMsg::RegisterGameMsgs();
        type = new RoutedKind;
        type->m_HP = 100.0f;
        races.assign(6, nullptr);
        races[5] = new MRace;
    }
    void TearDown() override
    {
        units.clear();
        type->Release();
        GameSessionTest::TearDown();
        for (MRace*& r : races)
            delete r;
        races.clear();
        SEntity::DeadMeatEntities.clear();
        SEntity::KilledEntities.clear();
    }
    // A unit the commander owns, replicated to both players.
    RoutedVehicle* Make()
    {
        units.push_back(std::make_unique<RoutedVehicle>(type));
        RoutedVehicle* u = units.back().get();
        u->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        u->Init();
        u->mInitialised = true;
        u->mOwnerPlayer = static_cast<SGameEntity::_Players>(kCommander);
        u->AddPlayerInfo(Session().GetPlayer(kCommander));
        u->AddPlayerInfo(Session().GetPlayer(kGunner));
        return u;
    }
    void Arrive(MNetEntMsg& msg, const MVehicle& to, MPeerInfo* from)
    {
        msg.mEntityId = to.mId;
        ASSERT_TRUE(nettest::Deliver(Session(), msg, from, TvExtrapolated::CalcTimeTick)) << MMultiMsg::TypeName(msg.GetType());
    }
    // What the messages can change, in one line.
    static std::string Summary(const MVehicle& u)
    {
        std::ostringstream s;
        s << "hp=" << u.GetHP() << " gfx=" << u.GetDamagedGFXLevel() << " failed=" << int(u.m_InferiorFailure)
          << " party=" << u.mParty << " race=" << u.mRace << " launched=" << u.GetNumLaunchedUnits() << " at="
          << u.mLocal.m[3][0] << "," << u.mLocal.m[3][2] << " x=" << u.mLocal.m[0][0];
        return s.str();
    }
    static std::vector<int> SentTypes(const FakeNetwork& net, MPeerInfo* to)
    {
        std::vector<int> types;
        for (const FakeNetwork::Sent& s : net.sent)
            if (s.peer == to)
                types.push_back(s.type);
        return types;
    }

    RoutedKind* type = nullptr;
    SScene scene;
    std::vector<std::unique_ptr<RoutedVehicle>> units;
};

std::unique_ptr<MNetEntMsg> RelocateTo(float x, float z, float heading)
{
    auto m = std::make_unique<MRelocateMsg>();
    m->mHasPos = true;
    m->mPos = {x, 0.0f, z};
    m->mHasAngle = true;
    m->mAngle = heading;
    return m;
}

TEST_F(UnitMsgRoutingTest, TheServerTakesFromAClientOnlyWhatItsCommanderMaySend)
{
    Become(MMultiPlayer::NM_SERVER);
    RoutedVehicle* u = Make();
    RoutedVehicle* other = Make();
    struct Step
    {
        const char* what;
        std::unique_ptr<MNetEntMsg> msg;
        bool commanderMay;
    };
    std::vector<Step> steps;
    steps.push_back({"210 hit points", std::make_unique<TvFragile::MSetHPMsg>(10), false});
    steps.push_back({"86 damaged graphics", std::make_unique<TvFragile::MDamagedGFXLevelCmdMsg>(2), false});
    steps.push_back({"125 failure", std::make_unique<MVehicle::MSetInferiorFailureMsg>(), false});
    steps.push_back({"126 failure cleared", std::make_unique<MVehicle::MClearInferiorFailureMsg>(), false});
    steps.push_back({"127 party", std::make_unique<MVehicle::MSetPartyMsg>(1), false});
    steps.push_back({"128 race", std::make_unique<MVehicle::MSetRaceMsg>(5), false});
    steps.push_back({"124 launched unit", std::make_unique<MVehicle::MAddLaunchedUnitCmdMsg>(other->mId), false});
    steps.push_back({"122 shipyard launch", std::make_unique<MVehicle::MShipYardLaunchCmdMsg>(true), true});
    steps.push_back({"123 carried unit launch", std::make_unique<MVehicle::MCarriedUnitLaunchCmdMsg>(0.5f), true});
    steps.push_back({"151 relocation", RelocateTo(300.0f, -40.0f, 3.14159265f), true});
    for (Step& s : steps)
    {
        const std::string before = Summary(*u);
        unsigned int refused = Session().GetRefusedOrigin();
        Arrive(*s.msg, *u, Peer(kGunner));
        EXPECT_EQ(Session().GetRefusedOrigin(), refused + 1) << s.what << ": the gunner commands nothing";
        EXPECT_EQ(Summary(*u), before) << s.what;
        refused = Session().GetRefusedOrigin();
        Arrive(*s.msg, *u, Peer(kCommander));
        EXPECT_EQ(Session().GetRefusedOrigin(), refused + (s.commanderMay ? 0 : 1)) << s.what;
        if (!s.commanderMay)
        {
            EXPECT_EQ(Summary(*u), before) << s.what << ": only the server changes it";
        }
        EXPECT_EQ(Session().GetMsgCount(), 0u) << s.what << ": nothing left waiting";
    }
    EXPECT_EQ(Summary(*u), "hp=100 gfx=0 failed=0 party=2 race=-1 launched=0 at=300,-40 x=-1") << "placed and turned round";
}

TEST_F(UnitMsgRoutingTest, GunControlMovesTheGunsOnlyForTheHolderOfItsRole)
{
    Become(MMultiPlayer::NM_SERVER);
    RoutedVehicle* u = Make();
    struct Case
    {
        const char* what;
        int sender;        // player slot; -1: built on the server
        int heldSlot;      // the role slot the gunner holds; -1 none
        unsigned int state;
        bool refusedOrigin;
        bool applied;
    };
    const Case kCases[] = {
        {"artillery holder aims the artillery", kGunner, 4, MVehicle::VRS_ARTILLERYROLE, false, true},
        {"artillery holder may not aim the flak", kGunner, 4, MVehicle::VRS_AAFLAKROLE, false, false},
        {"either anti-aircraft slot serves", kGunner, 3, MVehicle::VRS_AAROLE, false, true},
        {"the first anti-aircraft slot too", kGunner, 2, MVehicle::VRS_AAFLAKROLE, false, true},
        {"torpedoes", kGunner, 5, MVehicle::VRS_TORPEDOROLE, false, true},
        {"depth charges", kGunner, 7, MVehicle::VRS_DEPTHCHARGEROLE, false, true},
        {"a state without guns", kGunner, 4, MVehicle::VRS_LOOK, false, false},
        {"the commander does not hold the gun role", kCommander, -1, MVehicle::VRS_ARTILLERYROLE, false, false},
        {"a player with neither unit nor role", kGunner, -1, MVehicle::VRS_ARTILLERYROLE, true, false},
        {"the server's own panel", -1, -1, MVehicle::VRS_TORPEDOROLE, false, true},
    };
    for (const Case& c : kCases)
    {
        for (int slot = 0; slot < SGameEntity::kRoleCount; ++slot)
            u->SetRoleOwner(static_cast<unsigned int>(slot), slot == c.heldSlot ? kGunner : SGameEntity::PLAYER_NONE);
        u->gunControls.clear();
        const unsigned int refused = Session().GetRefusedOrigin();
        MVehicle::MGunControlMsg msg(c.state, {1.0f, 2.0f, 3.0f}, 0.5f, 0.1f, true, true, false, 0);
        Arrive(msg, *u, c.sender >= 0 ? Peer(c.sender) : nullptr);
        EXPECT_EQ(Session().GetRefusedOrigin(), refused + (c.refusedOrigin ? 1 : 0)) << c.what;
        EXPECT_EQ(u->gunControls, c.applied ? std::vector<int>{static_cast<int>(c.state)} : std::vector<int>{}) << c.what;
    }
}

TEST_F(UnitMsgRoutingTest, TheServerTellsItsClientsAndAppliesItsOwnFailure)
{
    FakeNetwork* net = Become(MMultiPlayer::NM_SERVER);
    RoutedVehicle* u = Make();
    u->SetHP(50.0f);
    u->SetHP(50.1f);  // still 128: nothing new to tell
    u->SetDamagedGFXLevel(2);
    u->SetFailure(Orn::tString<char>("InferiorFailure"), nullptr);
    EXPECT_EQ(u->m_InferiorFailure, 0) << "the failure runs in the message loop, never inside the call";
    u->Relocate({5.0f, 0.0f, 6.0f});
    u->Rerotate(0.25f);
    const std::vector<int> expected = {MMultiMsg::MT_FRAGILE_SETHP, MMultiMsg::MT_DAMAGEDGFXLEVEL,
                                       MMultiMsg::MT_VEHICLE_SET_INFERIORFAILURE, MMultiMsg::MT_ENTITY_RELOCATE,
                                       MMultiMsg::MT_ENTITY_RELOCATE};
    for (int player : {kCommander, kGunner})
    {
        EXPECT_EQ(SentTypes(*net, Peer(player)), expected) << "player " << player;
    }
    ASSERT_FALSE(net->sent.empty());
    nettest::BitImage hp;
    hp.Put(MMultiMsg::MT_FRAGILE_SETHP, 8).Put(u->mId, 12).Put(0, 1).Put(128, 8);
    EXPECT_EQ(net->sent[0].bits, hp.Text()) << "50 % goes as 128";
    Session().NetworkProcMsgs();
    EXPECT_EQ(u->m_InferiorFailure, 1);

    // A skirmish's server and a ship place themselves without a word.
    net->sent.clear();
    Session().m_Skirmish = true;
    u->Relocate({1.0f, 0.0f, 1.0f});
    Session().m_Skirmish = false;
    u->mType = ET_SHIP;
    u->Rerotate(1.0f);
    EXPECT_TRUE(net->sent.empty());
}

TEST_F(UnitMsgRoutingTest, AClientAppliesWhatItsServerSends)
{
    FakeNetwork* net = Become(MMultiPlayer::NM_CLIENT);
    RoutedVehicle* u = Make();
    struct Step
    {
        const char* what;
        std::unique_ptr<MNetEntMsg> msg;
        std::string after;
    };
    std::vector<Step> steps;
    steps.push_back({"210 hit points", std::make_unique<TvFragile::MSetHPMsg>(51),
                     "hp=20 gfx=0 failed=0 party=2 race=-1 launched=0 at=0,0 x=1"});
    steps.push_back({"86 damaged graphics", std::make_unique<TvFragile::MDamagedGFXLevelCmdMsg>(3),
                     "hp=20 gfx=3 failed=0 party=2 race=-1 launched=0 at=0,0 x=1"});
    steps.push_back({"125 failure", std::make_unique<MVehicle::MSetInferiorFailureMsg>(),
                     "hp=20 gfx=3 failed=1 party=2 race=-1 launched=0 at=0,0 x=1"});
    steps.push_back({"127 party", std::make_unique<MVehicle::MSetPartyMsg>(1),
                     "hp=20 gfx=3 failed=1 party=1 race=-1 launched=0 at=0,0 x=1"});
    steps.push_back({"128 race", std::make_unique<MVehicle::MSetRaceMsg>(5),
                     "hp=20 gfx=3 failed=1 party=1 race=5 launched=0 at=0,0 x=1"});
    steps.push_back({"126 failure cleared", std::make_unique<MVehicle::MClearInferiorFailureMsg>(),
                     "hp=20 gfx=3 failed=0 party=1 race=5 launched=0 at=0,0 x=1"});
    steps.push_back({"151 relocation", RelocateTo(-7.0f, 9.0f, 0.0f),
                     "hp=20 gfx=3 failed=0 party=1 race=5 launched=0 at=-7,9 x=1"});
    for (Step& s : steps)
    {
        const std::string before = Summary(*u);
        Arrive(*s.msg, *u, Peer(3));
        EXPECT_EQ(Summary(*u), before) << s.what << ": only from the server";
        Arrive(*s.msg, *u, Peer(0));
        EXPECT_EQ(Summary(*u), s.after) << s.what;
    }
    EXPECT_TRUE(net->sent.empty()) << "a client passes none of it on";
}

} // namespace
