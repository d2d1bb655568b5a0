#include "MPlaneClass.h"

#include "MGameObject.h"
#include "MLargeReconPlane.h"
#include "MPlane.h"
#include "MPlaneBomber.h"
#include "MPlaneDiveBomber.h"
#include "MPlaneFighter.h"
#include "MPlaneKamikaze.h"
#include "MPlaneTorpedoBomber.h"
#include "MReconPlane.h"
#include "MSmallReconPlane.h"
#include "PlaneGlobals.h"
#include "Tv3DMath.h"
#include "TvDataRead.h"

#include <algorithm>
#include <cmath>

MPlaneClass::GlobalsLink MPlaneClass::s_GlobalsLink;
MPlaneClass::DynamicsLink MPlaneClass::s_DynamicsLink;

namespace
{
using PlaneVar = Orn::cLua::cVariable;

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

float PlaneGlobalOr(float (*get)(), float def)
{
    return get != nullptr ? get() : def;
}

// An effect id under the key; an absent or non-integral value gives none.
Orn::tRefPtr<TvEfxDef> PlaneEffect(const PlaneVar& table, const char* key)
{
    const PlaneVar id = table.GetVariable(key);
    if (!id.IsInt())
        return {};
    return TvEfxDef::GetEffectDef(id.GetInt(), true);
}

// The first point of a record; the origin for a record without points.
Orn::cVector3 AuxFirstPoint(const MAux* aux)
{
    if (aux == nullptr || aux->m_Points.empty())
        return Orn::cVector3{0.0f, 0.0f, 0.0f};
    return aux->m_Points[0];
}

// Reduces an angle into (-pi, pi].
float IntoHalfTurn(float a)
{
    a = std::fmod(a, kTwoPi);
    if (a <= -kPi)
        a += kTwoPi;
    else if (a > kPi)
        a -= kTwoPi;
    return a;
}
} // namespace

MPlaneClass::MPlaneClass() = default;
MPlaneClass::~MPlaneClass() = default;

MEngineManager::sTypeView* MPlaneClass::GetEngineView()
{
    if (m_EngineViewReady)
        return &m_EngineView;
    m_EngineViewReady = true;
    MEngineManager::sTypeView& v = m_EngineView;
    v.numEngines = std::clamp(NumEngines, 0, kMaxEngines);
    v.jetEngines = JetEngines;
    v.maxSpd = MaxSpd;
    v.engineFireEfx = EngineFireEfx;
    v.engineEfxes.clear();
    for (const EngineEfx& e : EngineEfxes)
        v.engineEfxes.push_back({e.Efx, e.Matrix});
    v.engineFirePositions = EngineFirePositions;
    return &v;
}

MPlaneClass* MPlaneClass::Get(int id)
{
    MVehicleClass* type = MVehicleClass::Get(id, true);
    return type != nullptr && type->IsA(ET_PLANE) ? static_cast<MPlaneClass*>(type) : nullptr;
}

