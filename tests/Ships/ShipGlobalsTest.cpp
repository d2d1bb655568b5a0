// The ship tuning table read from script text: defaults, conversions, lists and the parts a
// broken file leaves at their defaults; the hit-accuracy tables and their queries.
#include "ShipsTestSupport.h"

#include "ShipGlobals.h"
#include "TvEfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace ShipsTest;

namespace
{

// Every required section, so each case changes only what it names.
const char* const kShipGlobalsBase = R"(
ShipGlobals = {
  ShipAvoidance = { CollectTimer = {1, 2}, CollectDist = 9, RightOfWayValues = {} },
  TorpedoAvoidance = { CollectTimer = {1, 2} },
  LandAvoidance = { CheckMovePosZoneTime = {1, 2}, CheckShipPosZoneTime = {1, 2},
                    CheckTravelZoneTime = {1, 2}, CollectTimer = {1, 2}, YTurnDirDiff = {1, 2} },
  AvoidanceCheat = { TurnSpdMul = 0.7 },
  Hack = { RotationAdd = 1, HeightAdd = 2 },
  Retreat = { ExitDist = 5 },
  WeaponHitAccuracy = { Artillery = {}, AA = {}, Torpedo = {}, DepthCharge = {} },
  AttackMoveDirector = {},
  Navigator = { AutoThrust = {}, TurnMultipliers = { TurnMultiplierMinSpeed = {1.5, 0.2},
      TurnMultiplierMedSpeed = {1.2, 0.5}, TurnMultiplierMaxSpeed = {1, 1} }, PathFinderParams = {} },
  Sinking = {},
  Debris = { SplashSpeed = {}, SplashFXID = {} },
  PlayerArtilleryThrow = {},
  PipeSightParams = {},
  ColliDolgok = { CollisionEffect = "Crash" },
  VizbeomlesDolgok = { SinkEffect = "Sink" },
  Formacio = {},
  ShipCamera = {},
  Repair = { RepairCrewLevelMultipliers = {1, 2, 3, 4, 5, 6} },
  Submarine = { SubmarineDeepLevel = 40 },
  SubAttack = {},
  TorpedoHit = {},
  MotherShip = {},
  Fire = {},
  AAGunnerErrorModifier = {},
  AvoidZoneDepthsSingle = { BattleShip = {1, 2}, MotherShip = {3, 4}, Destroyer = {1, 1}, TBoat = {1, 1},
    SmallLandingShip = {1, 1}, LargeLandingShip = {1, 1}, CargoShip = {1, 1}, LightCruiser = {1, 1},
    HeavyCruiser = {1, 1}, MiniSub = {1, 1, 1, 1, 1}, Submarine = {1, 1, 1, 1, 1} },
  AvoidZoneDepthsMulti = { BattleShip = {1, 2}, MotherShip = {3, 4}, Destroyer = {1, 1}, TBoat = {1, 1},
    SmallLandingShip = {1, 1}, LargeLandingShip = {1, 1}, CargoShip = {1, 1}, LightCruiser = {1, 1},
    HeavyCruiser = {1, 1}, MiniSub = {1, 1, 1, 1, 1}, Submarine = {7, 8, 9, 10, 11} },
}
local function accuracy()
  local t = { TargetReferenceSizes = {100, 200} }
  for k = 1, 10 do t["Accuracy_" .. (k * 10) .. "percent_Range"] = {0.5, 0.5} end
  return t
end
ShipGlobals.WeaponHitAccuracy = { Artillery = accuracy(), AA = accuracy(), Torpedo = accuracy(),
                                  DepthCharge = accuracy() }
)";

class ShipGlobalsRead : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ShipGlobals::ResetInstance();
        ShipGlobals::s_IsNetworkGame = nullptr;
    }
    // A fresh table read from the base text followed by the statements given.
    ShipGlobals& Read(const std::string& extra, bool expectComplete = true)
    {
        ShipGlobals::ResetInstance();
        ShipGlobals& g = ShipGlobals::Instance();
        ShipScript script(std::string(kShipGlobalsBase) + extra);
        EXPECT_TRUE(script.Ran()) << extra;
        m_Complete = g.ReadTables(script.Global("_G"));
        EXPECT_EQ(m_Complete, expectComplete) << extra;
        return g;
    }
    bool m_Complete = false;
};

