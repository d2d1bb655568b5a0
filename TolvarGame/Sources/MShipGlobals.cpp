#include "ShipGlobals.h"

#include "DamageCategories.h"
#include "EntityTypes.h"
#include "MVehicle.h"
#include "TvEfx.h"
#include "3D/cSceneManager.h"

#include <cmath>
#include <cstdio>

namespace
{
using ShipVar = Orn::cLua::cVariable;

// One step above the float nearest to pi/180, as the tuning file's angles were tuned with.
constexpr float kShipDegToRad = 0.01745329424738884f;
// The break-up effect has no key: it is the effects table's entry 154.
constexpr int kBreakUpEffectId = 154;

float ShipNum(const ShipVar& t, const char* key)
{
    return t.GetVariable(key).GetFloat();
}

float ShipNumD(const ShipVar& t, const char* key, float def)
{
    return t.GetVariable(key).GetFloat(def);
}

// A time of the throw section as a rate per second.
float ShipRate(float time)
{
    return time >= 0.1f ? 1.0f / time : 10.0f;
}

// Logs a required part that is not a table and answers whether it is one.
bool ShipRequire(const ShipVar& v, const char* path)
{
    if (v.IsTable())
        return true;
    Orn::cLua::Log("ShipGlobals: %s missing or not a table, defaults kept", path);
    return false;
}

// Elements 1..n of the array key; with defaults only numbers count. False (array untouched)
// when the array is missing.
bool ShipArray(const ShipVar& t, const char* key, const char* path, int n, float* out, bool withDefault)
{
    const ShipVar a = t.GetVariable(key);
    char full[160];
    std::snprintf(full, sizeof full, "%s.%s", path, key);
    if (!ShipRequire(a, full))
        return false;
    for (int i = 0; i < n; ++i)
    {
        const ShipVar e = a.GetVariable(i + 1);
        out[i] = withDefault ? e.GetFloat(out[i]) : e.GetFloat();
    }
    return true;
}

// Whole numbers by the integer rule (the float, truncated).
bool ShipIntArray(const ShipVar& t, const char* key, const char* path, int n, int* out)
{
    const ShipVar a = t.GetVariable(key);
    char full[160];
    std::snprintf(full, sizeof full, "%s.%s", path, key);
    if (!ShipRequire(a, full))
        return false;
    for (int i = 0; i < n; ++i)
        out[i] = a.GetVariable(i + 1).GetInt();
    return true;
}

Orn::tString<char> ShipText(const ShipVar& t, const char* key)
{
    const char* text = t.GetVariable(key).GetString();
    return Orn::tString<char>(text != nullptr ? text : "");
}

// Size weights of the two reference columns.
void ShipSizeWeights(float s, float s1, float s2, float& w1, float& w2)
{
    if (!(s1 != s2))
    {
        w1 = 1.0f;
        w2 = 0.0f;
        return;
    }
    const float t = 1.0f - (s - s1) / (s2 - s1);
    if (!(t >= 0.0f))
    {
        w1 = 0.0f;
        w2 = 1.0f;
    }
    else if (t > 1.0f)
    {
        w1 = 1.0f;
        w2 = 0.0f;
    }
    else
    {
        w1 = t;
        w2 = 1.0f - t;
    }
}

float ShipColumnDist(const float* points, float a)
{
    int k = 0;
    while (k < ShipGlobals::HitAccuracy::kPoints && !(a > points[k]))
        ++k;
    if (k == ShipGlobals::HitAccuracy::kPoints)
        return 1.0f;
    if (k == 0)
        return 0.1f;
    const float nearD = static_cast<float>(k) * 0.1f;
    const float farD = static_cast<float>(k + 1) * 0.1f;
    const float before = points[k - 1];
    const float at = points[k];
    if (!(before != at))
        return farD;
    const float d = farD + (nearD - farD) * (a - at) / (before - at);
    return std::fmin(std::fmax(d, nearD), farD);
}
} // namespace

const char* const ShipGlobals::FlagStruct::FlagTextureNames[7] = {
    "australia.tga",  "japanflag.tga",       "usaflag.tga",        "englishflag.tga",
    "dutchflag.tga", "australianflag.tga", "newzealandflag.tga",
};

const char* const ShipGlobals::DebrisModelNames[kDebrisModels] = {
    "structures\\vizen_lebego_dolgok\\borult_csonak.OMOD", "structures\\vizen_lebego_dolgok\\box.OMOD",
    "structures\\vizen_lebego_dolgok\\gumicsonak.OMOD",    "structures\\vizen_lebego_dolgok\\vizihulla_02.OMOD",
    "structures\\vizen_lebego_dolgok\\debrish_01.OMOD",    "structures\\vizen_lebego_dolgok\\mentoov.OMOD",
};

const float ShipGlobals::DebrisModelWeights[kDebrisModels] = {0.05f, 0.35f, 0.05f, 0.25f, 0.15f, 0.15f};

ShipGlobals::HitAccuracy::HitAccuracy()
    : m_RefSize{100.0f, 200.0f}
{
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < kPoints; ++k)
            m_Points[c][k] = 0.5f;
}

bool ShipGlobals::HitAccuracy::Load(const Orn::cLua::cVariable& table, const char* path)
{
    if (!ShipRequire(table, path))
        return false;
    bool complete = true;
    float sizes[2] = {m_RefSize[0], m_RefSize[1]};
    if (ShipArray(table, "TargetReferenceSizes", path, 2, sizes, false))
    {
        m_RefSize[0] = sizes[0];
        m_RefSize[1] = sizes[1];
    }
    else
        complete = false;
    for (int k = 0; k < kPoints; ++k)
    {
        char key[40];
        std::snprintf(key, sizeof key, "Accuracy_%dpercent_Range", (k + 1) * 10);
        float pair[2] = {m_Points[0][k], m_Points[1][k]};
        if (!ShipArray(table, key, path, 2, pair, false))
        {
            complete = false;
            continue;
        }
        m_Points[0][k] = pair[0];
        m_Points[1][k] = pair[1];
    }
    return complete;
}

