#include "MShipClass.h"

#include "AIMap.h"
#include "MBattleship.h"
#include "MCargo.h"
#include "MCruiser.h"
#include "MDestroyer.h"
#include "MGameObject.h"
#include "MTorpedoBoat.h"
#include "ShipGlobals.h"
#include "Tv3DMath.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

constexpr int kEmitterEfxId = 61;
constexpr int kDeadMeatFireEfxId = 74;

using Var = Orn::cLua::cVariable;

// "effect id": an integral number names a definition; anything else leaves the field empty.
Orn::tRefPtr<TvEfxDef> EffectKey(const Var& table, const char* key, bool requireTable)
{
    const Var id = table.GetVariable(key);
    if (!id.IsInt())
        return {};
    return TvEfxDef::GetEffectDef(id.GetInt(), requireTable);
}

// "number": a number or a string that reads as one, else 0.
float Number(const Var& table, const char* key)
{
    return table.GetVariable(key).GetFloat();
}

float NumberOr(const Var& table, const char* key, float def)
{
    return table.GetVariable(key).GetFloat(def);
}

int IntegerOr(const Var& table, const char* key, int def)
{
    return table.GetVariable(key).GetInt(def);
}

// The integer values of a table's pairs in traversal order.
void AppendIntValues(const Var& table, std::vector<int>& out, int offset)
{
    if (!table.IsTable())
        return;
    Var key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
        out.push_back(value.GetInt() + offset);
}

Orn::cMatrix4x4 FrameOf(const Orn::cVector3& position, const Orn::cVector3& rowA, int indexA,
                        const Orn::cVector3& rowB, int indexB)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, position);
    m.SetRow(indexA, rowA);
    m.SetRow(indexB, rowB);
    NormalMatrix_zy(m);
    return m;
}

// The points of the record sorted by z; among equal z the earlier point first.
std::vector<Orn::cVector3> SortedByZ(const std::vector<Orn::cVector3>& points)
{
    std::vector<Orn::cVector3> sorted(points);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Orn::cVector3& a, const Orn::cVector3& b) { return a.z < b.z; });
    return sorted;
}

} // namespace

bool MShipClass::NoCaseLess::operator()(const Orn::tString<char>& a, const Orn::tString<char>& b) const
{
    return Orn::StringCompareNoCase(a.GetText(), b.GetText()) < 0;
}

MShipClass::MShipClass()
    : MaxRotAngle(0.0f)
    , MaxRotAngleChangeRatio(0.0f)
    , MaxSpeed(0.0f)
    , MaxAccel(0.0f)
    , Retardation(0.0f)
    , CollisionMaxSpeedDamage(0.0f)
    , KamikazeDamage(0.0f)
    , KamikazeBlastDamage(0.0f)
    , KamikazeBlastRange(0.0f)
    , TurnRadius(0.0f)
    , HalfRotRampTime(0.0f)
    , CaptainCameraHeight(0.0f)
    , CameraDistanceFront(0.0f)
    , CameraDistanceSide(0.0f)
    , CameraDistanceVertical(0.0f)
    , CameraMinHeight(0.0f)
    , DamageToDeath(0.0f)
    , TimeToDeath(0.0f)
    , PumpTimeToEmpty(0.0f)
    , WaterForceMultiplier(0.0f)
    , AvoidZoneDepths{}
    , WallZoneDepth(0)
    , FireDamagePerFireTick(0.0f)
    , ShipCenter(0.0f, 0.0f, 0.0f)
    , WavePoints{}
    , BowWaveFrames{Orn::cMatrix4x4::Identity(), Orn::cMatrix4x4::Identity()}
    , SternWavePoints{}
    , DamageSmokeMax(0)
    , RotorSpdTurnDiff(0.0f)
    , RotorSpd(0.0f)
    , UnderwaterArmour(0.0f)
    , DamageThreshold(0.0f)
    , WaterLineRatio(0.0f)
    , Segments(0)
    , LSClassId(0)
    , LSPoints{}
    , LSReloadRate(0.0f)
    , LandingShipClass(nullptr)
    , LandingShipAmount(0)
    , LandingShipCoolDown(0)
    , HackShipRotationAdd(0.0f)
    , HackShipHeightAdd(0.0f)
    , MaxTorpedoStock(0)
    , CapturePower(0.0f)
    , BigLandingShip(false)
    , m_ModelRefused(false)
{
}

MShipClass::~MShipClass() = default;