TEST_F(ShipGlobalsRead, KeysWithDefaultsTakeOnlyTheirOwnType)
{
    struct Case
    {
        const char* script;
        float ShipGlobals::*member;
        float expected;
    };
    const Case kCases[] = {
        {"ShipGlobals.ShipAvoidance.NearbyShip_ArriveTimeMin = '4'", &ShipGlobals::NearbyShip_ArriveTimeMin, 3.0f},
        {"ShipGlobals.ShipAvoidance.NearbyShip_ArriveTimeMin = 4", &ShipGlobals::NearbyShip_ArriveTimeMin, 4.0f},
        {"ShipGlobals.ShipAvoidance.CollectDist = '4'", &ShipGlobals::CollectDist, 4.0f},
        {"ShipGlobals.ShipAvoidance.CollectDist = nil", &ShipGlobals::CollectDist, 0.0f},
        {"ShipGlobals.PlayerArtilleryThrow.ThrowDecrementTime = 0.05", &ShipGlobals::ThrowDecrementRate, 10.0f},
        {"ShipGlobals.PlayerArtilleryThrow.ThrowDecrementTime = 0.5", &ShipGlobals::ThrowDecrementRate, 2.0f},
        {"", &ShipGlobals::ThrowDecrementRate, 0.1f},
        {"ShipGlobals.Hack = 5", &ShipGlobals::HackRotationAdd, 0.0f},
        {"ShipGlobals.Hack = 5", &ShipGlobals::HackHeightAdd, 0.0f},
        {"", &ShipGlobals::HackHeightAdd, 2.0f},
        {"", &ShipGlobals::Range2, 1000.0f},
        {"", &ShipGlobals::MaxAmount, 0.5f},
        {"ShipGlobals.DOFParams = {}", &ShipGlobals::Range2, 1.0f},
        {"ShipGlobals.DOFParams = {}", &ShipGlobals::MaxAmount, 0.0f},
        {"", &ShipGlobals::FailureChance, 0.05f},
        {"ShipGlobals.BodyRepairTickPercentage = 50", &ShipGlobals::BodyRepairTickPercentage, 0.5f},
        {"ShipGlobals.AvoidanceCheat.TurnSpdLimit = 90", &ShipGlobals::AvoidTurnSpdLimit, 1.5707964f},
        {"", &ShipGlobals::SubTorpedoDelay, 1.5f},
    };
    for (const Case& c : kCases)
    {
        const ShipGlobals& g = Read(c.script);
        EXPECT_NEAR(g.*c.member, c.expected, 1e-6f) << c.script;
    }
}

TEST_F(ShipGlobalsRead, EffectNamesAreResolvedAndUnknownNamesGiveNone)
{
    // The effects table that names the effects lives in its own script.
    ShipScript effects("Effects = { [21] = { Name = 'Crash' }, [22] = { Name = 'BurningOil' } }");
    static ShipScript* s_Effects = nullptr;
    s_Effects = &effects;
    TvEfxDef::s_EffectsState = [] { return &s_Effects->Lua(); };
    ShipGlobals& g = Read("");
    ASSERT_TRUE(g.CollisionEffect);
    EXPECT_EQ(g.CollisionEffect->m_Id, 21);
    EXPECT_FALSE(g.SinkEffect) << "no effect is named Sink";
    ASSERT_TRUE(g.BurningOilEffect);
    EXPECT_EQ(g.BurningOilEffect->m_Id, 22);
    TvEfxDef::Reset();
    s_Effects = nullptr;
}

TEST_F(ShipGlobalsRead, IntegersTruncateAndOddSectionCountsAreRefused)
{
    EXPECT_EQ(Read("ShipGlobals.Sinking.SectionNum = 4.7").SectionNum, 4);
    EXPECT_EQ(Read("ShipGlobals.Sinking.SectionNum = 6").SectionNum, 6);
    EXPECT_EQ(Read("ShipGlobals.Sinking.SectionNum = 3", false).SectionNum, 4);
    EXPECT_EQ(Read("ShipGlobals.Sinking.SectionNum = 0", false).SectionNum, 4);
    EXPECT_EQ(Read("ShipGlobals.Flag = { NumIteration = 7.9 }").Flag.NumIteration, 7);
}

TEST_F(ShipGlobalsRead, RightOfWayNamesIgnoreCaseAndStopAtTheFirstHole)
{
    const ShipGlobals& g = Read("ShipGlobals.ShipAvoidance.RightOfWayValues = { {'ship', 2}, {'NoSuchType', 5}, "
                                "{'SubMarine', 1}, {nil, 4}, nil, {'DESTROYER', 3} }");
    ASSERT_EQ(g.RightOfWayValues.size(), 2u);
    EXPECT_EQ(g.RightOfWayValues[0], (std::pair<int, float>(6, 2.0f)));
    EXPECT_EQ(g.RightOfWayValues[1], (std::pair<int, float>(8, 1.0f)));
    EXPECT_TRUE(g.AvoidAllShipCollision);
}

