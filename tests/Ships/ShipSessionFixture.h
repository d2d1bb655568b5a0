#pragma once
// A ship test over a game with a session: ships made from a type text, the ship link's hooks
// recorded, peers' packets run through the session's message pass.
#include "MShipMsgs.h"

#include "../Multiplayer/GameSessionTest.h"
#include "../Multiplayer/NetTestSupport.h"
#include "GGame.h"
#include "MDestroyer.h"
#include "MLeakManager.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "ShipStore.h"
#include "ShipsTestSupport.h"
#include "TvExtrapolated.h"
#include "TvOcean.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace shiptest
{

using nettest::FakeNetwork;
using nettest::Peer;

inline constexpr int kHelmSlot = 1;
inline constexpr int kOtherHelmSlot = 2;

// What the hooks of the ship link saw.
struct HookLog
{
    std::vector<std::string> calls;
    int guns = 0;
    int damagedGun = -1;
    std::vector<float> appliedAngles;
};
inline HookLog* g_Hooks = nullptr;

inline std::string HookLine(const char* what, const MShip* other, float v)
{
    std::ostringstream s;
    s << what << " other=" << (other != nullptr ? static_cast<int>(other->mId) : 0) << " v=" << v;
    return s.str();
}

inline void InstallHooks()
{
    MShip::ShipLink& l = MShip::s_ShipLink;
    l.wreck = [](MShip&) { g_Hooks->calls.push_back("wreck"); };
    l.setAvoidSide = [](MShip&, MShip* other, int side) {
        g_Hooks->calls.push_back(HookLine("avoid", other, static_cast<float>(side)));
    };
    l.generateTorpedo = [](MShip&, const Orn::cVector3&, const Orn::cVector3& dir, int value) {
        std::ostringstream s;
        s << "torpedo dir=" << std::lround(dir.x * 1000) << "," << std::lround(dir.z * 1000) << " v=" << value;
        g_Hooks->calls.push_back(s.str());
    };
    l.turningGunCount = [](const MShip&) { return g_Hooks->guns; };
    l.fillGunRecord = [](const MShip&, int gun, ShipGunSyncRecord& r) {
        r.mChanged[0] = true;
        r.mAngles[0] = 0.01f * static_cast<float>(gun);
    };
    l.applyGunRecord = [](MShip&, int, const ShipGunSyncRecord& r) { g_Hooks->appliedAngles.push_back(r.mAngles[0]); };
    l.isGunDamaged = [](const MShip&, int gun) { return gun == g_Hooks->damagedGun; };
}

class ShipSessionFixture : public nettest::GameSessionTest, protected ShipsTest::ShipStore
{
protected:
    // The helms sit in the slots the session fixture seats.
    static_assert(kHelmSlot == kOwnerSlot && kOtherHelmSlot == kOtherSlot);

    void SetUp() override
    {
        TvOcean::SetCurrent(nullptr);
        g_Hooks = &hooks;
        InstallHooks();
        GameSessionTest::SetUp();
    }
    void TearDown() override
    {
        FreeShips();
        GameSessionTest::TearDown();
        g_Hooks = nullptr;
        MShip::ResetShipLink();
        MRepairZoneEntity::s_ZoneLink = MRepairZoneEntity::ZoneLink();
        MVehicle::ResetVehicleLink();
        TvFragile::ResetGameLink();
        SEntity::DeadMeatEntities.clear();
        SEntity::KilledEntities.clear();
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
    }
    // The session's mode with the slot given as the own one; helm slots know their index.
    FakeNetwork* Become(int mode, int myIndex)
    {
        FakeNetwork* raw = GameSessionTest::Become(mode);
        Session().SetMyPlayerIndex(myIndex);
        for (int i = kHelmSlot; i <= kOtherHelmSlot; ++i)
            Session().GetPlayer(i)->m_PlayerIndex = i;
        return raw;
    }
    template <class K = MDestroyerClass, class U = MDestroyer>
    U* Make(const std::string& body = "{ Length = 100, Height = 10, MaxSpeed = 10, MaxAccel = 1, HP = 1000 }")
    {
        U* ship = NewShip<K, U>(body, 0);
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        ship->InitParentChildren();
        ship->Init();
        ship->mInitialised = true;
        for (int i = kHelmSlot; i <= kOtherHelmSlot; ++i)
            ship->AddPlayerInfo(Session().GetPlayer(i));
        return ship;
    }
    // A peer's packet: written, parsed by the table, stamped and run through one message pass.
    void Arrive(const MMultiMsg& msg, MPeerInfo* from)
    {
        OutputBuffer out(2048);
        msg.Send(out);
        ASSERT_FALSE(out.HasError());
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        std::vector<MMultiMsg*> parsed;
        ASSERT_TRUE(MMultiMsg::CreateAll(in, parsed)) << MMultiMsg::TypeName(msg.GetType());
        ASSERT_EQ(parsed.size(), 1u);
        parsed[0]->mSourcePeer = from;
        parsed[0]->SetTimeTick(TvExtrapolated::CalcTimeTick);
        // As the transport hands it over: the sender is looked up from the peer.
        MMsg::ListStateEnum state = MMsg::LS_DONE;
        Session().ReceiveMsg(parsed[0], state);
        ASSERT_EQ(state, MMsg::LS_KEEP);
        Session().AddMsg(parsed[0]);
        Session().NetworkProcMsgs();
    }
    static std::string Summary(const MShip& s)
    {
        std::ostringstream o;
        o << "steer=" << s.SteeringJam << " engine=" << s.EngineJam << " teams=";
        for (int t : s.RepairTeams)
            o << t;
        o << " leaks=" << s.GetLeakManager()->GetLeaks().size() << " stock=" << s.TorpedoStock
          << " cool=" << s.LandingCoolDown << " torque=" << s.GetPhysics()->GetTorqueSum().y
          << " parts=" << s.GetPhysics()->IsExplodedToParts() << " killed=" << s.mKillRequested;
        return o.str();
    }

    HookLog hooks;
    SScene scene;
};

} // namespace shiptest
