// Projectile types read from a "Bullets" table: keys and defaults, the derived flight values,
// the kind refinement, the registry and the projectiles a type generates.
#include "GunsTestSupport.h"

#include "MBullet.h"
#include "MBulletClass.h"
#include "MFlakBulletClass.h"
#include "SScene.h"
#include "TvEfx.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunLogCapture;
using GunsTest::GunWorld;

TEST(MBulletClass, CheckRefinesTheKindAndDerivesFlightValues)
{
    struct Case
    {
        const char* entry;
        int classType;
        float v0, flyTime, timeScale, maxRange;
    };
    const Case kCases[] = {
        {"{Type='Bullet', Name='AA gun', V0=800, Range=1200}", BCT_AAMACHINEGUN, 800, 1.5f, 1, 1200},
        {"{Type='Bullet', Name='aa gun', V0=800, Range=1200}", BCT_MACHINEGUN, 800, 1.5f, 1, 1200},
        {"{Type='Bullet', V0=800}", BCT_MACHINEGUN, 800, FLT_MAX, 1, INFINITY},
        {"{Type='Artillery', DamageMin=80, Range=1000, V0=200}", BCT_MEDIUMARTILLERY, 99.045f, FLT_MAX, 2.0193f, 1000},
        {"{Type='Artillery', DamageMin=10, Blast={BlastDamageMin=150}, Range=1000, V0=200}", BCT_HEAVYARTILLERY,
         99.045f, FLT_MAX, 2.0193f, 1000},
        {"{Type='Artillery', DamageMin=10, Range=1000, V0=200}", BCT_LIGHTARTILLERY, 99.045f, FLT_MAX, 2.0193f, 1000},
        {"{Type='Flak', V0=800, Range=2000, MinRange=400}", BCT_FLAK, 800, 2.5f, 1, 2000},
        {"{Type='Kamikaze'}", BCT_KAMIKAZE, 0, FLT_MAX, 1, 3000},
    };
    for (const Case& c : kCases)
    {
        BulletTable table(std::string("Bullets = { [3] = ") + c.entry + " }");
        ASSERT_TRUE(table.Ran());
        Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(3);
        ASSERT_NE(type.Get(), nullptr) << c.entry;
        EXPECT_EQ(type->ClassType, c.classType) << c.entry;
        EXPECT_NEAR(type->V0, c.v0, 1e-3f) << c.entry;
        if (c.flyTime == FLT_MAX)
            EXPECT_EQ(type->FlyTime, FLT_MAX) << c.entry;
        else
            EXPECT_FLOAT_EQ(type->FlyTime, c.flyTime) << c.entry;
        EXPECT_NEAR(type->TimeScale, c.timeScale, 1e-3f) << c.entry;
        if (std::isinf(c.maxRange))
            EXPECT_TRUE(std::isinf(type->MaxRange)) << c.entry;
        else
            EXPECT_NEAR(type->MaxRange, c.maxRange, 1e-3f) << c.entry;
        // A second check changes nothing.
        const float v0 = type->V0;
        type->Check();
        EXPECT_EQ(type->V0, v0);
    }
}