bool MShipClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!MVehicleClass::ProcessParams(table))
        return false;
    const Var& t = table;
    MaxRotAngle = Number(t, "MaxRotAngle");
    MaxRotAngleChangeRatio = Number(t, "MaxRotAngleChangeRatio");
    MaxSpeed = Number(t, "MaxSpeed");
    MaxAccel = Number(t, "MaxAccel");
    Retardation = Number(t, "Retardation");
    CollisionMaxSpeedDamage = NumberOr(t, "CollisionMaxSpeedDamage", 0.0f);
    KamikazeDamage = NumberOr(t, "KamikazeDamage", 0.0f);
    KamikazeBlastDamage = NumberOr(t, "KamikazeBlastDamage", 0.0f);
    KamikazeBlastRange = NumberOr(t, "KamikazeBlastRange", 0.0f);
    RotorSpdTurnDiff = NumberOr(t, "RotorSpdTurnDiff", 0.0f);
    RotorSpd = NumberOr(t, "RotorSpd", 15.0f);
    DeathEfx = EffectKey(t, "DeathEfx", true);
    ExplosionEfx = EffectKey(t, "ExplosionEfx", true);
    UnderwaterArmour = NumberOr(t, "UnderwaterArmour", 0.0f);
    DamageThreshold = NumberOr(t, "DamageThreshold", 100.0f);

    // The camera keys default to one another when nil (any other kind reads as a number).
    auto orNil = [&t](const char* key, float def) {
        const Var v = t.GetVariable(key);
        return v.IsNil() ? def : v.GetFloat();
    };
    CaptainCameraHeight = orNil("CaptainCameraHeight", 10.0f);
    CameraDistanceFront = orNil("CameraDistanceFront", m_Length);
    CameraDistanceSide = orNil("CameraDistanceSide", CameraDistanceFront);
    CameraDistanceVertical = orNil("CameraDistanceVertical", CameraDistanceFront);
    CameraMinHeight = orNil("CameraMinHeight", CaptainCameraHeight);

    DamageToDeath = NumberOr(t, "DamageToDeath", -1.0f);
    TimeToDeath = NumberOr(t, "TimeToDeath", -1.0f);
    PumpTimeToEmpty = NumberOr(t, "PumpTimeToEmpty", -1.0f);
    WaterForceMultiplier = NumberOr(t, "WaterForceMultiplier", 1.0f);
    BowParticle = EffectKey(t, "BowParticle", true);
    BowWave = EffectKey(t, "BowWave", true);
    WaveStern = EffectKey(t, "WaveStern", true);
    RotorParticle = EffectKey(t, "RotorParticle", false);
    ReadCompositeKeys(t);
    return true;
}

