// What the ship's messages do when they arrive: the command switch, the server's origin check,
// the helm's steering, syncs in both directions.
#include "ShipSessionFixture.h"

#include "MTorpedoBoat.h"

namespace
{

using namespace shiptest;
using ShipMsgDispatchTest = ShipSessionFixture;

TEST_F(ShipMsgDispatchTest, TheCommandSwitchAppliesEachMessage)
{
    MShip* ship = Make();
    MShip* other = Make();
    struct Step
    {
        const char* what;
        std::unique_ptr<MNetEntMsg> msg;
        std::string after;
        std::string hook;  // the hook call it makes, if any
    };
    std::vector<Step> steps;
    steps.push_back({"107", std::make_unique<MShip::MSetSteeringJamFailureMsg>(),
                     "steer=1 engine=0 teams=000000 leaks=0 stock=-1 cool=0 torque=0 parts=0 killed=0", ""});
    steps.push_back({"108", std::make_unique<MShip::MSetEngineJamFailureMsg>(),
                     "steer=1 engine=1 teams=000000 leaks=0 stock=-1 cool=0 torque=0 parts=0 killed=0", ""});
    steps.push_back({"109", std::make_unique<MShip::MClearSteeringJamFailureMsg>(),
                     "steer=0 engine=1 teams=000000 leaks=0 stock=-1 cool=0 torque=0 parts=0 killed=0", ""});
    steps.push_back({"110", std::make_unique<MShip::MClearEngineJamFailureMsg>(),
                     "steer=0 engine=0 teams=000000 leaks=0 stock=-1 cool=0 torque=0 parts=0 killed=0", ""});
    const int teams[MShip::RC_COUNT] = {0, 5, 0, 0, 0, 0};
    steps.push_back({"111", std::make_unique<MShip::MRepairSettingsCmdMsg>(teams),
                     "steer=0 engine=0 teams=050000 leaks=0 stock=-1 cool=0 torque=0 parts=0 killed=0", ""});
    steps.push_back({"144", std::make_unique<MShip::MShipLeakMsg>(35.0f, Orn::cVector3(1, 0, 2)),
                     "steer=0 engine=0 teams=050000 leaks=1 stock=-1 cool=0 torque=0 parts=0 killed=0", ""});
    auto torque = std::make_unique<MShip::MShipPhysicsTorqueMsg>();
    torque->mTorque = Orn::cVector3(0, 250.0f, 0);
    steps.push_back({"147", std::move(torque),
                     "steer=0 engine=0 teams=050000 leaks=1 stock=-1 cool=0 torque=250 parts=0 killed=0", ""});
    auto cool = std::make_unique<MShip::MLandingShipsLaunchedMsg>();
    cool->mCoolDown = 30.0f;
    steps.push_back({"149", std::move(cool),
                     "steer=0 engine=0 teams=050000 leaks=1 stock=-1 cool=30 torque=250 parts=0 killed=0", ""});
    auto stock = std::make_unique<MShip::MSetTorpedoStockCmdMsg>();
    stock->mStock = 6;
    steps.push_back({"150", std::move(stock),
                     "steer=0 engine=0 teams=050000 leaks=1 stock=6 cool=30 torque=250 parts=0 killed=0", ""});
    auto kamikaze = std::make_unique<MShip::MKamikazeDetonateMsg>();
    kamikaze->mOtherId = other->mId;
    kamikaze->mRelPos = Orn::cVector3(0, 0, 12.0f);
    steps.push_back({"112", std::move(kamikaze), "", ""});
    auto avoid = std::make_unique<MShip::MNearbyShipAvoidMsg>();
    avoid->mOtherId = 4000;  // names nothing: the navigator hears of no ship
    avoid->mSide = -1;
    steps.push_back({"143", std::move(avoid), "", HookLine("avoid", nullptr, -1.0f)});
    // A ship without landing craft launches nothing.
    steps.push_back({"148", std::make_unique<MShip::MStartLandingCmdMsg>(),
                     "steer=0 engine=0 teams=050000 leaks=1 stock=6 cool=30 torque=250 parts=0 killed=0", ""});
    steps.push_back({"152", std::make_unique<MShip::MWreckCmdMsg>(), "", "wreck"});
    auto torpedo = std::make_unique<MShip::MTorpedoGenMsg>();
    torpedo->mHeading = 3.14159265f * 0.5f;  // east: +x
    torpedo->mValue = 1;
    steps.push_back({"157", std::move(torpedo), "", "torpedo dir=1000,0 v=1"});
    // A ship that is no kamikaze only loses its hull parts.
    steps.push_back({"154", std::make_unique<MShip::MExplodeToPartsMsg>(),
                     "steer=0 engine=0 teams=050000 leaks=1 stock=6 cool=30 torque=250 parts=1 killed=0", ""});
    for (Step& s : steps)
    {
        const size_t calls = hooks.calls.size();
        EXPECT_TRUE(ship->DoCmdSwitch(*s.msg)) << s.what;
        if (!s.after.empty())
        {
            EXPECT_EQ(Summary(*ship), s.after) << s.what;
        }
        if (s.hook.empty())
        {
            EXPECT_EQ(hooks.calls.size(), calls) << s.what;
        }
        else
        {
            ASSERT_EQ(hooks.calls.size(), calls + 1) << s.what;
            EXPECT_EQ(hooks.calls.back(), s.hook) << s.what;
        }
    }
    EXPECT_TRUE(ship->KamikazeDetonated) << "112 detonates the addressed ship";
    ASSERT_EQ(ship->GetLeakManager()->GetLeaks().size(), 1u);
    EXPECT_FLOAT_EQ(ship->GetLeakManager()->GetLeaks()[0].m_Size, 30.0f) << "tens travel; the rest is lost";
    // Messages the ship does not know go back to the caller unhandled.
    MShip::MSyncMsg sync;
    EXPECT_FALSE(ship->DoCmdSwitch(sync));
}

TEST_F(ShipMsgDispatchTest, KamikazeShipsDieWhenTheyBlowApart)
{
    MShip* ship = Make("{ Length = 20, Height = 4, MaxSpeed = 20, KamikazeDamage = 500 }");
    MShip::MExplodeToPartsMsg msg;
    EXPECT_TRUE(ship->DoCmdSwitch(msg));
    EXPECT_TRUE(ship->GetPhysics()->IsExplodedToParts());
    EXPECT_TRUE(ship->mKillRequested);
}

TEST_F(ShipMsgDispatchTest, AnExplosionFailureTakesItsDamageOnTheNextTick)
{
    MShip* ship = Make();
    const float before = ship->GetHP();
    MShip::MSetExplosionFailureMsg msg(0, 0, 10.0f, 50.0f, 0);
    ship->DoCmdSwitch(msg);
    EXPECT_FLOAT_EQ(ship->GetHP(), before) << "nothing before the process runs";
    ship->MoveProcesses(0.05f);
    EXPECT_LT(ship->GetHP(), before);
    const float after = ship->GetHP();
    ship->MoveProcesses(0.05f);
    ship->MoveProcesses(0.05f);
    EXPECT_FLOAT_EQ(ship->GetHP(), after) << "once only";
}

TEST_F(ShipMsgDispatchTest, HelmSteeringIsClampedAndAClientSendsIt)
{
    FakeNetwork* net = Become(MMultiPlayer::NM_CLIENT, kHelmSlot);
    MShip* ship = Make();
    ship->SendControl(3.0f, -5.0f, true);
    const MShip::ControlRecord& r = ship->GetControlManager().Records[ship->GetControlManager().WriteIndex];
    EXPECT_FLOAT_EQ(r.Thrust, 2.0f);
    EXPECT_FLOAT_EQ(r.Steer, -2.0f);
    EXPECT_FALSE(r.Processed);
    EXPECT_FLOAT_EQ(ship->GetControlManager().LastThrust, 2.0f);
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, MMultiMsg::MT_SHIP_HELMSMAN_CONTROL);
    ship->SendControl(std::nanf(""), 0.5f, false);
    EXPECT_FLOAT_EQ(ship->GetControlManager().Records[ship->GetControlManager().WriteIndex].Thrust, -2.0f);
}