bool MPlaneClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!MVehicleClass::ProcessParams(table))
        return false;
    const PlaneVar& t = table;
    const char* path = m_TablePath.GetText();
    auto num = [&t](const char* key) { return t.GetVariable(key).GetFloat(); };
    auto numOr = [&t, path](const char* key, float def) { return TvDataRead::Float(t, key, def, path); };

    ShortName = TvDataRead::String(t, "ShortName", "", path);
    NumEngines = static_cast<int>(num("NumEngines"));
    JetEngines = TvDataRead::Bool(t, "JetEngines", false, path);

    Accel = num("Accel");
    const float cheat = PlaneGlobalOr(s_GlobalsLink.accelCheatMul, 1.0f);
    if (cheat > 1.0f)
        Accel *= cheat * PlaneGlobalOr(s_GlobalsLink.accelCheatMulMul, 1.0f);
    else if (s_GlobalsLink.setAccelCheatMul != nullptr)
        s_GlobalsLink.setAccelCheatMul(1.0f);

    YDrag = num("YDrag");
    XDrag = num("XDrag");
    ExtRotAccel = num("ExtRotAccel");
    StallRotAccel = num("StallRotAccel");
    WaterRotAccel = num("WaterRotAccel");
    AirBrakeDrag = num("AirBrakeDrag");
    WheelBrake = num("WheelBrake");
    BombControlLimit = num("BombControlLimit");
    BombDelay = num("BombDelay");
    StallSpd = num("StallSpd");
    MaxSpd = num("MaxSpd");
    TravelSpeed = num("TravelSpeed");
    ScaledTravelSpeed = TravelSpeed * PlaneGlobalOr(s_GlobalsLink.newTravelSpeedMul, 1.0f);

    SwimHeight = num("SwimHeight");
    MinWaterSpd = num("MinWaterSpd");
    MaxWaterSpd = num("MaxWaterSpd");
    WaterDecel = num("WaterDecel");
    WaterUnSpring = num("WaterUnSpring");
    RollSpd = num("RollSpd");
    PitchSpd = num("PitchSpd");
    YawSpd = num("YawSpd");
    TurnRollSpd = num("TurnRollSpd");
    YawLimitAngle = num("YawLimitAngle");
    PitchLimitAngle = num("PitchLimitAngle");
    YawRollRatio = num("YawRollRatio");
    SlideRatio = num("SlideRatio");
    RollAccel = num("RollAccel");
    PitchAccel = num("PitchAccel");
    YawAccel = num("YawAccel");
    KameraMogotte = numOr("KameraMogotte", 10.0f);
    KameraFolotte = numOr("KameraFolotte", 2.5f);
    DragPitchRatio = num("DragPitchRatio");
    NegativePitchRatio = num("NegativePitchRatio");
    TurnRoll = num("TurnRoll");
    TurnRollLeader = num("TurnRollLeader");
    RollMaxforceLimit = num("RollMaxforceLimit");
    PitchMaxforceLimit = num("PitchMaxforceLimit");
    TurnCircleRadius = num("TurnCircleRadius");

    // Both keys or neither: a lone "WheelHeight" gives no stance (the model may still).
    if (!t.GetVariable("WheelHeight").IsNil() && !t.GetVariable("GroundPitch").IsNil())
    {
        HasGroundStance = true;
        WheelHeight = num("WheelHeight");
        GroundPitch = num("GroundPitch");
    }
    WaterPitch = num("WaterPitch");
    GlideRate = num("GlideRate");
    CarrierBased = !t.GetVariable("CarrierBased").IsNil() && t.GetVariable("CarrierBased").GetBool();
    DropAngle = num("DropAngle");
    KamikazeBulletClass = static_cast<int>(num("KamikazeBulletClass"));

    const PlaneVar wreck = t.GetVariable("Wreck");
    Wreck = wreck.IsNil() ? Orn::tString<char>() : TvDataRead::String(t, "Wreck", "", path);
    ExplosionEfx = PlaneEffect(t, "ExplosionEfx");
    ShellsEfx = PlaneEffect(t, "ShellsEfx");

    EngineEfxes.clear();
    const PlaneVar engines = t.GetVariable("EngineEfxes");
    if (engines.IsTable())
        for (int i = 1; engines.GetVariable(i).IsInt(); ++i)
            EngineEfxes.push_back({TvEfxDef::GetEffectDef(engines.GetVariable(i).GetInt(), true),
                                   Orn::cMatrix4x4::Identity()});
    EngineFireEfx = PlaneEffect(t, "EngineFireEfx");

    DamageSmokeEfx.clear();
    const PlaneVar smoke = t.GetVariable("DamageSmokeEfx");
    if (smoke.IsTable())
        for (int i = 1; smoke.GetVariable(i).IsInt(); ++i)
            DamageSmokeEfx.push_back(TvEfxDef::GetEffectDef(smoke.GetVariable(i).GetInt(), true));
    WingTipEfx = PlaneEffect(t, "WingTipEfx");

    const PlaneVar bayDoor = t.GetVariable("BayDoor");
    if (bayDoor.IsTable())
    {
        OpenAngle = bayDoor.GetVariable("OpenAngle").GetFloat();
        ClosedAngle = bayDoor.GetVariable("ClosedAngle").GetFloat();
        TimeToOpen = bayDoor.GetVariable("TimeToOpen").GetFloat();
    }
    else
    {
        OpenAngle = kDefaultOpenAngle;
        ClosedAngle = kDefaultClosedAngle;
        TimeToOpen = kDefaultTimeToOpen;
    }

    BowWaves.clear();
    const PlaneVar waves = t.GetVariable("BowWaves");
    if (waves.IsTable())
        for (int i = 1; !waves.GetVariable(i).IsNil(); ++i)
            BowWaves.push_back({TvEfxDef::GetEffectDef(waves.GetVariable(i).GetInt(), true), {0.0f, 0.0f, 0.0f}});

    const PlaneVar reload = t.GetVariable("ParaReload");
    ParaReloadRate = reload.IsNil() || reload.GetFloat() == 0.0f ? 0.0f : 1.0f / reload.GetFloat();
    const bool large = IsA(ET_LEVELBOMBER) || IsA(ET_LARGERECONPLANE);
    GearsPullTime = numOr("GearsPullTime", large ? 4.0f : 2.5f);
    ReadPartAnims(t);

    TurboTime = numOr("TurboTime", 0.0f);
    TurboRechargingTime = numOr("TurboRechargingTime", 0.0f);
    TurboStrength = numOr("TurboStrength", 1.0f);
    TurboControlLimit = numOr("TurboControlLimit", 1.0f);
    if (!(TurboStrength > 1.0f))
        TurboTime = 0.0f;
    return true;
}