TEST_F(ShipGlobalsRead, FailuresNameTheirDamageCategory)
{
    const ShipGlobals& g = Read("ShipGlobals.Failures = { {SectionName = 'BODY', FailureName = 'Hole', FireFailure = true},"
                                " {SectionName = 'wings', FailureDuration = 3}, {FailureName = 12} }");
    ASSERT_EQ(g.Failures.size(), 3u);
    EXPECT_EQ(g.Failures[0].section, 9);
    EXPECT_TRUE(g.Failures[0].FailureName == "Hole");
    EXPECT_TRUE(g.Failures[0].FireFailure);
    EXPECT_FLOAT_EQ(g.Failures[0].FailureDuration, 10.0f);
    EXPECT_EQ(g.Failures[1].section, -1);
    EXPECT_TRUE(g.Failures[1].FailureName == "");
    EXPECT_FLOAT_EQ(g.Failures[1].FailureDuration, 3.0f);
    // A missing section name counts as an unknown one.
    EXPECT_EQ(g.Failures[2].section, -1);
    EXPECT_TRUE(g.Failures[2].FailureName == "12");
}

TEST_F(ShipGlobalsRead, FlagSectionDecidesNeedFlagAndTextures)
{
    const ShipGlobals& absent = Read("");
    EXPECT_TRUE(absent.Flag.NeedFlag);
    EXPECT_EQ(absent.Flag.NumIteration, 10);
    EXPECT_FLOAT_EQ(absent.Flag.DtStep, 1.0f / 60.0f);
    EXPECT_TRUE(absent.Flag.FlagTextures.empty());
    for (const char* text : {"ShipGlobals.Flag = {}", "ShipGlobals.Flag = { NeedFlag = 1 }"})
    {
        const ShipGlobals& g = Read(text);
        EXPECT_FALSE(g.Flag.NeedFlag) << text;
        ASSERT_EQ(g.Flag.FlagTextures.size(), 7u) << text;
        EXPECT_TRUE(g.Flag.FlagTextures[1] == "japanflag.tga");
    }
    EXPECT_TRUE(Read("ShipGlobals.Flag = { NeedFlag = true }").Flag.NeedFlag);
}

TEST_F(ShipGlobalsRead, DepthRecordsAndSubmarineLevels)
{
    ShipGlobals& g = Read("");
    EXPECT_EQ(g.GetAvoidZoneDepths().At(10), 1);
    EXPECT_EQ(g.GetAvoidZoneDepths().At(0), 3);
    EXPECT_EQ(g.GetAvoidZoneDepths().At(24), 1);
    ShipGlobals::s_IsNetworkGame = [] { return true; };
    EXPECT_EQ(g.GetAvoidZoneDepths().At(24), 8);
    EXPECT_EQ(g.GetAvoidZoneDepths().At(27), 11);
    EXPECT_FLOAT_EQ(ShipGlobals::s_DepthLevelHeights[3], -40.0f);
    EXPECT_FLOAT_EQ(g.TurnMultipliers[0].m_Speed, 0.2f);
    EXPECT_FLOAT_EQ(g.TurnMultipliers[0].m_Multiplier, 1.5f);
    EXPECT_FLOAT_EQ(g.GetTorpedoFireTimeout(nullptr), 1.0f);
}

TEST_F(ShipGlobalsRead, BrokenPartsKeepDefaultsAndAreReported)
{
    struct Case
    {
        const char* script;
        bool complete;
    };
    // Physics is optional; a string where a table belongs is not.
    const Case kCases[] = {
        {"ShipGlobals.Physics = nil", true},
        {"ShipGlobals.AvoidanceCheat = 'fast'", false},
        {"ShipGlobals.Retreat = nil", false},
        {"ShipGlobals.Physics = 3", false},
        {"ShipGlobals.WeaponHitAccuracy.AA.TargetReferenceSizes = 'big'", false},
    };
    for (const Case& c : kCases)
    {
        ShipLogCapture log;
        const ShipGlobals& g = Read(c.script, c.complete);
        EXPECT_FLOAT_EQ(g.Hull[ShipGlobals::HULL_SHIP].Kitevo, 1.5f) << c.script;
        EXPECT_FLOAT_EQ(g.Hull[ShipGlobals::HULL_TBOAT].Gravitacio, 10.0f) << c.script;
        if (!c.complete)
        {
            EXPECT_TRUE(log.Has("defaults kept")) << c.script;
        }
    }
    EXPECT_FLOAT_EQ(Read("ShipGlobals.AvoidanceCheat = 'fast'", false).AvoidTurnSpdMul, 0.6f);
    EXPECT_FLOAT_EQ(Read("ShipGlobals.AvoidanceCheat = {}").AvoidTurnSpdMul, 0.6f);

    ShipGlobals::ResetInstance();
    ShipGlobals& g = ShipGlobals::Instance();
    ShipScript notTable("ShipGlobals = 'x'");
    EXPECT_FALSE(g.ReadTables(notTable.Global("_G")));
    EXPECT_FLOAT_EQ(g.NearbyShip_ArriveTimeMin, 3.0f);
}