TEST_F(ShipMsgDispatchTest, RemoteSteeringIsReplayedAtMostFourTicksBack)
{
    MShip* ship = Make();
    MShip::MShipControlManager& ring = ship->GetControlManager();
    struct Case
    {
        int age;
        int rewritten;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{7, 5}})
    {
        for (MShip::ControlRecord& rec : ring.Records)
            rec = MShip::ControlRecord();
        MShip::MHelmsManControlMsg msg(0.5f, -0.25f, false);
        msg.SetTimeTick(TvExtrapolated::CalcTimeTick - c.age);
        ship->ControlHelmsManMove(msg);
        int rewritten = 0;
        for (const MShip::ControlRecord& rec : ring.Records)
            rewritten += rec.Thrust == 0.5f && rec.Steer == -0.25f && !rec.Processed ? 1 : 0;
        EXPECT_EQ(rewritten, c.rewritten) << c.age << " ticks old";
        const int last = (ring.WriteIndex - c.rewritten + 1 + 10) % 10;
        EXPECT_EQ(ring.Records[last].Thrust, 0.5f) << c.age;
    }
}

TEST_F(ShipMsgDispatchTest, TheServerTakesEachMessageOnlyFromItsLegalSender)
{
    Become(MMultiPlayer::NM_SERVER, 0);
    MShip* ship = Make();
    ship->mRoleOwner[0] = static_cast<SGameEntity::_Players>(kOtherHelmSlot);
    ship->mRoleOwner[1] = static_cast<SGameEntity::_Players>(kHelmSlot);
    // A landing that runs looks for its command building.
    auto* type = const_cast<MShipClass*>(ship->GetShipClass());
    type->LandingShipClass = type;
    type->LandingShipAmount = 1;
    MShip::s_ShipLink.nearestCapturable = [](const Orn::cVector3&, int, int, int& reason) -> MCommandBuilding* {
        g_Hooks->calls.push_back("landing");
        reason = 3;
        return nullptr;
    };
    struct Case
    {
        const char* what;
        std::unique_ptr<MNetEntMsg> msg;
        int legal;  // the slot whose message acts; 0: no client's
    };
    std::vector<Case> cases;
    cases.push_back({"142 helm", std::make_unique<MShip::MHelmsManControlMsg>(1.0f, 0.5f, false), kHelmSlot});
    const int teams[MShip::RC_COUNT] = {1, 1, 1, 0, 0, 0};
    cases.push_back({"111 repair settings", std::make_unique<MShip::MRepairSettingsCmdMsg>(teams), kOtherHelmSlot});
    cases.push_back({"148 landing", std::make_unique<MShip::MStartLandingCmdMsg>(), kOtherHelmSlot});
    cases.push_back({"107 failure", std::make_unique<MShip::MSetSteeringJamFailureMsg>(), 0});
    cases.push_back({"140 sync", std::make_unique<MShip::MSyncMsg>(), 0});
    cases.push_back({"150 stock", std::make_unique<MShip::MSetTorpedoStockCmdMsg>(), 0});
    cases.push_back({"157 torpedo", std::make_unique<MShip::MTorpedoGenMsg>(), 0});
    for (Case& c : cases)
    {
        c.msg->mEntityId = ship->mId;
        for (int slot : {kHelmSlot, kOtherHelmSlot})
        {
            const unsigned int refused = Session().GetRefusedOrigin();
            Arrive(*c.msg, Peer(slot));
            EXPECT_EQ(Session().GetRefusedOrigin(), refused + (slot == c.legal ? 0 : 1)) << c.what << " from " << slot;
        }
    }
    EXPECT_FLOAT_EQ(ship->GetControlManager().Records[ship->GetControlManager().WriteIndex].Steer, 0.5f);
    EXPECT_EQ(ship->RepairTeams[2], 1);
    EXPECT_FALSE(ship->SteeringJam);
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"landing"});
}