TEST(MBulletClass, KeysTakeTheirDefaultsAndFallBacks)
{
    BulletTable table("Bullets = {"
                      " [1] = {Type='Bullet', Name='B', DamageMin=4, FireChance=25, ExplLightArmorEfx=7,"
                      "        Blast={BlastRange=3, BlastDamageMin=9}},"
                      " [2] = {Type='Bullet', Name='C', DamageMin=1, DamageMax=2, FlyTime=3}}");
    Orn::tRefPtr<MBulletClass> b = MBulletClass::Create(1);
    ASSERT_NE(b.Get(), nullptr);
    EXPECT_EQ(b->ClassType, BCT_BULLET) << "Create alone neither prepares nor checks";
    EXPECT_EQ(b->MaxRange, 0.0f);
    EXPECT_EQ(b->DamageMax, 4.0f);
    EXPECT_FLOAT_EQ(b->FireChance, 0.25f);
    EXPECT_TRUE(b->HasBlast);
    EXPECT_EQ(b->BlastRange, 3.0f);
    EXPECT_EQ(b->BlastDamageMax, 9.0f);
    ASSERT_NE(b->ExplLightArmorEfx.Get(), nullptr);
    EXPECT_EQ(b->ExplArmorEfx.Get(), b->ExplLightArmorEfx.Get());
    EXPECT_EQ(b->ExplUnderWaterArmorEfx.Get(), b->ExplLightArmorEfx.Get());
    EXPECT_EQ(b->ExplDeepUnderWaterArmorEfx.Get(), b->ExplLightArmorEfx.Get());
    EXPECT_EQ(b->LandscapeDecalId, -1);
    EXPECT_EQ(b->OtherDecalId, -1);
    Orn::tRefPtr<MBulletClass> c = MBulletClass::Create(2);
    ASSERT_NE(c.Get(), nullptr);
    EXPECT_FALSE(c->HasBlast);
    EXPECT_EQ(c->FlyTime, 3.0f);
    EXPECT_EQ(c->DamageMax, 2.0f);
}

TEST(MBulletClass, BadValuesReadAsAbsentWithALogLine)
{
    GunLogCapture log;
    BulletTable table("Bullets = { [1] = {Type='Artillery', Name='Odd', Blast=5, Decals='x', V0=100} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    ASSERT_NE(type.Get(), nullptr);
    EXPECT_FALSE(type->HasBlast);
    EXPECT_TRUE(log.Has("Blast is not a table"));
    EXPECT_TRUE(log.Has("Decals is not a table"));
    EXPECT_EQ(type->LandscapeDecalId, -1);
    // No Range: the shell keeps its table speed rather than an infinite time scale.
    EXPECT_EQ(type->V0, 100.0f);
    EXPECT_EQ(type->TimeScale, 1.0f);
    EXPECT_TRUE(log.Has("artillery without Range"));
}

TEST(MBulletClass, RegistryBuildsOncePerIdAndMarksEntries)
{
    BulletTable table("Bullets = { [5] = {Type='Bullet'}, [6] = {Type='Nonsense'}, [7] = {Type='torpedo'},"
                      "            [8] = {Type='Flak'} }");
    Orn::tRefPtr<MBulletClass> a = MBulletClass::Create(5);
    Orn::tRefPtr<MBulletClass> b = MBulletClass::Create(5);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a->GetRefCount(), 3) << "the registry's and the two callers'";
    EXPECT_EQ(MBulletClass::Create(6).Get(), nullptr);
    EXPECT_TRUE(table.Global("Bullets").GetVariable(6).GetVariable("Got").GetBool(false))
        << "an unknown Type still marks its entry";
    EXPECT_EQ(MBulletClass::Create(7).Get(), nullptr) << "torpedoes are built by the ordnance once it registers";
    EXPECT_STREQ(MBulletClass::Create(8)->GetTypeStr(), "MFlakBullet");
    EXPECT_EQ(MBulletClassManager::Instance().Types.Count(), 9);
    EXPECT_EQ(MBulletClass::Create(-1).Get(), nullptr);
    EXPECT_EQ(MBulletClass::Create(MBulletClass::kMaxId + 1).Get(), nullptr);
    EXPECT_EQ(MBulletClassManager::Instance().Types.Count(), 9) << "refused ids do not grow the registry";

    MBulletClass::UnloadLua();
    const Orn::cLua::cVariable bullets = table.Global("Bullets");
    EXPECT_TRUE(bullets.GetVariable(5).IsTable());
    EXPECT_TRUE(bullets.GetVariable(6).IsTable());

    MBulletClass::UnloadLib();
    EXPECT_EQ(a->GetRefCount(), 2) << "held types outlive the registry";
    Orn::tRefPtr<MBulletClass> again = MBulletClass::Create(5);
    EXPECT_NE(again.Get(), a.Get());
}