void MShipClass::ReadCompositeKeys(const Orn::cLua::cVariable& t)
{
    const Var damageSmoke = t.GetVariable("DamageSmoke");
    DamageSmokeEfx.clear();
    if (damageSmoke.IsTable())
    {
        DamageSmokeMax = IntegerOr(damageSmoke, "MaxNumber", 0);
        const Var effects = damageSmoke.GetVariable("Effect");
        for (int i = 1; effects.IsTable(); ++i)
        {
            const Var id = effects.GetVariable(i);
            if (!id.IsInt())
                break;
            Orn::tRefPtr<TvEfxDef> def = TvEfxDef::GetEffectDef(id.GetInt(), true);
            if (def)
                DamageSmokeEfx.push_back(def);
            else
                DamageSmokeMax = 0;  // the type shows no damage smoke
        }
    }
    else
        DamageSmokeMax = 0;

    const Var hod = t.GetVariable("HoD");
    if (hod.IsTable())
        for (int i = 0; i < kHoDLevels; ++i)
        {
            const Var level = hod.GetVariable(i);
            if (!level.IsTable())
                continue;
            AppendIntValues(level.GetVariable("Flag"), HoD[i].Flag, 0);
            AppendIntValues(level.GetVariable("Smoke"), HoD[i].Smoke, 0);
            AppendIntValues(level.GetVariable("Idle"), HoD[i].Idle, 0);
        }

    const Var types = t.GetVariable("ExplosionTypes");
    if (types.IsTable())
        for (int i = 1; i <= kMaxExplosionTypes; ++i)
        {
            const Var v = types.GetVariable(i);
            if (v.IsInt())
                ExplosionTypes.push_back(v.GetInt());
        }

    const Var smoke = t.GetVariable("Smoke");
    Smoke = TvEfxDef::GetEffectDef(smoke.GetInt(0), true);
    EmitterEfx = TvEfxDef::GetEffectDef(kEmitterEfxId, true);
    DeadMeatFireEfx = TvEfxDef::GetEffectDef(kDeadMeatFireEfxId, true);

    const Var hull = t.GetVariable("Hull");
    if (hull.IsTable())
    {
        WaterLineRatio = Number(hull, "WaterLineRatio");
        const float segments = Number(hull, "Segments");
        // Capped before the stations are allocated; NaN reads as none.
        Segments = segments > 0.0f ? static_cast<int>(std::min(segments, static_cast<float>(kMaxSegments))) : 0;
        if (segments > static_cast<float>(kMaxSegments))
            Orn::cLua::Log("%s.Hull.Segments: %g above %d; capped", Path(), segments, kMaxSegments);
    }
    else
    {
        WaterLineRatio = 0.0f;
        Segments = 0;
    }

    ReadDeckKeys(t);
    const Var camos = t.GetVariable("Camos");
    if (camos.IsTable())
        ReadCamos(camos);

    const Var lsClass = t.GetVariable("LSClassId");
    if (!lsClass.IsNil())
    {
        LSClassId = lsClass.GetInt();
        const Var points = t.GetVariable("LSPoints");
        for (int i = 0; i < kLSPoints && points.IsTable(); ++i)
            LSPoints[i] = points.GetVariable(i + 1).GetVector3();
        LSReloadRate = 1.0f / Number(t, "LSReload");
    }

    LandingShipClass = nullptr;
    const int landingShip = IntegerOr(t, "LandingShip", 0);
    if (landingShip != 0)
    {
        MVehicleClass* type = MVehicleClass::Get(landingShip, true);
        if (type != nullptr && type->IsA(ET_LANDINGSHIP))
            LandingShipClass = type;
    }
    LandingShipAmount = IntegerOr(t, "LandingShipAmount", 0);
    LandingShipCoolDown = IntegerOr(t, "LandingShipCoolDown", 60);

    const ShipGlobals& globals = ShipGlobals::Instance();
    FireDamagePerFireTick = globals.FireDamagePerFireTick;
    const Var fire = t.GetVariable("Fire");
    if (fire.IsTable())
        FireDamagePerFireTick = NumberOr(fire, "FireDamagePerFireTick", FireDamagePerFireTick);

    const Var stock = t.GetVariable("MaxTorpedoStock");
    MaxTorpedoStock = stock.IsNil() ? 0 : stock.GetInt();

    const Var remove = t.GetVariable("DamagedGFXRemove");
    if (remove.IsTable())
    {
        AppendIntValues(remove.GetVariable("Slots"), RemoveSlots, 0);
        AppendIntValues(remove.GetVariable("Funnels"), RemoveFunnels, -1);
        AppendIntValues(remove.GetVariable("Flags"), RemoveFlags, -1);
    }

    const Var inner = t.GetVariable("InnerExplosionEfx");
    if (inner.IsTable())
    {
        Var key, value;
        for (inner.Begin(key, value); !inner.End(key); inner.Next(key, value))
        {
            InnerExplosionIds.push_back(value.GetInt());
            InnerExplosionEfx.push_back(TvEfxDef::GetEffectDef(value.GetInt(), true));
        }
    }
    const Var structural = t.GetVariable("StructuralDamageEfx");
    if (structural.IsTable())
    {
        Var key, value;
        for (structural.Begin(key, value); !structural.End(key); structural.Next(key, value))
            StructuralDamageEfx.push_back(TvEfxDef::GetEffectDef(value.GetInt(), true));
    }

    HackShipRotationAdd = NumberOr(t, "HackShipRotationAdd", globals.HackRotationAdd);
    HackShipHeightAdd = NumberOr(t, "HackShipHeightAdd", globals.HackHeightAdd);
    CapturePower = static_cast<float>(IntegerOr(t, "CapturePower", 10));
}