TEST_F(ShipMsgDispatchTest, AClientTakesSyncsFromTheServerOnlyAndNeverATorpedoHack)
{
    Become(MMultiPlayer::NM_CLIENT, kOtherHelmSlot);
    MShip* ship = Make();
    MShip::MSetSteeringJamFailureMsg jam;
    jam.mEntityId = ship->mId;
    Arrive(jam, Peer(0));
    EXPECT_TRUE(ship->SteeringJam) << "from the server";
    MShip::MTorpedoGenMsg torpedo;
    torpedo.mEntityId = ship->mId;
    const unsigned int refused = Session().GetRefusedOrigin();
    Arrive(torpedo, Peer(0));
    EXPECT_EQ(Session().GetRefusedOrigin(), refused + 1);
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(ShipMsgDispatchTest, ASyncMovesTheHullAndTheRingUnlessThisPlayerSteers)
{
    Become(MMultiPlayer::NM_CLIENT, kHelmSlot);
    MShip* ship = Make();
    MShip::MSyncMsg sync;
    sync.mPosX = 100.0f;
    sync.mPosZ = -50.0f;
    sync.mHeading = 3.1f;
    sync.mYawRate = 0.5f;
    sync.mVelX = 4.0f;
    sync.mVelZ = -2.0f;
    sync.mThrust = 0.75f;
    sync.mSteer = 0.25f;
    sync.mIslandCollision = false;
    sync.SetTimeTick(TvExtrapolated::CalcTimeTick - 2);  // 0.1 s old
    ship->HitValue = 1.0f;
    ship->ReceiveSync(sync);
    const ShipPhysics::ForcedSync& f = ship->GetPhysics()->GetForcedSync();
    EXPECT_TRUE(f.valid);
    EXPECT_FLOAT_EQ(f.px, 100.4f);
    EXPECT_FLOAT_EQ(f.pz, -50.2f);
    EXPECT_NEAR(f.heading, 3.15f - 2.0f * 3.14159265f, 1e-5f) << "wrapped into (-pi, pi]";
    EXPECT_FLOAT_EQ(f.yawRate, 0.5f);
    EXPECT_FALSE(ship->GetPhysics()->IsIslandCollisionEnabled());
    EXPECT_EQ(ship->HitValue, 0.0f);
    const MShip::MShipControlManager& ring = ship->GetControlManager();
    EXPECT_FLOAT_EQ(ring.Records[ring.WriteIndex].Thrust, 0.75f) << "nobody here steers it";

    // The steering player keeps his own ring.
    ship->mRoleOwner[1] = static_cast<SGameEntity::_Players>(kHelmSlot);
    sync.mThrust = -1.0f;
    ship->ReceiveSync(sync);
    EXPECT_FLOAT_EQ(ring.Records[ring.WriteIndex].Thrust, 0.75f);

    // The extrapolation covers at most a second, however old or new the stamp.
    struct Age
    {
        int ticks;
        float px;
    };
    for (const Age& a : {Age{1000, 104.0f}, Age{-50, 100.0f}})
    {
        sync.SetTimeTick(TvExtrapolated::CalcTimeTick - a.ticks);
        ship->ReceiveSync(sync);
        EXPECT_FLOAT_EQ(ship->GetPhysics()->GetForcedSync().px, a.px) << a.ticks;
    }
    sync.SetTimeTick(TvExtrapolated::CalcTimeTick - 2);
    ship->ReceiveSync(sync);

    // Just after a relocation only the island flag is taken.
    ship->RelocationSyncTimer = 1.2f;
    sync.mPosX = 900.0f;
    sync.mIslandCollision = true;
    ship->ReceiveSync(sync);
    EXPECT_FLOAT_EQ(ship->GetPhysics()->GetForcedSync().px, 100.4f);
    EXPECT_TRUE(ship->GetPhysics()->IsIslandCollisionEnabled());
}

TEST_F(ShipMsgDispatchTest, ATorpedoBoatTakesItsTurboFromTheSync)
{
    Become(MMultiPlayer::NM_CLIENT, kHelmSlot);
    auto* boat = Make<MTorpedoBoatClass, MTorpedoBoat>("{ Length = 30, Height = 3, MaxSpeed = 20, TurboTime = 5 }");
    MShip::MSyncMsg sync(*boat);
    EXPECT_FALSE(sync.mBoost);
    sync.mBoost = true;
    sync.SetTimeTick(TvExtrapolated::CalcTimeTick);
    boat->ReceiveSync(sync);
    EXPECT_TRUE(boat->TurboActive);
    EXPECT_TRUE(MShip::MSyncMsg(*boat).mBoost);
}

TEST_F(ShipMsgDispatchTest, PrioritisedSyncsSendGunsAsTheirBandAndDamageAsk)
{
    FakeNetwork* net = Become(MMultiPlayer::NM_SERVER, 0);
    MShip* ship = Make();
    hooks.guns = 3;
    MNetEntity::MPlayerData* record = ship->FindPlayerData(Session().GetPlayer(kHelmSlot));
    ASSERT_NE(record, nullptr);
    struct Step
    {
        int priority;
        int damagedGun;
        const char* sent;  // s: sync, G: guns with data (full), g: low precision, n: no data
    };
    const Step kSteps[] = {
        {0, -1, "sG"},  // a new record starts with guns-sent: full precision
        {0, -1, "s"},   {0, 1, "sn"}, {0, 1, "sn"}, {0, -1, "sn"},  // once more after the mend
        {0, -1, "s"},   {2, -1, "sg"}, {1, -1, "sG"}, {6, -1, "s"}, {0, -1, "sG"},
    };
    for (const Step& st : kSteps)
    {
        hooks.damagedGun = st.damagedGun;
        net->sent.clear();
        ship->ServerSendPrioritedSync(record, st.priority);
        std::string got;
        for (const FakeNetwork::Sent& s : net->sent)
        {
            EXPECT_EQ(s.peer, Peer(kHelmSlot));
            if (s.type == MMultiMsg::MT_SHIP_SYNC)
                got += 's';
            else if (s.type == MMultiMsg::MT_SHIP_GUNS_SYNC)
            {
                // count (8), low precision, has data follow the 21-bit head.
                const bool low = s.bits.size() > 29 && s.bits[29] == '1';
                const bool data = s.bits.size() > 30 && s.bits[30] == '1';
                got += !data ? 'n' : low ? 'g' : 'G';
            }
        }
        EXPECT_EQ(got, st.sent) << "priority " << st.priority << " damaged " << st.damagedGun;
    }
}

TEST_F(ShipMsgDispatchTest, GunRecordsReachTheGunsInOrderUpToTheirCount)
{
    Become(MMultiPlayer::NM_CLIENT, kHelmSlot);
    MShip* ship = Make();
    hooks.guns = 4;
    MShip::MGunsSyncMsg guns(*ship, true, false);
    EXPECT_EQ(guns.mCount, 4);
    hooks.guns = 2;  // fewer guns here than in the message
    ship->ReceiveSync(guns);
    ASSERT_EQ(hooks.appliedAngles.size(), 2u);
    EXPECT_FLOAT_EQ(hooks.appliedAngles[1], 0.01f);
    // A ship with 150 turning guns sends no more than a receiver holds.
    hooks.guns = 150;
    EXPECT_EQ(MShip::MGunsSyncMsg(*ship, false, false).mCount, MShip::MGunsSyncMsg::kMaxRecords);
}

} // namespace

