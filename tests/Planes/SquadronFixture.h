#pragma once
// A squadron of the test's planes under its own game unit: planes of a kind with one ordnance
// platform each, targets answering for the kinds they are given, orders sent the way players
// send them.

#include "MCommand.h"
#include "MNetEntityMsgs.h"
#include "MPlaneBomber.h"
#include "MPlaneDiveBomber.h"
#include "MPlaneFighter.h"
#include "MPlaneKamikaze.h"
#include "MSquadGameUnit.h"
#include "PilotTestSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SquadronTest
{

enum class Kind
{
    Fighter,
    DiveBomber,
    LevelBomber,
    Kamikaze,
};

// The fake platforms name their ordnance kind by their address.
inline MBombPlatform* OrdnancePlatform(EntityTypes kind)
{
    return reinterpret_cast<MBombPlatform*>(static_cast<uintptr_t>(kind));
}

class SquadronFixture : public PilotTest::PilotFixture
{
protected:
    // Whether the planes carry a gun their pilots fire.
    static inline bool s_LeaderGun = true;

    void SetUp() override
    {
        PilotFixture::SetUp();
        s_LeaderGun = true;
        MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform* p, EntityTypes t, bool) {
            return reinterpret_cast<uintptr_t>(p) == static_cast<uintptr_t>(t);
        };
        MPlaneSquadron::s_Link.hasPilotGun = [](const MPlane&) { return s_LeaderGun; };
        // The ship classes answer small for torpedo boats.
        MPlaneSquadron::s_Link.isSmallShip = [](SGameEntity* e, bool) { return e->IsA(ET_TORPEDOBOAT); };
        MSquadGameUnit::s_SquadLink.mapBorder = [](float rect[4]) {
            rect[0] = -1000.0f;
            rect[1] = -1000.0f;
            rect[2] = 1000.0f;
            rect[3] = 1000.0f;
            return true;
        };
        squadron = new MPlaneSquadron(900);
        squadron->mParty = SEntity::_Party(0);
        squadUnit = std::make_unique<MSquadGameUnit>(squadron, squadron);
        squadron->gameUnit = squadUnit.get();
    }

    void TearDown() override
    {
        for (MPlane* p : planes)
            p->m_NumBombPlatforms = 0;
        squadron->gameUnit = nullptr;
        squadUnit.reset();
        MPlaneSquadron::s_Link = MPlaneSquadron::Link();
        MSquadGameUnit::ResetSquadLink();
        PilotFixture::TearDown();
    }

    MPlane* Add(Kind kind, EntityTypes ordnance = ET_NULL)
    {
        const std::string keys = PilotTest::kSteeringKeys;
        MPlane* p = nullptr;
        switch (kind)
        {
        case Kind::Fighter: p = NewPlane<MPlaneFighterClass>(keys); break;
        case Kind::DiveBomber: p = NewPlane<MPlaneDiveBomberClass>(keys); break;
        case Kind::LevelBomber: p = NewPlane<MPlaneBomberClass>(keys); break;
        case Kind::Kamikaze: p = NewPlane<MPlaneKamikazeClass>(keys); break;
        }
        p->Init();
        p->StartInState(MPlane::PLANE_FLYING);
        p->m_LaunchTimer = -1.0f;
        if (ordnance != ET_NULL)
        {
            p->m_BombPlatforms[0] = OrdnancePlatform(ordnance);
            p->m_NumBombPlatforms = 1;
        }
        p->m_Squadron = squadron;
        p->m_SquadronIndex = squadron->planeCount;
        squadron->planes[squadron->planeCount++] = p;
        return p;
    }

    PilotTest::KindEntity* Target(std::vector<EntityTypes> kinds, int party = 1)
    {
        targets.push_back(std::make_unique<PilotTest::KindEntity>(std::move(kinds)));
        targets.back()->mParty = SEntity::_Party(party);
        return targets.back().get();
    }

    void Send(const MCommand& kind, const CmdTarget& target, bool replace)
    {
        MNetEntity::MCmdMsg msg;
        msg.mCommand = static_cast<uint32_t>(kind.GetId());
        msg.mOrderFlag = replace;
        msg.mTarget = target;
        squadron->OrderProcessing(msg);
        squadUnit->ProcessCmds();
    }

    void Order(const MCommand& kind, SGameEntity* target, bool replace = true)
    {
        CmdTarget t;
        t.Init(target, 0.0f);
        Send(kind, t, replace);
    }

    void OrderTo(const MCommand& kind, const Orn::cVector3& point) { Send(kind, CmdTarget::Point(point), true); }

    std::unique_ptr<MSquadGameUnit> squadUnit;
    std::vector<std::unique_ptr<PilotTest::KindEntity>> targets;
};

} // namespace SquadronTest
