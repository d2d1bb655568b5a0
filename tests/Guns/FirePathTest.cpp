// The line of fire of an anti-aircraft gun: hills and the first vehicle on the raised line.
#include "GunsTestSupport.h"

#include "MFirePathHelper.h"
#include "MPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using GunsTest::GunWorld;
using GunsTest::HitTarget;

TEST(MFirePathHelperLinear, BlockedByHillsAndFriendsInFront)
{
    GunWorld world;
    struct Case
    {
        const char* what;
        EntityTypes type;
        Orn::cVector3 at;
        SEntity::_Party party;
        bool blocked;
    };
    const Case kCases[] = {
        {"nothing", ET_NULL, {}, SEntity::PARTY_0, false},
        {"friend before", ET_DESTROYER, {0, 5, 100}, SEntity::PARTY_0, true},
        {"friend behind", ET_DESTROYER, {0, 5, 300}, SEntity::PARTY_0, false},
        {"enemy before", ET_DESTROYER, {0, 5, 100}, SEntity::PARTY_1, false},
        {"hill", ET_LANDSCAPE, {0, 0, 100}, SEntity::PARTY_NEUTRAL, true},
    };
    for (const Case& c : kCases)
    {
        std::unique_ptr<HitTarget> shooter(new HitTarget(ET_DESTROYER, {0, 0, 0}, {3, 3, 3}));
        std::unique_ptr<HitTarget> target(new HitTarget(ET_FIGHTER, {0, 0, 200}, {1, 1, 1}));
        shooter->mParty = SEntity::PARTY_0;
        std::unique_ptr<HitTarget> obstacle;
        if (c.type != ET_NULL)
        {
            obstacle.reset(new HitTarget(c.type, c.at, {3, 3, 3}));
            obstacle->mParty = c.party;
        }
        MFirePathHelper_Linear path;
        EXPECT_EQ(path.CheckFire({0, 0, 0}, shooter.get(), target.get(), 800.0f), c.blocked) << c.what;
        EXPECT_FALSE(path.CheckFire({0, 0, 0}, shooter.get(), nullptr, 800.0f));
    }
}

} // namespace

namespace
{

TEST(MPlatformWindows, AnOverlappingWindowIsRefusedWithALogLine)
{
    GunsTest::GunLogCapture log;
    MPlatform* platform = new MPlatform();
    FireWindow first;
    first.flags = FireWindow::CAN_MOVE | FireWindow::CAN_FIRE;
    first.minHorzAngle = -0.5f;
    first.maxHorzAngle = 0.5f;
    first.maxVertAngle = 1.0f;
    EXPECT_TRUE(platform->AddFireWindow(first));
    FireWindow across = first;
    across.minHorzAngle = 0.0f;
    across.maxHorzAngle = 1.0f;
    EXPECT_FALSE(platform->AddFireWindow(across));
    EXPECT_TRUE(log.Has("overlaps an earlier one"));
    EXPECT_EQ(platform->fireWindows.size(), 3u) << "the refused window changed nothing";
    platform->Release();
}

} // namespace