float ShipGlobals::HitAccuracy::GetAccuracy(float size, float r) const
{
    float w1 = 0.0f;
    float w2 = 0.0f;
    ShipSizeWeights(size, m_RefSize[0], m_RefSize[1], w1, w2);
    int lo = 0;
    int hi = 1;
    float f = 0.0f;
    if (!(r > 0.1f))
    {
        lo = 0;
        hi = 1;
        f = 0.0f;
    }
    else if (r >= 1.0f)
    {
        lo = 8;
        hi = 9;
        f = 1.0f;
    }
    else
    {
        const float t = r * 10.0f;
        const int k = static_cast<int>(t);
        lo = k - 1;
        hi = k;
        if (lo < 0)
        {
            lo = 0;
            hi = 1;
        }
        else if (lo > 8)
        {
            lo = 8;
            hi = 9;
        }
        f = std::fmin(std::fmax(t - static_cast<float>(hi), 0.0f), 1.0f);
    }
    const float v1 = (1.0f - f) * m_Points[0][lo] + f * m_Points[0][hi];
    const float v2 = (1.0f - f) * m_Points[1][lo] + f * m_Points[1][hi];
    return w1 * v1 + w2 * v2;
}

float ShipGlobals::HitAccuracy::GetDistToAccuracy(float size, float accuracy) const
{
    float w1 = 0.5f;
    float w2 = 0.5f;
    if (size >= 0.0f)
        ShipSizeWeights(size, m_RefSize[0], m_RefSize[1], w1, w2);
    return w1 * ShipColumnDist(m_Points[0], accuracy) + w2 * ShipColumnDist(m_Points[1], accuracy);
}

int ShipGlobals::AvoidZoneDepths::At(int i) const
{
    const int* all[] = {MotherShip,   Destroyer,    TBoat,        SmallLandingShip, LargeLandingShip, BattleShip,
                        CargoShip,    LightCruiser, HeavyCruiser, MiniSub,          Submarine};
    const int sizes[] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 5, 5};
    for (int g = 0; g < 11; ++g)
    {
        if (i < sizes[g])
            return i >= 0 ? all[g][i] : 0;
        i -= sizes[g];
    }
    return 0;
}

ShipGlobals::ShipGlobals()
{
    float cumulative = 0.0f;
    for (const float weight : DebrisModelWeights)
    {
        cumulative += weight;
        DebrisChances.push_back(cumulative);
    }
    // The pick runs to the last entry whatever the rounding of the sum.
    DebrisChances.back() = 1.0f;
    Load();
}

ShipGlobals::~ShipGlobals() = default;

bool ShipGlobals::Load()
{
    Orn::cLua lua;
    if (!lua.InitDataState())
    {
        Orn::cLua::Log("ShipGlobals: no script state, defaults kept");
        return false;
    }
    // The init script only provides constants; the tables stand without it.
    lua.DoFile(kInitFileName);
    if (!lua.DoFile(kFileName))
    {
        Orn::cLua::Log("ShipGlobals: %s did not run, defaults kept", kFileName);
        return false;
    }
    return ReadTables(lua.GetGlobalTable());
}