// Size-1 column of the documented example; size 2 a flat 0.5.
ShipGlobals::HitAccuracy ShipExampleAccuracy(float s1, float s2)
{
    ShipGlobals::HitAccuracy a;
    const float points[10] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.15f, 0.1f};
    a.m_RefSize[0] = s1;
    a.m_RefSize[1] = s2;
    for (int k = 0; k < 10; ++k)
        a.m_Points[0][k] = points[k];
    return a;
}

TEST(ShipHitAccuracy, InterpolatesAlongRangeAndBack)
{
    const ShipGlobals::HitAccuracy a = ShipExampleAccuracy(100.0f, 100.0f);
    const struct
    {
        float r, accuracy;
    } kAt[] = {{0.35f, 0.65f}, {0.05f, 0.9f}, {1.5f, 0.1f}, {0.1f, 0.9f}, {1.0f, 0.1f}, {NAN, 0.9f}};
    for (const auto& c : kAt)
        EXPECT_NEAR(a.GetAccuracy(100.0f, c.r), c.accuracy, 1e-5f) << c.r;
    const struct
    {
        float a, dist;
    } kDist[] = {{0.45f, 0.55f}, {0.95f, 0.1f}, {0.05f, 1.0f}, {0.4f, 0.6f}};
    for (const auto& c : kDist)
        EXPECT_NEAR(a.GetDistToAccuracy(100.0f, c.a), c.dist, 1e-5f) << c.a;
}

TEST(ShipHitAccuracy, SizeWeightsBlendTheColumns)
{
    ShipGlobals::HitAccuracy a;
    for (int k = 0; k < 10; ++k)
    {
        a.m_Points[0][k] = 0.2f;
        a.m_Points[1][k] = 0.8f;
    }
    const struct
    {
        float size, accuracy;
    } kCases[] = {{150.0f, 0.5f}, {50.0f, 0.2f}, {300.0f, 0.8f}, {100.0f, 0.2f}, {200.0f, 0.8f}, {-10.0f, 0.2f}};
    for (const auto& c : kCases)
        EXPECT_NEAR(a.GetAccuracy(c.size, 0.5f), c.accuracy, 1e-5f) << c.size;
    // The distance query weighs a negative size half and half: with 0.5 wanted, the 0.2 column
    // gives 0.1 and the 0.8 one the whole range.
    EXPECT_NEAR(a.GetDistToAccuracy(-1.0f, 0.5f), 0.55f, 1e-5f);
    EXPECT_NEAR(a.GetDistToAccuracy(50.0f, 0.5f), 0.1f, 1e-5f);
    EXPECT_NEAR(a.GetDistToAccuracy(300.0f, 0.5f), 1.0f, 1e-5f);
}

TEST(ShipHitAccuracy, GunFunctionsChooseTheirTable)
{
    ShipGlobals::ResetInstance();
    ShipGlobals& g = ShipGlobals::Instance();
    g.Accuracy[ShipGlobals::ACC_ARTILLERY] = ShipExampleAccuracy(100.0f, 100.0f);
    EXPECT_FLOAT_EQ(g.GetHitAccuracy(0, 100.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(g.GetDistToAccuracy(0, 100.0f, 2000.0f, 0.45f), 2000.0f);
    EXPECT_FLOAT_EQ(g.GetDistToAccuracy(10, 100.0f, 2000.0f, 0.45f), 2000.0f);
    EXPECT_NEAR(g.GetDistToAccuracy(3, 100.0f, 2000.0f, 0.45f), 1100.0f, 1e-2f);
    // Light flak aims like artillery, not like the anti-aircraft guns (0.5 everywhere).
    EXPECT_NEAR(g.GetHitAccuracy(6, 100.0f, 0.35f), 0.65f, 1e-5f);
    EXPECT_FLOAT_EQ(g.GetHitAccuracy(5, 100.0f, 0.35f), 0.5f);
    for (int f : {7, 8, 9, 1})
        EXPECT_FLOAT_EQ(g.GetHitAccuracy(f, 100.0f, 0.35f), 0.5f) << f;
    ShipGlobals::ResetInstance();
}

} // namespace