TEST_F(ShipMsgDispatchTest, GameUnitMessagesSentToAShipReachItsUnit)
{
    MShip* ship = Make();
    ship->GetShipGameUnit()->SetPlayerCommandsEnabled(5);
    ship->GetShipGameUnit()->SetTorpedoEnabled(false);
    Session().NetworkProcMsgs();
    ship->GetShipGameUnit()->ProcessCmds();
    EXPECT_EQ(ship->GetShipGameUnit()->mPlayerCommandsEnabled, 5u);
    EXPECT_FALSE(ship->GetShipGameUnit()->mTorpedoEnabled);
}

TEST_F(ShipMsgDispatchTest, BoatsInitialisedWhileFormationsAreDisabledOfferNoFormationOrders)
{
    MTorpedoBoat* before = Make<MTorpedoBoatClass, MTorpedoBoat>("{ MaxSpeed = 10 }");
    const unsigned int all = before->GetShipGameUnit()->mPlayerCommandsEnabled;
    ASSERT_NE(all & 4u, 0u);
    Game->m_DisableBoatFormations = true;
    MTorpedoBoat* after = Make<MTorpedoBoatClass, MTorpedoBoat>("{ MaxSpeed = 10 }");
    EXPECT_EQ(Session().GetMsgCount(), 1u);
    Session().NetworkProcMsgs();
    after->GetShipGameUnit()->ProcessCmds();
    EXPECT_EQ(after->GetShipGameUnit()->mPlayerCommandsEnabled, all & ~4u);
    // Switching off later gives nothing back; boats from before keep theirs.
    Game->m_DisableBoatFormations = false;
    before->GetShipGameUnit()->ProcessCmds();
    EXPECT_EQ(before->GetShipGameUnit()->mPlayerCommandsEnabled, all);
}