void MShipClass::ReadDeckKeys(const Orn::cLua::cVariable& t)
{
    const Var traffic = t.GetVariable("Traffic");
    if (traffic.IsTable())
        for (int j = 1;; ++j)
        {
            const Var entry = traffic.GetVariable(j);
            if (entry.IsNil())
                break;
            DeckTrafficDesc desc;
            desc.PathIndex = entry.IsTable() ? IntegerOr(entry, "pathID", 0) - 1 : -1;
            DeckTraffic.push_back(desc);
        }

    const Var idle = t.GetVariable("Idle");
    if (idle.IsTable())
        for (int i = 1;; ++i)
        {
            const Var entry = idle.GetVariable(i);
            if (entry.IsNil())
                break;
            DeckIdleDesc desc;
            if (entry.IsTable())
            {
                desc.PosIndex = IntegerOr(entry, "posID", 0) - 1;
                const Var templates = entry.GetVariable("templates");
                Var key, value;
                if (templates.IsTable())
                    for (templates.Begin(key, value); !templates.End(key); templates.Next(key, value))
                    {
                        int id = 0;
                        if (key.IsString() && s_ResolveDeckTemplate != nullptr
                            && s_ResolveDeckTemplate(key.GetString(), id))
                            desc.Templates[id] = value.GetFloat();
                    }
                const Var anims = entry.GetVariable("anims");
                if (anims.IsTable())
                    for (anims.Begin(key, value); !anims.End(key); anims.Next(key, value))
                        if (key.IsString())
                            desc.Anims[Orn::tString<char>(key.GetString())] = value.GetFloat();
            }
            DeckIdle.push_back(desc);
        }
}

void MShipClass::ReadCamos(const Orn::cLua::cVariable& camos)
{
    Var key, entry;
    for (camos.Begin(key, entry); !camos.End(key); camos.Next(key, entry))
    {
        const float number = key.GetFloat();
        // Numbers are 0 or more; larger ones than the cap would allocate without bound.
        if (!(number >= 0.0f) || number > static_cast<float>(kMaxCamos - 1))
        {
            Orn::cLua::Log("%s.Camos: camouflage number %g outside 0..%d; skipped", Path(), number, kMaxCamos - 1);
            continue;
        }
        const size_t k = static_cast<size_t>(number);
        if (Camos.size() < k + 1)
            Camos.resize(k + 1);
        Orn::tRefPtr<CamoProp> camo;
        camo.Attach(new CamoProp);
        const Var remaps = entry.GetVariable("TextureRemaps");
        for (int r = 1; remaps.IsTable(); ++r)
        {
            const Var remap = remaps.GetVariable(r);
            if (!remap.IsTable())
                break;
            camo->TextureRemaps.push_back({remap.GetVariable(1).GetString(""), remap.GetVariable(2).GetString("")});
        }
        const Var gun = entry.GetVariable("GunColor");
        if (!gun.IsNil())
        {
            camo->HasGunColor = true;
            camo->GunColor = gun.GetColRGBAf();
        }
        Camos[k] = camo;
    }
}

bool MShipClass::Check()
{
    if (!(MaxRotAngleChangeRatio > 0.0f) || !(MaxRotAngle > 0.0f))
        return false;
    TurnRadius = (1.0f / MaxRotAngle) * MaxSpeed;
    HalfRotRampTime = (MaxRotAngle / MaxRotAngleChangeRatio) * 0.5f;
    return MVehicleClass::Check();
}

bool MShipClass::IsA(EntityTypes type) const
{
    return type == ET_FRAGILE || type == ET_VEHICLE || type == ET_SHIP;
}

EntityTypes MShipClass::GetType() const
{
    return ET_SHIP;
}

bool MShipClass::CapableOfLanding() const
{
    return LandingShipClass != nullptr && LandingShipAmount != 0;
}

void MShipClass::PrepareGameObjectTemplate()
{
    MVehicleClass::PrepareGameObjectTemplate();
    PrepareFromTemplate(m_Template);
}

void MShipClass::BuildCollider()
{
    if (m_Template == nullptr)
        return;
    for (MConvexObject* convex : m_Template->GetConvexObjects())
        Colliders.push_back(convex);
}