TEST(MBulletClass, UnloadLuaDropsUnreadEntries)
{
    BulletTable table("Bullets = { [1] = {Type='Bullet'}, [2] = {Type='Bullet'} }");
    MBulletClass::Create(1);
    MBulletClass::UnloadLua();
    EXPECT_FALSE(table.Global("Bullets").GetVariable(2).IsTable());
    EXPECT_EQ(MBulletClass::Create(2).Get(), nullptr);
}

TEST(MBulletClass, FindBulletClassTypeIgnoresCase)
{
    EXPECT_EQ(FindBulletClassType("torpedo"), BCT_TORPEDO);
    EXPECT_EQ(FindBulletClassType("KaMiKaZe"), BCT_KAMIKAZE);
    EXPECT_EQ(FindBulletClassType(""), BCT_NONE);
    EXPECT_EQ(FindBulletClassType("cannon"), BCT_NONE);
}

TEST(MBulletClass, HitAccuracyAsksTheTuningTableByKind)
{
    struct Seen
    {
        int function = -2;
        float r = -1.0f;
    };
    static Seen seen;
    MBulletClass::s_HitAccuracy = [](int function, float, float r) {
        seen.function = function;
        seen.r = r;
        return 0.5f;
    };
    MBulletClass torpedo;
    torpedo.ClassType = BCT_TORPEDO;
    torpedo.MaxRange = 3000.0f;
    EXPECT_EQ(torpedo.GetHitAccuracy(1500.0f, 10.0f), 0.5f);
    EXPECT_EQ(seen.function, 7);
    EXPECT_FLOAT_EQ(seen.r, 0.5f);
    EXPECT_EQ(torpedo.GetHitAccuracy(3000.0f, 10.0f), 0.0f) << "at the range itself";
    MBulletClass rocket;
    rocket.ClassType = BCT_ROCKET;
    rocket.MaxRange = 3000.0f;
    EXPECT_EQ(rocket.GetHitAccuracy(100.0f, 10.0f), 1.0f);
    MBulletClass::s_HitAccuracy = nullptr;
}

TEST(MBulletClass, GenerateLaunchesAlongTheDirection)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=800, TravelEfx=11},"
                      "            [2] = {Type='Artillery', V0=200, Range=1000} }");
    Orn::tRefPtr<MBulletClass> bullet = MBulletClass::Get(1);
    MBulletBase* b = bullet->Generate(0, 1, {0, 10, 0}, {0, 0, 1}, true, true, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->velocity.z, 800.0f);
    EXPECT_EQ(b->bulletEntity->mParty, SEntity::PARTY_1);
    EXPECT_EQ(b->UnderWaterMode(), MBulletBase::UW_OVER);
    ASSERT_NE(b->tracer.Get(), nullptr) << "TravelEfx stands in for a missing TravelEfx2";
    EXPECT_EQ(b->tracer->m_Definition->m_Id, 11);
    EXPECT_EQ(b->tickStartPos.y, 10.0f);

    Orn::tRefPtr<MBulletClass> shell = MBulletClass::Get(2);
    MBulletBase* s = shell->Generate(0, 0, {0, 0, 0}, {0, 1, 0}, false, false, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->velocity.y, 98.555f, 1e-3f) << "one tick of gravity less";
    EXPECT_EQ(s->UnderWaterMode(), MBulletBase::UW_UNDER) << "at the surface itself: in the water";
    EXPECT_EQ(s->tracer.Get(), nullptr);

    MKamikazePlaneBulletClass kamikaze;
    EXPECT_EQ(kamikaze.Generate(0, 0, {0, 0, 0}, {0, 0, 1}, false, false, nullptr), nullptr);
}

TEST(MBulletClass, ADestroyedTypeKillsItsProjectiles)
{
    GunWorld world;
    SEntity* flying = nullptr;
    {
        BulletTable table("Bullets = { [1] = {Type='Bullet', V0=800} }");
        Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
        flying = type->Generate(0, 0, {0, 10, 0}, {0, 0, 1}, false, false, nullptr)->bulletEntity;
        EXPECT_FALSE(flying->mKillRequested);
    }
    EXPECT_TRUE(flying->mKillRequested);
}

} // namespace