bool ShipGlobals::ReadTables(const Orn::cLua::cVariable& globals)
{
    const ShipVar g = globals.GetVariable("ShipGlobals");
    if (!ShipRequire(g, "ShipGlobals"))
        return false;
    bool ok = true;
    auto section = [&](const char* key, const char* path) {
        ShipVar s = g.GetVariable(key);
        if (!ShipRequire(s, path))
            ok = false;
        return s;
    };
    auto array = [&](const ShipVar& t, const char* key, const char* path, int n, float* out, bool withDefault) {
        if (!ShipArray(t, key, path, n, out, withDefault))
            ok = false;
    };

    if (const ShipVar s = section("ShipAvoidance", "ShipGlobals.ShipAvoidance"); s.IsTable())
    {
        array(s, "CollectTimer", "ShipGlobals.ShipAvoidance", 2, ShipAvoidanceCollectTimer, false);
        CollectDist = ShipNum(s, "CollectDist");
        CollectHitTime = ShipNum(s, "CollectHitTime");
        NearbyShip_ArriveTimeMin = ShipNumD(s, "NearbyShip_ArriveTimeMin", 3.0f);
        NearbyShip_ArriveDistMin = ShipNumD(s, "NearbyShip_ArriveDistMin", 0.25f);
        NearbyShip_PosSpeedCorrig = ShipNumD(s, "NearbyShip_PosSpeedCorrig", 2.0f);
        NearbyShip_EstPos_DistLimitMul = ShipNumD(s, "NearbyShip_EstPos_DistLimitMul", 0.7f);
        NearbyShip_EstPos_MinShipLength = ShipNumD(s, "NearbyShip_EstPos_MinShipLength", 100.0f);
        NearbyShip_EstPos_ShipLengthLimitMul = ShipNumD(s, "NearbyShip_EstPos_ShipLengthLimitMul", 1.8f);
        NearbyShip_MyMinSpdRatio = ShipNumD(s, "NearbyShip_MyMinSpdRatio", 0.6f);
        NearbyShip_EstPos_ShipSpdMul = ShipNumD(s, "NearbyShip_EstPos_ShipSpdMul", 0.75f);
        NearbyShip_EstPos_SizeDecMul = ShipNumD(s, "NearbyShip_EstPos_SizeDecMul", 0.3f);
        NearbyShip_EstPos_SizeDecMin = ShipNumD(s, "NearbyShip_EstPos_SizeDecMin", 0.1f);
        NearbyShip_NextCornerReachDistAddOn = ShipNumD(s, "NearbyShip_NextCornerReachDistAddOn", 100.0f);
        NearbyShip_MovePathLineCheckThreshold = ShipNumD(s, "NearbyShip_MovePathLineCheckThreshold", 200.0f);
        NearbyShip_WayClearCheckTime = ShipNumD(s, "NearbyShip_WayClearCheckTime", 0.5f);
        HitDetector_LastHitDistAddOn = ShipNumD(s, "HitDetector_LastHitDistAddOn", 30.0f);
        NearbyShip_GoAwaySpdAdd = ShipNumD(s, "NearbyShip_GoAwaySpdAdd", 3.0f);
        AvoidAllShipCollision = true;
        RightOfWayValues.clear();
        const ShipVar list = s.GetVariable("RightOfWayValues");
        if (!ShipRequire(list, "ShipGlobals.ShipAvoidance.RightOfWayValues"))
            ok = false;
        for (int i = 1; list.IsTable(); ++i)
        {
            const ShipVar e = list.GetVariable(i);
            if (e.IsNil())
                break;
            const char* name = e.GetVariable(1).GetString();
            EntityTypes type = ET_NULL;
            // A missing or unknown name skips the element.
            if (name == nullptr || !EtTypeFromName(name, true, type))
            {
                Orn::cLua::Log("ShipGlobals: RightOfWayValues[%d] names no entity type, skipped", i);
                continue;
            }
            RightOfWayValues.emplace_back(static_cast<int>(type), e.GetVariable(2).GetFloat());
        }
    }
    if (const ShipVar s = section("TorpedoAvoidance", "ShipGlobals.TorpedoAvoidance"); s.IsTable())
        array(s, "CollectTimer", "ShipGlobals.TorpedoAvoidance", 2, TorpedoAvoidanceCollectTimer, false);
    if (const ShipVar s = section("LandAvoidance", "ShipGlobals.LandAvoidance"); s.IsTable())
    {
        const char* p = "ShipGlobals.LandAvoidance";
        array(s, "CheckMovePosZoneTime", p, 2, CheckMovePosZoneTime, false);
        array(s, "CheckShipPosZoneTime", p, 2, CheckShipPosZoneTime, false);
        array(s, "CheckTravelZoneTime", p, 2, CheckTravelZoneTime, false);
        array(s, "CollectTimer", p, 2, LandAvoidanceCollectTimer, false);
        YTurnDirDiff[0] = 1.8f;
        YTurnDirDiff[1] = 2.1f;
        array(s, "YTurnDirDiff", p, 2, YTurnDirDiff, true);
        WayCheckerUpdateTime = ShipNumD(s, "WayCheckerUpdateTime", 1.5f);
    }
    if (const ShipVar s = section("AvoidanceCheat", "ShipGlobals.AvoidanceCheat"); s.IsTable())
    {
        AvoidTurnSpdLimit = ShipNumD(s, "TurnSpdLimit", 5.0f) * kShipDegToRad;
        AvoidTurnSpdMul = ShipNumD(s, "TurnSpdMul", 0.6f);
        AvoidStopSpdMul = ShipNumD(s, "StopSpdMul", 2.0f);
    }
    {
        const ShipVar s = g.GetVariable("Hack");
        HackRotationAdd = s.IsTable() ? ShipNumD(s, "RotationAdd", 0.0f) : 0.0f;
        HackHeightAdd = s.IsTable() ? ShipNumD(s, "HeightAdd", 0.0f) : 0.0f;
    }
    if (const ShipVar s = section("Retreat", "ShipGlobals.Retreat"); s.IsTable())
    {
        RetreatExitDist = ShipNum(s, "ExitDist");
        RetreatExitTime = ShipNum(s, "ExitTime");
        RetreatWarningRepeatTime = ShipNum(s, "WarningRepeatTime");
    }
    if (const ShipVar s = section("WeaponHitAccuracy", "ShipGlobals.WeaponHitAccuracy"); s.IsTable())
    {
        static const char* const names[ACC_COUNT] = {"Artillery", "AA", "Torpedo", "DepthCharge"};
        for (int i = 0; i < ACC_COUNT; ++i)
        {
            char path[80];
            std::snprintf(path, sizeof path, "ShipGlobals.WeaponHitAccuracy.%s", names[i]);
            if (!Accuracy[i].Load(s.GetVariable(names[i]), path))
                ok = false;
        }
    }
    if (const ShipVar s = section("AttackMoveDirector", "ShipGlobals.AttackMoveDirector"); s.IsTable())
    {
        MyDamageWeight = ShipNumD(s, "MyDamageWeight", 10.0f);
        IdealDistWeight = ShipNumD(s, "IdealDistWeight", 4.0f);
        NearbyEnemyWeight = ShipNumD(s, "NearbyEnemyWeight", 3.0f);
        NearbyEnemyReference = ShipNumD(s, "NearbyEnemyReference", 1000.0f);
        NearestMoveDirWeight = ShipNumD(s, "NearestMoveDirWeight", 1.0f);
        PrevMoveDirWeight = ShipNumD(s, "PrevMoveDirWeight", 0.25f);
        PrevMoveDirRange = ShipNumD(s, "PrevMoveDirRange", 1.0471976f);
    }
    if (const ShipVar s = section("Navigator", "ShipGlobals.Navigator"); s.IsTable())
    {
        if (const ShipVar a = s.GetVariable("AutoThrust"); ShipRequire(a, "ShipGlobals.Navigator.AutoThrust"))
        {
            SteerValueMin_Slow = ShipNum(a, "SteerValueMin_Slow");
            SteerValueMax_Slow = ShipNum(a, "SteerValueMax_Slow");
            HdgDiffValueMin_Slow = ShipNum(a, "HdgDiffValueMin_Slow");
            HdgDiffValueMax_Slow = ShipNum(a, "HdgDiffValueMax_Slow");
            ThrustMin_Slow = ShipNum(a, "ThrustMin_Slow");
            SteerValueMin_Fast = ShipNum(a, "SteerValueMin_Fast");
            SteerValueMax_Fast = ShipNum(a, "SteerValueMax_Fast");
            HdgDiffValueMin_Fast = ShipNum(a, "HdgDiffValueMin_Fast");
            HdgDiffValueMax_Fast = ShipNum(a, "HdgDiffValueMax_Fast");
            ThrustMin_Fast = ShipNum(a, "ThrustMin_Fast");
            HdgDiffDangerMul = ShipNum(a, "HdgDiffDangerMul");
        }
        else
            ok = false;
        if (const ShipVar t = s.GetVariable("TurnMultipliers");
            ShipRequire(t, "ShipGlobals.Navigator.TurnMultipliers"))
        {
            static const char* const keys[3] = {"TurnMultiplierMinSpeed", "TurnMultiplierMedSpeed",
                                                "TurnMultiplierMaxSpeed"};
            for (int i = 0; i < 3; ++i)
            {
                // Element 1 is the multiplier, element 2 the speed fraction it holds at.
                float pair[2] = {};
                array(t, keys[i], "ShipGlobals.Navigator.TurnMultipliers", 2, pair, false);
                TurnMultipliers[i].m_Speed = pair[1];
                TurnMultipliers[i].m_Multiplier = pair[0];
            }
        }
        else
            ok = false;
        IslandAttackTurnCircleMultiplier = ShipNum(s, "IslandAttackTurnCircleMultiplier");
        FlockPredictTime = ShipNum(s, "FlockPredictTime");
        FlockSeparationStrength = ShipNum(s, "FlockSeparationStrength");
        FlockFollowStrength = ShipNum(s, "FlockFollowStrength");
        FlockSeparationMinDistMult = ShipNum(s, "FlockSeparationMinDistMult");
        FlockSeparationMaxDistMult = ShipNum(s, "FlockSeparationMaxDistMult");
        FlockMoveTreshold = ShipNum(s, "FlockMoveTreshold");
        FlockThrustTreshold = ShipNum(s, "FlockThrustTreshold");
        FlockBackSteerSpeed = ShipNum(s, "FlockBackSteerSpeed");
        FlockVectorMultiplier = ShipNum(s, "FlockVectorMultiplier");
        FlockLeaderMaxHdg = ShipNum(s, "FlockLeaderMaxHdg");
        FlockLeaderMaxSideMove = ShipNum(s, "FlockLeaderMaxSideMove");
        if (const ShipVar p = s.GetVariable("PathFinderParams");
            ShipRequire(p, "ShipGlobals.Navigator.PathFinderParams"))
        {
            LengthModifier_DirDiffMin = ShipNumD(p, "LengthModifier_DirDiffMin", 0.2617994f);
            LengthModifier_DirDiffMax = ShipNumD(p, "LengthModifier_DirDiffMax", 1.5707964f);
            LengthModifier_LengthAddon = ShipNumD(p, "LengthModifier_LengthAddon", 1500.0f);
        }
        else
            ok = false;
    }
    if (const ShipVar s = section("Sinking", "ShipGlobals.Sinking"); s.IsTable())
    {
        const int sections = s.GetVariable("SectionNum").GetInt(4);
        // The hull splits into pairs of sections; anything else cannot be laid out.
        if (sections >= 2 && sections % 2 == 0)
            SectionNum = sections;
        else
        {
            Orn::cLua::Log("ShipGlobals: Sinking.SectionNum %d refused, keeping %d", sections, SectionNum);
            ok = false;
        }
        StartAngularVelocity = ShipNumD(s, "StartAngularVelocity", 30.0f) * kShipDegToRad;
        DragPower = ShipNumD(s, "DragPower", 1.0f);
        DragMultiplier = ShipNumD(s, "DragMultiplier", 1.0f);
        DragMultiplierZ = ShipNumD(s, "DragMultiplierZ", 1.0f);
        LeakSize = ShipNumD(s, "LeakSize", 1.0f);
    }
    if (const ShipVar s = section("Debris", "ShipGlobals.Debris"); s.IsTable())
    {
        SplashSpeed[0] = 5.0f;
        SplashSpeed[1] = 20.0f;
        SplashFXID[0] = 9.0f;
        SplashFXID[1] = 52.0f;
        array(s, "SplashSpeed", "ShipGlobals.Debris", 2, SplashSpeed, true);
        array(s, "SplashFXID", "ShipGlobals.Debris", 2, SplashFXID, true);
    }
    if (const ShipVar s = section("PlayerArtilleryThrow", "ShipGlobals.PlayerArtilleryThrow"); s.IsTable())
    {
        AfterShot_FireTime = ShipNumD(s, "AfterShot_FireTime", 3.0f);
        AfterShot_WaitTime = ShipNumD(s, "AfterShot_WaitTime", 3.0f);
        ThrowIncrementRate_HasTarget = ShipRate(ShipNumD(s, "ThrowIncrementTime_HasTarget", 12.0f));
        ThrowIncrementRate_NoTarget = ShipRate(ShipNumD(s, "ThrowIncrementTime_NoTarget", 8.0f));
        ThrowDecrementRate = ShipRate(ShipNumD(s, "ThrowDecrementTime", 10.0f));
    }
    if (const ShipVar s = section("PipeSightParams", "ShipGlobals.PipeSightParams"); s.IsTable())
    {
        pipesight_enabled = s.GetVariable("pipesight_enabled").GetBool(false);
        blur_drag = ShipNumD(s, "blur_drag", 0.9f);
        blur_spring = ShipNumD(s, "blur_spring", 1.0f);
        blur_rate = ShipNumD(s, "blur_rate", 0.4f);
        blur_heavy_add = ShipNumD(s, "blur_heavy_add", 0.3f);
        blur_medium_add = ShipNumD(s, "blur_medium_add", 0.3f);
        blur_light_add = ShipNumD(s, "blur_light_add", 0.3f);
        blur_aa_add = ShipNumD(s, "blur_aa_add", 0.3f);
        zoom_drag = ShipNumD(s, "zoom_drag", 0.9f);
        zoom_spring = ShipNumD(s, "zoom_spring", 1.0f);
        zoom_rate = ShipNumD(s, "zoom_rate", 0.4f);
        zoom_heavy_add = ShipNumD(s, "zoom_heavy_add", 0.3f);
        zoom_medium_add = ShipNumD(s, "zoom_medium_add", 0.3f);
        zoom_light_add = ShipNumD(s, "zoom_light_add", 0.3f);
        zoom_aa_add = ShipNumD(s, "zoom_aa_add", 0.3f);
    }
    if (const ShipVar s = section("ColliDolgok", "ShipGlobals.ColliDolgok"); s.IsTable())
    {
        ColliDamageMultiplier = ShipNumD(s, "ColliDamageMultiplier", 0.0f);
        CollisionEffectName = ShipText(s, "CollisionEffect");
        CollisionEffect = TvEfxDef::GetEffectDef(CollisionEffectName, true);
    }
    BreakUpEffect = TvEfxDef::GetEffectDef(kBreakUpEffectId, true);

    WaterTickDamage = ShipNumD(g, "WaterTickDamage", 0.0f);
    FireTickDamage = ShipNumD(g, "FireTickDamage", 0.0f);
    BodyRepairTickPercentage = ShipNumD(g, "BodyRepairTickPercentage", 0.2f) * 0.01f;
    GunRepairTickPercentage = ShipNumD(g, "GunRepairTickPercentage", 2.0f) * 0.01f;
    FireFailureChance = ShipNumD(g, "FireFailureChance", 1.0f) * 0.01f;
    FireFailureDamageDuration = ShipNumD(g, "FireFailureDamageDuration", 1.0f);
    ExplosionDamagePercentage = ShipNumD(g, "ExplosionDamagePercentage", 1.0f) * 0.01f;
    PumpRepairMultiplier = ShipNumD(g, "PumpRepairMultiplier", 2.0f);
    FireRepairMultiplier = ShipNumD(g, "FireRepairMultiplier", 2.0f);
    FailureRepairMultiplier = ShipNumD(g, "FailureRepairMultiplier", 2.0f);
    BodyRepairMultiplier = ShipNumD(g, "BodyRepairMultiplier", 2.0f);
    GunRepairMultiplier = ShipNumD(g, "GunRepairMultiplier", 2.0f);
    FailureChance = ShipNumD(g, "FailureChance", 5.0f) * 0.01f;
    FailureDamageThreshold = ShipNumD(g, "FailureDamageThreshold", 100.0f);

    Failures.clear();
    if (const ShipVar list = g.GetVariable("Failures"); !list.IsNil())
    {
        if (!ShipRequire(list, "ShipGlobals.Failures"))
            ok = false;
        for (int i = 1; list.IsTable(); ++i)
        {
            const ShipVar e = list.GetVariable(i);
            if (e.IsNil())
                break;
            FailureTable f;
            f.FailureDuration = ShipNumD(e, "FailureDuration", 10.0f);
            f.FailureName = ShipText(e, "FailureName");
            f.FireFailure = e.GetVariable("FireFailure").GetBool(false);
            f.section = DamageCategories::Find(e.GetVariable("SectionName").GetString());
            Failures.push_back(f);
        }
    }
    if (const ShipVar s = section("VizbeomlesDolgok", "ShipGlobals.VizbeomlesDolgok"); s.IsTable())
    {
        KillDepth = ShipNum(s, "KillDepth");
        PTBoatLeakSize = ShipNum(s, "PTBoatLeakSize");
        SinkEffectName = ShipText(s, "SinkEffect");
        SinkEffect = TvEfxDef::GetEffectDef(SinkEffectName, true);
        BurningOilEffect = TvEfxDef::GetEffectDef(Orn::tString<char>("BurningOil"), true);
        SinkEffectEnnyiMeterenkent = ShipNumD(s, "SinkEffectEnnyiMeterenkent", 5.0f);
        SinkEffectIlyenGyakran = s.GetVariable("SinkEffectIlyenGyakran").GetInt(1000);
        WaterSectionNum = ShipNumD(s, "WaterSectionNum", 6.0f);
        LeakPerHP = ShipNumD(s, "LeakPerHP", 0.1f);
        MaxLeakPercent = ShipNumD(s, "MaxLeakPercent", 0.01f);
        EnnyiVizEsKeszPercent = ShipNumD(s, "EnnyiVizEsKeszPercent", 0.8f);
        DologSzorzo = ShipNumD(s, "DologSzorzo", 4.0f);
    }
    if (const ShipVar s = section("Formacio", "ShipGlobals.Formacio"); s.IsTable())
    {
        HeadingMul = ShipNum(s, "HeadingMul");
        HeadingPower = ShipNum(s, "HeadingPower");
        ThrustMul = ShipNum(s, "ThrustMul");
        FollowerSpeedMul = ShipNum(s, "FollowerSpeedMul");
        FollowerMaxDist = ShipNum(s, "FollowerMaxDist");
        FormationShipDist = ShipNum(s, "FormationShipDist");
        FormationUpdateInterval = ShipNum(s, "UpdateInterval");
        FormationMaxCount = ShipNum(s, "FormationMaxCount");
        PlayerFollowerMaxDist = ShipNum(s, "PlayerFollowerMaxDist");
    }
    if (const ShipVar s = section("ShipCamera", "ShipGlobals.ShipCamera"); s.IsTable())
    {
        ZoomOffset = ShipNum(s, "ZoomOffset");
        LengthMult = ShipNum(s, "LengthMult");
        MinCameraAngle = ShipNumD(s, "MinCameraAngle", -89.0f);
        MaxCameraAngle = ShipNumD(s, "MaxCameraAngle", 89.0f);
        FollowCamDelay = ShipNumD(s, "FollowCamDelay", 0.3f);
    }
    if (const ShipVar s = section("Repair", "ShipGlobals.Repair"); s.IsTable())
    {
        RepairTeamCount = ShipNum(s, "RepairTeamCount");
        RepairTeamBonus = ShipNum(s, "RepairTeamBonus");
        RepairTeamPenalty = ShipNum(s, "RepairTeamPenalty");
        RepairScriptInterval = ShipNum(s, "RepairScriptInterval");
        RepairStepValue = ShipNum(s, "RepairStepValue");
        RepairUnderwaterModifier = ShipNum(s, "RepairUnderwaterModifier");
        array(s, "RepairCrewLevelMultipliers", "ShipGlobals.Repair", 6, RepairCrewLevelMultipliers, false);
        RepairZoneMultiplier = ShipNum(s, "RepairZoneMultiplier");
        TorpedoRestockTime = ShipNum(s, "TorpedoRestockTime");
    }
    const ShipVar sub = section("Submarine", "ShipGlobals.Submarine");
    if (sub.IsTable())
    {
        SubmarineTorpedoRange = ShipNum(sub, "SubmarineTorpedoRange");
        SubmarinePeriscopeLevel = ShipNum(sub, "SubmarinePeriscopeLevel");
        SubmarineMediumLevel = ShipNum(sub, "SubmarineMediumLevel");
        SubmarineDeepLevel = ShipNum(sub, "SubmarineDeepLevel");
    }
    if (const ShipVar s = section("SubAttack", "ShipGlobals.SubAttack"); s.IsTable())
    {
        MaxTorpedoRange = ShipNum(s, "MaxTorpedoRange");
        TooCloseDist = ShipNum(s, "TooCloseDist");
        FarEnoughDist = ShipNum(s, "FarEnoughDist");
        SubmarineLostTime = ShipNum(s, "SubmarineLostTime");
    }
    s_DepthLevelHeights[1] = -SubmarinePeriscopeLevel;
    s_DepthLevelHeights[2] = -SubmarineMediumLevel;
    s_DepthLevelHeights[3] = -SubmarineDeepLevel;
    if (sub.IsTable())
    {
        SubmarineDepthDamage = ShipNum(sub, "SubmarineDepthDamage");
        SubmarineDamageDepth = ShipNum(sub, "SubmarineDamageDepth");
        SubmarineDepthSpeedMul = ShipNum(sub, "SubmarineDepthSpeedMul");
        SubmarineAirWarningLimit = ShipNum(sub, "SubmarineAirWarningLimit");
        SubmarineAirNeedLimit = ShipNum(sub, "SubmarineAirNeedLimit");
        SubmarineAirEnoughLimit = ShipNum(sub, "SubmarineAirEnoughLimit");
        PeriscopeRepairTime = ShipNumD(sub, "PeriscopeRepairTime", 30.0f);
    }
    if (const ShipVar s = section("TorpedoHit", "ShipGlobals.TorpedoHit"); s.IsTable())
    {
        TorpedoHitLifeTime = ShipNum(s, "LifeTime");
        TorpedoHitUpthrust = ShipNum(s, "Upthrust");
        TorpedoHitUpDist = ShipNum(s, "UpDist");
        TorpedoHitMassRatio = ShipNum(s, "MassRatio");
    }
    if (const ShipVar s = section("MotherShip", "ShipGlobals.MotherShip"); s.IsTable())
    {
        ElevatorSpeed = ShipNum(s, "ElevatorSpeed");
        ElevatorDepth = ShipNum(s, "ElevatorDepth");
    }
    if (const ShipVar s = g.GetVariable("DOFParams"); s.IsTable())
    {
        Dist = ShipNumD(s, "Dist", 1.0f);
        Range1 = ShipNumD(s, "Range1", 1.0f);
        Range2 = ShipNumD(s, "Range2", 1.0f);
        MinAmount = ShipNumD(s, "MinAmount", 1.0f);
        MaxAmount = ShipNumD(s, "MaxAmount", 0.0f);
    }
    if (const ShipVar s = g.GetVariable("Physics"); !s.IsNil())
    {
        if (!ShipRequire(s, "ShipGlobals.Physics"))
            ok = false;
        else
        {
            WreckChance = ShipNumD(s, "WreckChance", 0.0f);
            TBoatNyomatekSzorzo = ShipNumD(s, "TBoatNyomatekSzorzo", 30000.0f);
            TBoatMotorMaxSzog = ShipNumD(s, "TBoatMotorMaxSzog", 6.0f) * kShipDegToRad;
            TorpedoForce = ShipNumD(s, "TorpedoForce", 1.0f);
            TorpedoForcePower = ShipNumD(s, "TorpedoForcePower", 2.0f);
            static const char* const kinds[HULL_COUNT] = {"Ship", "TBoat", "Submarine"};
            for (int k = 0; k < HULL_COUNT; ++k)
            {
                char path[64];
                std::snprintf(path, sizeof path, "ShipGlobals.Physics.%s", kinds[k]);
                const ShipVar h = s.GetVariable(kinds[k]);
                if (!ShipRequire(h, path))
                {
                    ok = false;
                    continue;
                }
                HullPhysics& r = Hull[k];
                r.L = ShipNumD(h, "KozegellenallasiEgyutthatoL", 0.0025f);
                r.N = ShipNumD(h, "KozegellenallasiEgyutthatoN", 0.01f);
                r.LFel = ShipNumD(h, "KozegellenallasiEgyutthatoLFel", 0.0025f);
                r.NFel = ShipNumD(h, "KozegellenallasiEgyutthatoNFel", 0.01f);
                r.LOldalra = ShipNumD(h, "KozegellenallasiEgyutthatoLOldalra", 0.0025f);
                r.NOldalra = ShipNumD(h, "KozegellenallasiEgyutthatoNOldalra", 0.01f);
                r.LElore = ShipNumD(h, "KozegellenallasiEgyutthatoLElore", 0.0025f);
                r.NElore = ShipNumD(h, "KozegellenallasiEgyutthatoNElore", 0.01f);
                r.NyomatekSzorzo[0] = r.NyomatekSzorzo[1] = r.NyomatekSzorzo[2] = 1.0f;
                array(h, "NyomatekSzorzo", path, 3, r.NyomatekSzorzo, true);
                r.Kitevo = ShipNumD(h, "Kitevo", 1.5f);
                r.Gravitacio = ShipNumD(h, "Gravitacio", 10.0f);
                r.Friction = ShipNumD(h, "Friction", 1.0f);
            }
        }
    }
    if (const ShipVar s = g.GetVariable("Sounds"); !s.IsNil())
    {
        if (!ShipRequire(s, "ShipGlobals.Sounds"))
            ok = false;
        else
        {
            static const char* const kinds[SOUND_COUNT] = {"Ship", "TBoat", "Submarine", "Plane"};
            for (int k = 0; k < SOUND_COUNT; ++k)
            {
                char path[64];
                std::snprintf(path, sizeof path, "ShipGlobals.Sounds.%s", kinds[k]);
                const ShipVar v = s.GetVariable(kinds[k]);
                if (!ShipRequire(v, path))
                {
                    ok = false;
                    continue;
                }
                VehicleSounds& r = Sounds[k];
                r.EngineSoundFreqHigh = ShipNumD(v, "EngineSoundFreqHigh", 1.5f);
                r.EngineSoundFreqLow = ShipNumD(v, "EngineSoundFreqLow", 0.5f);
                r.EngineSoundSmoothRate = ShipNumD(v, "EngineSoundSmoothRate", 0.2f);
                r.EngineSoundFreqLimit = ShipNumD(v, "EngineSoundFreqLimit", 0.2f);
                r.VolumeFadeRate = ShipNumD(v, "VolumeFadeRate", 0.1f);
                r.HajoCsavarFreqLow = ShipNumD(v, "HajoCsavarFreqLow", 0.5f);
                r.HajoCsavarFreqHigh = ShipNumD(v, "HajoCsavarFreqHigh", 1.0f);
                r.OrrHullamFreqHigh = ShipNumD(v, "OrrHullamFreqHigh", 1.0f);
                r.OrrHullamFreqLow = ShipNumD(v, "OrrHullamFreqLow", 0.5f);
            }
            DeadMeatSoundTimeMin = ShipNumD(s, "ShipDeadMeatSoundTimeMin", 3.0f);
            DeadMeatSoundTimeMax = ShipNumD(s, "ShipDeadMeatSoundTimeMax", 6.0f);
            PlaneDeadMeatFreq0 = ShipNumD(s, "PlaneDeadMeatFreq0", 0.15f);
            PlaneDeadMeatFreq1000 = ShipNumD(s, "PlaneDeadMeatFreq1000", 1.0f);
        }
    }
    if (const ShipVar s = g.GetVariable("Flag"); !s.IsNil())
    {
        if (!ShipRequire(s, "ShipGlobals.Flag"))
            ok = false;
        else
        {
            Flag.NeedFlag = s.GetVariable("NeedFlag").GetBool(false);
            Flag.WindPowerMin = ShipNum(s, "WindPowerMin");
            Flag.WindPowerMax = ShipNum(s, "WindPowerMax");
            Flag.WindPowerChange = ShipNum(s, "WindPowerChange");
            Flag.WindDirMin = ShipNum(s, "WindDirMin");
            Flag.WindDirMax = ShipNum(s, "WindDirMax");
            Flag.WindDirChange = ShipNum(s, "WindDirChange");
            Flag.DtMul = ShipNum(s, "DtMul");
            Flag.DtStep = ShipNum(s, "DtStep");
            Flag.NumIteration = s.GetVariable("NumIteration").GetInt();
            Flag.Drag = ShipNum(s, "Drag");
            Flag.Gravity = ShipNum(s, "Gravity");
            Flag.FlagTextures.clear();
            for (const char* name : FlagStruct::FlagTextureNames)
                Flag.FlagTextures.emplace_back(name);
        }
    }
    if (const ShipVar s = g.GetVariable("DebrisStruct"); s.IsTable())
    {
        DebrisEnabled = s.GetVariable("DebrisEnabled").GetBool(false);
        DebrisNumPerMeter = ShipNumD(s, "DebrisNumPerMeter", 0.3f);
    }
    else
    {
        DebrisEnabled = false;
        DebrisNumPerMeter = 0.3f;
    }
    FreeCameraShots.clear();
    if (const ShipVar list = g.GetVariable("FreeCameraShot"); !list.IsNil())
    {
        if (!ShipRequire(list, "ShipGlobals.FreeCameraShot"))
            ok = false;
        for (int i = 1; list.IsTable(); ++i)
        {
            const ShipVar e = list.GetVariable(i);
            if (e.IsNil())
                break;
            FreeCameraShotStruct shot;
            shot.BlastDamage = ShipNum(e, "BlastDamage");
            shot.BlastRadius = ShipNum(e, "BlastRadius");
            shot.BulletEffect = ShipText(e, "BulletEffect");
            shot.ExplosionEffect = ShipText(e, "ExplosionEffect");
            shot.SplashEffect = ShipText(e, "SplashEffect");
            shot.BulletEfx = TvEfxDef::GetEffectDef(shot.BulletEffect, true);
            shot.ExplosionEfx = TvEfxDef::GetEffectDef(shot.ExplosionEffect, true);
            shot.SplashEfx = TvEfxDef::GetEffectDef(shot.SplashEffect, true);
            shot.Gravity = ShipNum(e, "Gravity");
            shot.LifeSpan = ShipNum(e, "LifeSpan");
            shot.ShotFrequency = ShipNum(e, "ShotFrequency");
            shot.SingleShot = e.GetVariable("SingleShot").GetBool();
            shot.Speed = ShipNum(e, "Speed");
            shot.Name = e.GetVariable("Name").GetString("");
            FreeCameraShots.push_back(shot);
        }
    }
    if (const ShipVar s = section("Fire", "ShipGlobals.Fire"); s.IsTable())
        FireDamagePerFireTick = ShipNum(s, "FireDamagePerFireTick");
    if (const ShipVar s = section("AAGunnerErrorModifier", "ShipGlobals.AAGunnerErrorModifier"); s.IsTable())
    {
        VersusPlayer = ShipNumD(s, "VersusPlayer", 1.4f);
        VersusAI = ShipNumD(s, "VersusAI", 2.0f);
        CalcTargetPosTimeAddFix = ShipNumD(s, "CalcTargetPosTimeAddFix", 0.0f);
        CalcTargetPosTimeAddMul = ShipNumD(s, "CalcTargetPosTimeAddMul", 0.0f);
        TurnOffAAGunThrow = s.GetVariable("TurnOffAAGunThrow").GetBool(false);
    }
    static const char* const depthSections[2] = {"AvoidZoneDepthsSingle", "AvoidZoneDepthsMulti"};
    for (int m = 0; m < 2; ++m)
    {
        char path[64];
        std::snprintf(path, sizeof path, "ShipGlobals.%s", depthSections[m]);
        const ShipVar s = section(depthSections[m], path);
        if (!s.IsTable())
            continue;
        AvoidZoneDepths& d = m == 0 ? AvoidZoneDepthsSingle : AvoidZoneDepthsMulti;
        const struct
        {
            const char* key;
            int* out;
            int n;
        } rows[] = {
            {"BattleShip", d.BattleShip, 2},     {"MotherShip", d.MotherShip, 2},
            {"Destroyer", d.Destroyer, 2},       {"TBoat", d.TBoat, 2},
            {"SmallLandingShip", d.SmallLandingShip, 2}, {"LargeLandingShip", d.LargeLandingShip, 2},
            {"CargoShip", d.CargoShip, 2},       {"LightCruiser", d.LightCruiser, 2},
            {"HeavyCruiser", d.HeavyCruiser, 2}, {"MiniSub", d.MiniSub, 5},
            {"Submarine", d.Submarine, 5},
        };
        for (const auto& row : rows)
            if (!ShipIntArray(s, row.key, path, row.n, row.out))
                ok = false;
    }
    SubTorpedoDelay = ShipNumD(g, "SubTorpedoDelay", 1.5f);
    ShipTorpedoDelay = ShipNumD(g, "ShipTorpedoDelay", 1.0f);
    return ok;
}