void MShipClass::PrepareFromTemplate(MGameObjectTemplate* model)
{
    if (model == nullptr)
        return;
    MGameObjectTemplate* const saved = m_Template;
    m_Template = model;
    BuildCollider();
    m_Template = saved;

    const MAux* deck = model->FindAux("deckline", 0);
    const MAux* bottom = model->FindAux("bottomline", 0);
    const MAux* wave = model->FindAux("wave", 0);
    if (deck == nullptr || bottom == nullptr || deck->m_Points.empty() || bottom->m_Points.empty()
        || wave == nullptr || wave->m_Points.size() < 2)
    {
        Orn::cLua::Log("%s: model %s lacks \"deckline\", \"bottomline\" or a two-point \"wave\"; no ship of this type",
                       Path(), m_Mesh.GetText());
        m_ModelRefused = true;
        return;
    }
    GeneratePressurePoints(bottom->m_Points, deck->m_Points, WaterLineRatio);

    if (const MAux* debark = model->FindAux("debarkation", 0))
        DebarkationPoints = debark->m_Points;
    else
    {
        const float w = m_Width / 2.0f, h = m_Height / 2.0f, l = m_Length / 2.0f;
        DebarkationPoints = {{-w, -h, -l}, {w, -h, -l}, {-w, h, -l}, {w, h, -l}, {-w, -h, l},  {w, -h, l},
                             {-w, h, l},   {w, h, l},   {-w, -h, 0}, {w, -h, 0}, {-w, h, 0.0f}, {w, h, 0.0f}};
    }

    for (int i = 0; i < 2; ++i)
    {
        BowWaveFrames[i] = Orn::cMatrix4x4::Identity();
        const MAux* bow = model->FindAux("orrhullam", i + 1);
        if (bow == nullptr)
            continue;
        if (bow->m_Points.size() < 3)
        {
            Orn::cLua::Log("%s: \"orrhullam\" %d has fewer than three points; skipped", Path(), i + 1);
            continue;
        }
        const Orn::cVector3& p0 = bow->m_Points[0];
        const Orn::cVector3 up = bow->m_Points[2] - p0;
        BowWaveFrames[i] = FrameOf(p0, up, 1, up.Cross(bow->m_Points[1] - p0), 2);
    }

    WavePoints[0] = wave->m_Points[0];
    WavePoints[1] = wave->m_Points[1];
    const MAux* centre = model->FindAux("shipcenter", 0);
    ShipCenter = centre != nullptr && !centre->m_Points.empty() ? centre->m_Points[0] : Orn::cVector3(0, 0, 0);
    const MAux* stern = model->FindAux("wave_stern", 0);
    const bool hasStern = stern != nullptr && stern->m_Points.size() >= 2;
    SternWavePoints[0] = hasStern ? stern->m_Points[0] : Orn::cVector3(0, 0, 0);
    SternWavePoints[1] = hasStern ? stern->m_Points[1] : Orn::cVector3(0, 0, 0);

    for (int k = 1;; ++k)
    {
        const MAux* a = model->FindAux("kemeny", k);
        if (a == nullptr || a->m_Points.empty())
            break;
        FunnelPoints.push_back({a->m_Points[0], k});
    }
    for (int k = 1;; ++k)
    {
        const MAux* a = model->FindAux("farviz", k);
        if (a == nullptr || a->m_Points.empty())
            break;
        SternWaterPoints.push_back(a->m_Points[0]);
    }
    for (int k = 1;; ++k)
    {
        const MAux* a = model->FindAux("explosion", k);
        if (a == nullptr || a->m_Points.empty())
            break;
        ExplosionPoints.push_back(a->m_Points[0]);
    }

    for (int k = 1;; ++k)
    {
        const MAux* path = model->FindAux("path", k);
        if (path == nullptr || path->m_Points.size() < 2)
            break;
        DeckPathPoints.resize(static_cast<size_t>(k));
        DeckPathPoints.back() = path->m_Points;
    }
    if (DeckPathPoints.empty())
        DeckTraffic.clear();

    for (int k = 1;; ++k)
    {
        const MAux* idle = model->FindAux("idle", k);
        if (idle == nullptr || idle->m_Points.size() < 2)
            break;
        if (idle->m_Points.size() < 3)
        {
            // Two points pass the count but make no frame.
            Orn::cLua::Log("%s: \"idle\" %d has two points; skipped", Path(), k);
            continue;
        }
        const Orn::cVector3& p0 = idle->m_Points[0];
        const Orn::cVector3 forward = idle->m_Points[2] - p0;
        IdleFrames.push_back(FrameOf(p0, forward, 2, forward.Cross(idle->m_Points[1] - p0), 1));
    }
    const size_t count = std::min(IdleFrames.size(), DeckIdle.size());
    IdleFrames.resize(count);
    DeckIdle.resize(count);
}

