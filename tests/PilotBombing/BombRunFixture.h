#pragma once
// A squadron of two dive bombers with pilot bots over a target plane, for the attack command
// tests. The planes fly and carry bombs (their one platform answers "bomb"); the squadron has
// no game unit and an attack height of 1300 m.

#include "MPilotBot.h"
#include "MPlaneDiveBomber.h"
#include "MPlaneFighter.h"
#include "MPlaneSquadron.h"
#include "PlanesTestSupport.h"

#include <memory>
#include <vector>

namespace BombRunTest
{

class BombRunFixture : public PlanesTest::PlaneFixture
{
protected:
    void SetUp() override
    {
        PlaneFixture::SetUp();
        mSavedLink = MPlane::s_PlaneLink.platformClassIs;
        MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes t, bool) { return t == ET_BOMB; };
        squadron = std::make_unique<MPlaneSquadron>(static_cast<unsigned short>(700));
        leader = AddPlane(0, {0.0f, 1500.0f, -4000.0f});
        wingman = AddPlane(1, {40.0f, 1500.0f, -4040.0f});
        target = NewPlane<MPlaneFighterClass>();
        target->SetLocal(Orn::cMatrix4x4::Identity());
        squadron->pilotSettings.maxattackalt = 1300.0f;
        squadron->pilotSettings.maxreleasealt = 9999.0f;
    }
    void TearDown() override
    {
        bots.clear();
        for (MPlane* p : planes)
            p->m_Squadron = nullptr;
        squadron.reset();
        MPlane::s_PlaneLink.platformClassIs = mSavedLink;
        PlaneFixture::TearDown();
    }
    MPlane* AddPlane(int index, const Orn::cVector3& at)
    {
        MPlane* p = NewPlane<MPlaneDiveBomberClass>("TurnCircleRadius = 300, PitchSpd = 1");
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        p->SetLocal(m);
        p->m_State = MPlane::PLANE_FLYING;
        p->m_NumBombPlatforms = 1;
        p->m_BombPlatforms[0] = reinterpret_cast<MBombPlatform*>(0x40);
        squadron->AddPlane(p, index);
        auto bot = std::make_unique<MPilotBot>();
        bot->Init(p->GetExtrapolated());
        bots.push_back(std::move(bot));
        return p;
    }
    // A command of the kind made by its factory for the bot's plane against the target.
    template <class C, class F>
    std::unique_ptr<C> Create(size_t bot, F factory)
    {
        return std::unique_ptr<C>(static_cast<C*>(factory(bots[bot].get(), target)));
    }

    std::unique_ptr<MPlaneSquadron> squadron;
    std::vector<std::unique_ptr<MPilotBot>> bots;
    MPlane* leader = nullptr;
    MPlane* wingman = nullptr;
    MPlane* target = nullptr;

private:
    bool (*mSavedLink)(MBombPlatform*, EntityTypes, bool) = nullptr;
};

}  // namespace BombRunTest