void ShipGlobals::LoadDebrisModels()
{
    if (!DebrisTemplates.empty())
        return;
    for (const char* path : DebrisModelNames)
    {
        Orn::tString<char> name(path);
        DebrisTemplates.push_back(Orn::cSceneManager::Instance().Load(name));
    }
}

const ShipGlobals::AvoidZoneDepths& ShipGlobals::GetAvoidZoneDepths() const
{
    const bool network = s_IsNetworkGame != nullptr && s_IsNetworkGame();
    return network ? AvoidZoneDepthsMulti : AvoidZoneDepthsSingle;
}

float ShipGlobals::GetTorpedoFireTimeout(const MVehicle* vehicle) const
{
    return vehicle != nullptr && vehicle->IsA(ET_SUBMARINE) ? SubTorpedoDelay : ShipTorpedoDelay;
}

const ShipGlobals::HitAccuracy* ShipGlobals::GetAccuracyTable(int gunFunction) const
{
    switch (gunFunction)
    {
    case 2:
    case 3:
    case 4:
    case 6:
        return &Accuracy[ACC_ARTILLERY];
    case 1:
    case 5:
        return &Accuracy[ACC_AA];
    case 7:
        return &Accuracy[ACC_TORPEDO];
    case 8:
    case 9:
        return &Accuracy[ACC_DEPTHCHARGE];
    default:
        return nullptr;
    }
}

float ShipGlobals::GetHitAccuracy(int gunFunction, float size, float relDist) const
{
    const HitAccuracy* table = GetAccuracyTable(gunFunction);
    return table != nullptr ? table->GetAccuracy(size, relDist) : 1.0f;
}

float ShipGlobals::GetDistToAccuracy(int gunFunction, float size, float range, float accuracy) const
{
    const HitAccuracy* table = GetAccuracyTable(gunFunction);
    return table != nullptr ? range * table->GetDistToAccuracy(size, accuracy) : range;
}