void MPlaneClass::ReadPartAnims(const Orn::cLua::cVariable& table)
{
    const PlaneVar anims = table.GetVariable("PartAnims");
    if (!anims.IsTable())
        return;
    auto read = [&anims](const char* key, PartAnimDesc& range) {
        const PlaneVar part = anims.GetVariable(key);
        if (!part.IsTable())
            return;
        range.Second = part.GetVariable(2).GetFloat();
        range.First = part.GetVariable(1).GetFloat();
        range.Time = std::fabs(range.First - range.Second);
        range.Valid = true;
        const PlaneVar time = part.GetVariable(3);
        if (time.IsFloat())
            range.Time = time.GetFloat();
    };
    read("Gears", GearRange);
    read("Wings", WingsRange);
    read("BayDoor", BayDoorRange);
}

void MPlaneClass::Prepare(bool force)
{
    MVehicleClass::Prepare(force);
}

bool MPlaneClass::Check()
{
    const char* path = m_TablePath.GetText();
    if (KamikazeBulletClass < 1)
    {
        Orn::cLua::Log("ERROR : 'KamikazeBulletClass' wrong/undefined! (%s)", path);
        return false;
    }
    if (BombControlLimit == 0.0f)
    {
        Orn::cLua::Log("ERROR : BombControlLimit == 0 (%s)", path);
        return false;
    }
    if (!(DropAngle > 0.0f))
    {
        Orn::cLua::Log("ERROR : DropAngle <= 0 (%s)", path);
        return false;
    }
    // The speeds divide the drag and water figures, and the air brake's factor divides the
    // dive-brake speed: values that would give infinities or roots of negatives are refused.
    if (!(MaxSpd > 0.0f) || !(StallSpd > 0.0f) || !(AirBrakeDrag > -1.0f))
    {
        Orn::cLua::Log("ERROR : MaxSpd, StallSpd must be above 0 and AirBrakeDrag above -1 (%s)", path);
        return false;
    }
    if (m_Template == nullptr)
    {
        Orn::cLua::Log("ERROR : plane type without a model (%s)", path);
        return false;
    }
    if (YDrag == 0.0f)
        YDrag = 1.0f;
    if (XDrag == 0.0f)
        XDrag = 1.0f;
    if (ExtRotAccel == 0.0f)
        ExtRotAccel = 0.5235988f;
    if (RollAccel == 0.0f)
        RollAccel = 2.0f * RollSpd;
    if (PitchAccel == 0.0f)
        PitchAccel = 2.0f * PitchSpd;
    if (YawAccel == 0.0f)
        YawAccel = 2.0f * YawSpd;
    // The computer pilot divides by these rates; it falls back at each use, but the data is
    // named here so that it can be mended.
    const struct
    {
        const char* key;
        float value;
    } kPilotDivisors[] = {{"RollSpd", RollSpd},     {"PitchSpd", PitchSpd},     {"YawSpd", YawSpd},
                          {"RollAccel", RollAccel}, {"PitchAccel", PitchAccel}, {"YawAccel", YawAccel},
                          {"TurnRoll", TurnRoll}};
    for (const auto& d : kPilotDivisors)
        if (!(d.value > 0.0f))
            Orn::cLua::Log("%s = %g cannot divide; the pilots fly it on their fallbacks (%s)", d.key,
                           static_cast<double>(d.value), path);
    UnitFactors[0] = UnitFactors[1] = 1.0f;
    DragCoef = Accel / (MaxSpd * MaxSpd);
    DiveBrakeSpeed = DragCoef > 0.0f ? std::sqrt(9.81f / (DragCoef * (AirBrakeDrag + 1.0f))) : 0.0f;
    SinYawLimit = std::sin(YawLimitAngle);
    SinPitchLimit = std::sin(PitchLimitAngle);
    TanDropAngle = std::tan(DropAngle);
    TanDropAngle07 = std::tan(0.7f * DropAngle);
    GroundAttitude = Orn::cVector3{0.0f, std::cos(GroundPitch), std::sin(GroundPitch)};
    WaterAttitude = Orn::cVector3{0.0f, std::cos(WaterPitch), std::sin(WaterPitch)};
    const float level = GetLevelFlightSpd();
    if (s_DynamicsLink.findMaxSafeClimb != nullptr)
    {
        SafeClimbAngle = s_DynamicsLink.findMaxSafeClimb(this, level);
        SafeClimbAngleTravel = s_DynamicsLink.findMaxSafeClimb(this, TravelSpeed);
    }
    GentleClimbAngle = 0.6f * SafeClimbAngle;
    if (s_DynamicsLink.findMaxTurnRadius != nullptr)
        TightestTurnRadius = s_DynamicsLink.findMaxTurnRadius(this);
    TurnCircleRadius = std::max(1.1f * TightestTurnRadius, PlaneGlobalOr(s_GlobalsLink.minTurnCircle, 0.0f));
    MaxWaterSpd = std::min(MaxWaterSpd, (MinWaterSpd == 0.0f ? 2.2f : 1.5f) * level);
    const double levelSq = static_cast<double>(level) * static_cast<double>(level);
    WaterDecel = levelSq > 0.0 ? static_cast<float>(static_cast<double>(Accel) / (levelSq * 1.6)) : 0.0f;
    const Orn::cAABox& box = m_Template->m_ModelBox;
    FloatDepth = -box.min.y - SwimHeight;
    KeelDepth = FloatDepth;
    HalfSize = std::max({-box.min.x, box.max.x, -box.min.y, box.max.y, -box.min.z, box.max.z});
    return MVehicleClass::Check();
}