void MShipClass::GeneratePressurePoints(const std::vector<Orn::cVector3>& bottom,
                                        const std::vector<Orn::cVector3>& deck, float waterLineRatio)
{
    if (Segments <= 0)
        return;
    const std::vector<Orn::cVector3> sortedBottom = SortedByZ(bottom);
    const std::vector<Orn::cVector3> sortedDeck = SortedByZ(deck);
    PressurePoints.reserve(PressurePoints.size() + 2 * static_cast<size_t>(Segments));
    for (int i = 0; i < Segments; ++i)
    {
        const float z = Segments > 1 ? static_cast<float>(i) * m_Length / static_cast<float>(Segments - 1) - m_Length / 2.0f
                                     : 0.0f;
        PressurePoint p;
        p.DeckY = AuxLineHeight(sortedDeck.begin(), sortedDeck.end(), z);
        p.BottomY = AuxLineHeight(sortedBottom.begin(), sortedBottom.end(), z);
        p.WaterlineY = (1.0f - waterLineRatio) * p.DeckY + waterLineRatio * p.BottomY;
        p.HullHeight = p.DeckY - p.BottomY;
        p.Draught = p.WaterlineY - p.BottomY;
        // A station with no draught carries nothing rather than an infinite force.
        p.ForcePerDepth = p.Draught > 0.0f ? 5.0f * m_Mass / (static_cast<float>(Segments) * p.Draught) : 0.0f;
        p.Position = Orn::cVector3(m_Width / 2.0f, p.DeckY, z);
        PressurePoints.push_back(p);
        p.Position.x = -m_Width / 2.0f;
        PressurePoints.push_back(p);
    }
}

float MShipClass::GetDraught() const
{
    float draught = 0.0f;
    for (const PressurePoint& p : PressurePoints)
        draught = std::max(draught, p.Draught);
    return draught;
}

float MShipClass::GetTurnRadiusMul(float f) const
{
    const ShipGlobals::TurnMultiplier* m = ShipGlobals::Instance().TurnMultipliers;
    const ShipGlobals::TurnMultiplier& lo = f <= m[1].m_Speed ? m[0] : m[1];
    const ShipGlobals::TurnMultiplier& hi = f <= m[1].m_Speed ? m[1] : m[2];
    if (lo.m_Speed == hi.m_Speed)
        return lo.m_Multiplier;
    const float t = (f - lo.m_Speed) / (hi.m_Speed - lo.m_Speed);
    const float v = lo.m_Multiplier + (hi.m_Multiplier - lo.m_Multiplier) * t;
    return std::clamp(v, std::min(lo.m_Multiplier, hi.m_Multiplier), std::max(lo.m_Multiplier, hi.m_Multiplier));
}

float MShipClass::CalcRelRotSpeed(float rudder, float speed, float factor) const
{
    // A type without a top speed does not turn (the fraction would be infinite).
    if (!(MaxSpeed > 0.0f))
        return 0.0f;
    const float s = speed * (1.0f / MaxSpeed);
    const float mul = GetTurnRadiusMul(std::fabs(s));
    if (mul == 0.0f)
        return 0.0f;
    return s * (MaxRotAngle / mul) * rudder * factor;
}

float MShipClass::GetTurnCircle() const
{
    if (IsA(ET_TORPEDOBOAT))
        return TurnRadius;
    return TurnRadius * ShipGlobals::Instance().TurnMultipliers[2].m_Multiplier;
}

bool MShipClass::IsSmall() const
{
    if (IsA(ET_TORPEDOBOAT))
        return true;
    if (IsA(ET_LANDINGSHIP))
        return !BigLandingShip;
    return false;
}

bool MShipClass::IsSmallAndFast() const
{
    return IsSmall() && MaxSpeed >= kSmallAndFastSpeed;
}

MAvoidZoneLayer* MShipClass::GetAvoidZone(int level) const
{
    // Dive levels are 0 to 3; anything else reads the nearest one.
    return AIMap::Instance().GetAvoidLayer(AvoidZoneDepths[std::clamp(level, 0, 3)]);
}

MAvoidZoneLayer* MShipClass::GetWallZone() const
{
    return AIMap::Instance().GetAvoidLayer(WallZoneDepth);
}

void MShipClass::SetAvoidDepths(const int (&pair)[2])
{
    WallZoneDepth = pair[0];
    for (int& depth : AvoidZoneDepths)
        depth = pair[1];
}

void MShipClass::RegisterKinds()
{
    MVehicleClass::RegisterKind("Destroyer", []() -> MVehicleClass* { return new MDestroyerClass; });
    MVehicleClass::RegisterKind("Cruiser", []() -> MVehicleClass* { return new MCruiserClass; });
    MVehicleClass::RegisterKind("BattleShip", []() -> MVehicleClass* { return new MBattleshipClass; });
    MVehicleClass::RegisterKind("TorpedoBoat", []() -> MVehicleClass* { return new MTorpedoBoatClass; });
    MVehicleClass::RegisterKind("Cargo", []() -> MVehicleClass* { return new MCargoClass; });
}