bool MPlaneClass::IsA(EntityTypes type) const
{
    return type == ET_PLANE || MVehicleClass::IsA(type);
}

EntityTypes MPlaneClass::GetType() const
{
    return ET_PLANE;
}

void MPlaneClass::PrepareGameObjectTemplate()
{
    MVehicleClass::PrepareGameObjectTemplate();
    PrepareFromTemplate(m_Template);
}

void MPlaneClass::PrepareFromTemplate(MGameObjectTemplate* model)
{
    if (model == nullptr)
        return;
    if (const MAux* view = model->FindAux("cockpitview", 0))
        CockpitViewPos = AuxFirstPoint(view);

    if (model->FindAux("groundpoint", 0) != nullptr)
    {
        const Orn::cVector3 p0 = AuxFirstPoint(model->FindSingleAux("groundpoint", 0));
        const Orn::cVector3 p1 = AuxFirstPoint(model->FindSingleAux("groundpoint", 1));
        const Orn::cVector3 p2 = AuxFirstPoint(model->FindSingleAux("groundpoint", 2));
        Orn::cVector3 n = (p2 - p0).Cross(p1 - p0);
        const float length = n.Length();
        // Collinear or missing points give no plane: the table's stance stays.
        if (length > 0.0f && std::isfinite(length))
        {
            n = n * (1.0f / length);
            if (n.y < 0.0f)
                n = n * -1.0f;
            if (n.y != 0.0f)
            {
                GroundPitch = IntoHalfTurn(std::atan2(n.z, n.y));
                WheelHeight = -n.Dot(p0) / n.y;
                HasGroundStance = true;
            }
        }
    }

    const Orn::cAABox& box = model->m_ModelBox;
    ModelCentreDepth = (box.max.z + box.min.z) * 0.5f;

    EngineFirePositions.clear();
    const int engines = std::clamp(NumEngines, 0, kMaxEngines);
    for (int i = 0; i < engines; ++i)
        EngineFirePositions.push_back(AuxFirstPoint(model->FindAux("enginefire", i)));

    for (size_t i = 0; i < BowWaves.size(); ++i)
        BowWaves[i].Pos = AuxFirstPoint(model->FindAux("wave", static_cast<int32_t>(i) + 1));

    ShellFrames.clear();
    for (int i = 1; model->HasAux("shell", i); ++i)
    {
        Orn::cMatrix4x4 frame;
        if (MVehicleClass::FrameOfRecord(model->FindAux("shell", i), frame))
            ShellFrames.push_back(frame);
    }

    for (size_t i = 0; i < EngineEfxes.size(); ++i)
        MVehicleClass::FrameOfRecord(model->FindAux("jet", static_cast<int32_t>(i) + 1), EngineEfxes[i].Matrix);

    ContrailCount = 0;
    WingTipItems.clear();
    if (WingTipEfx)
    {
        for (int i = 1; model->HasAux("wingtip", i); ++i)
            WingTipItems.push_back({WingTipEfx, AuxFirstPoint(model->FindAux("wingtip", i))});
        for (int i = 1; model->HasAux("contrail", i) && ContrailCount < kMaxContrails; ++i)
            ContrailPoints[ContrailCount++] = AuxFirstPoint(model->FindAux("contrail", i));
    }

    CollisionPoints.clear();
    if (model->HasAux("collipos", 0))
    {
        for (int i = 0; model->HasAux("collipos", i); ++i)
            CollisionPoints.push_back(AuxFirstPoint(model->FindAux("collipos", i)));
    }
    else
    {
        const float w = box.max.x - box.min.x;
        CollisionPoints.push_back({0.0f, 0.96f * box.max.y, 0.96f * box.min.z});
        CollisionPoints.push_back({-0.49f * w, 0.0f, 0.0f});
        CollisionPoints.push_back({0.49f * w, 0.0f, 0.0f});
        CollisionPoints.push_back({0.0f, 0.96f * box.min.y, 0.96f * box.max.z});
    }
    // The water contact points are the collision points: what touches the sea first.
    WaterContactPoints = CollisionPoints;
}

float MPlaneClass::GetStallBeginSpd() const
{
    return StallSpd * PlaneGlobalOr(s_GlobalsLink.stallRangeMax, 1.0f);
}

float MPlaneClass::GetSafeControlSpd() const
{
    return StallSpd * PlaneGlobalOr(s_GlobalsLink.safeControlMul, 1.0f);
}

float MPlaneClass::GetLevelFlightSpd() const
{
    return StallSpd * PlaneGlobalOr(s_GlobalsLink.levelFlight, 1.0f);
}

SGameEntity* MPlaneClass::Generate(unsigned short id)
{
    return new MPlane(id, this);
}

void MPlaneClass::UseGameTuning()
{
    // The plane tuning table and the flight model's searches, through the links the tests
    // replace with their own values.
    s_GlobalsLink.stallRangeMax = [] { return PlaneGlobals::Instance().Dynamics.StallRangeMax; };
    s_GlobalsLink.safeControlMul = [] { return PlaneGlobals::Instance().Dynamics.SafeControlSpdMul; };
    s_GlobalsLink.levelFlight = [] { return PlaneGlobals::Instance().Dynamics.LevelFlight; };
    s_GlobalsLink.newTravelSpeedMul = [] { return PlaneGlobals::Instance().Dynamics.NewTravelSpeedMul; };
    s_GlobalsLink.minTurnCircle = [] { return PlaneGlobals::Instance().General.MinTurnCircle; };
    s_GlobalsLink.accelCheatMul = [] { return PlaneGlobals::Instance().Dynamics.AccelCheatMul; };
    s_GlobalsLink.accelCheatMulMul = [] { return PlaneGlobals::Instance().Dynamics.AccelCheatMulMul; };
    s_GlobalsLink.setAccelCheatMul = [](float v) { PlaneGlobals::Instance().Dynamics.AccelCheatMul = v; };
    s_DynamicsLink.findMaxSafeClimb = [](MPlaneClass* t, float speed) { return MPlaneDynamics::FindMaxSafeClimb(t, speed); };
    s_DynamicsLink.findMaxTurnRadius = [](MPlaneClass* t) { return MPlaneDynamics::FindMaxTurnRadius(t); };
}

void MPlaneClass::RegisterKinds()
{
    MVehicleClass::RegisterKind("Fighter", []() -> MVehicleClass* { return new MPlaneFighterClass; });
    MVehicleClass::RegisterKind("DiveBomber", []() -> MVehicleClass* { return new MPlaneDiveBomberClass; });
    MVehicleClass::RegisterKind("TorpedoBomber", []() -> MVehicleClass* { return new MPlaneTorpedoBomberClass; });
    MVehicleClass::RegisterKind("Kamikaze", []() -> MVehicleClass* { return new MPlaneKamikazeClass; });
    MVehicleClass::RegisterKind("LevelBomber", []() -> MVehicleClass* { return new MPlaneBomberClass; });
    MVehicleClass::RegisterKind("ReconPlane", []() -> MVehicleClass* { return new MReconPlaneClass; });
    MVehicleClass::RegisterKind("SmallReconPlane", []() -> MVehicleClass* { return new MSmallReconPlaneClass; });
    MVehicleClass::RegisterKind("LargeReconPlane", []() -> MVehicleClass* { return new MLargeReconPlaneClass; });
}
