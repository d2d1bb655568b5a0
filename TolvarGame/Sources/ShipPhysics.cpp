#include "ShipPhysics.h"

#include "GameHelpers.h"
#include "MShipMsgs.h"
#include "MLeakManager.h"
#include "MShipClass.h"
#include "ShipGlobals.h"
#include "TvOcean.h"
#include "mship.h"
#include "MConvex.h"
#include "MCruiser.h"
#include "Collision/CollisionSystem.h"
#include "Collision/ConvexMeshShape.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"

#include "3D/c3dNode.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
float Approach(float value, float target, float step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

Dyn::Vector HullVec(const Orn::cVector3& v)
{
    return {v.x, v.y, v.z};
}

Orn::cVector3 HullVec(const Dyn::Vector& v)
{
    return Orn::cVector3(v.x, v.y, v.z);
}

Dyn::Matrix HullMatrix(const Orn::cMatrix4x4& m)
{
    Dyn::Matrix d;
    d.FromMatrixStride4(&m.m[0][0]);
    return d;
}

Orn::cMatrix4x4 HullMatrix(const Dyn::Matrix& d)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    d.ToMatrixStride4(&m.m[0][0]);
    return m;
}

class ShipCollisionCallback final : public Dyn::CollisionCallback
{
public:
    ShipCollisionCallback() : Dyn::CollisionCallback(32761) {}
    void OnCollision(const Dyn::ContactInfo& info) override
    {
        if (info.otherShape == nullptr || info.ownShape == nullptr)
            return;
        // Only hull bodies carry this report, and their user data is their ship.
        ShipPhysics* own = HullOf(info.ownShape->GetBody());
        if (own != nullptr)
            own->OnContact(info, HullOf(info.otherShape->GetBody()));
    }

private:
    ShipPhysics* HullOf(const Dyn::Body* body) const
    {
        if (body->GetCollisionCallback() != this || body->GetUserData() == nullptr)
            return nullptr;
        return static_cast<MShip*>(body->GetUserData())->GetPhysics();
    }
};
ShipCollisionCallback g_ShipCollisionCallback;

// Hull masses from this up float as large hulls, turning about every axis.
constexpr float kLargeHullMass = 100.0f;
constexpr float kTickSeconds = 0.05f;
} // namespace

ShipPhysics::ShipPhysics(MShip* ship)
    : m_Ship(ship)
{
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    if (type == nullptr)
        return;
    // Small hulls float on the torpedo-boat record, submarines on their own.
    const int kind = type->m_Mass < 100.0f ? ShipGlobals::HULL_TBOAT
                     : ship->IsA(ET_SUBMARINE) ? ShipGlobals::HULL_SUBMARINE
                                               : ShipGlobals::HULL_SHIP;
    m_LebegtetoEro = ReserveBuoyancy(*type, kind);
}

float ShipPhysics::shippow(float x, float e)
{
    if (e == 1.0f)
        return x;
    if (e == 2.0f)
        return x * x;
    if (e == 0.5f)
        return std::sqrt(x);
    if (!(x > 0.0f))
        return 0.0f;
    return std::pow(x, e);
}

float ShipPhysics::ReserveBuoyancy(const MShipClass& type, int hullKind)
{
    const ShipGlobals::HullPhysics& h = ShipGlobals::Instance().Hull[hullKind];
    float sum = 0.0f;
    for (const PressurePoint& p : type.PressurePoints)
    {
        const float draught = p.WaterlineY - p.BottomY;
        // A point without draught has no design waterline to scale from.
        if (!(std::fabs(draught) > 0.0f))
            continue;
        const float ratio = (p.BottomY - p.DeckY) / draught;
        const float f = shippow(std::fabs(ratio), h.Kitevo) * std::fabs(draught) * p.ForcePerDepth * h.Gravitacio;
        if (std::isfinite(f))
            sum += 0.1f * f;
    }
    return sum - type.m_Mass * h.Gravitacio;
}

ShipPhysics::~ShipPhysics() = default;

int ShipPhysics::GetHullKind() const
{
    const MShipClass* type = m_Ship != nullptr ? m_Ship->GetShipClass() : nullptr;
    if (m_Ship != nullptr && m_Ship->IsA(ET_SUBMARINE))
        return ShipGlobals::HULL_SUBMARINE;
    return type != nullptr && type->m_Mass < kLargeHullMass ? ShipGlobals::HULL_TBOAT : ShipGlobals::HULL_SHIP;
}

bool ShipPhysics::CreateBody(Dyn::Scene* scene)
{
    const MShipClass* type = m_Ship != nullptr ? m_Ship->GetShipClass() : nullptr;
    if (scene == nullptr || m_Body != nullptr || type == nullptr || type->PressurePoints.empty() || !(type->m_Mass > 0.0f))
        return false;
    // The hull's shapes: the model's convex colliders, each at its centre.
    const float friction = ShipGlobals::Instance().Hull[GetHullKind()].Friction;
    const int32_t mask = kHullMask | ShoreBit(*type);
    std::vector<Dyn::ConvexMeshShapeDesc> shapes(type->Colliders.size());
    Dyn::BodyDesc desc;
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        MConvexObject* collider = type->Colliders[i];
        Dyn::ConvexMeshShapeDesc& shape = shapes[i];
        shape.friction = friction;
        shape.ownerGroup = kHullGroup;
        shape.collisionMask = mask;
        shape.resource = &collider->m_Mesh;
        shape.position.T = HullVec(collider->m_BoundingCenter);
        desc.shapes.push_back(&shape);
    }
    desc.collisionCallback = &g_ShipCollisionCallback;
    desc.yawOnly = type->m_Mass < kLargeHullMass;
    desc.mass = type->m_Mass;
    desc.position = HullMatrix(m_Ship->ValidateWorld());
    desc.angularDamping = 1.0f;
    desc.userData = m_Ship;
    m_Body = scene->CreateBody(&desc);
    if (m_Body == nullptr)
        return false;
    m_Scene = scene;
    // Inertia of the hull's box, scaled per axis by the kind's torque multipliers.
    const ShipGlobals::HullPhysics& h = ShipGlobals::Instance().Hull[GetHullKind()];
    const float dx = type->m_Width;
    const float dy = type->m_Height;
    const float dz = type->m_Length;
    const float m = type->m_Mass / 12.0f;
    m_Body->SetInertia({m * (dy * dy + dz * dz) * h.NyomatekSzorzo[0], m * (dx * dx + dz * dz) * h.NyomatekSzorzo[1],
                        m * (dx * dx + dy * dy) * h.NyomatekSzorzo[2]});
    m_Body->SetVelocity(HullVec(m_Matrix.GetRow(2) * m_Speed));
    return true;
}

void ShipPhysics::CalcForces(float dt)
{
    if (m_Body == nullptr || !(dt > 0.0f))
        return;
    if (m_PhysicsDisabled)
    {
        m_Body->SetVelocity({0.0f, 0.0f, 0.0f});
        m_Body->SetAngularVelocity({0.0f, 0.0f, 0.0f});
        m_Body->SetNoGravity();
        return;
    }
    const MShipClass& type = *m_Ship->GetShipClass();
    const int kind = GetHullKind();
    const ShipGlobals::HullPhysics& h = ShipGlobals::Instance().Hull[kind];
    const float exponent = kind == ShipGlobals::HULL_TBOAT ? 2.0f : h.Kitevo;
    MLeakManager* leaks = m_Ship->GetLeakManager();
    const float water = leaks != nullptr ? leaks->GetSumForces() : 0.0f;
    const float meff = std::max(1.0f, water + type.m_Mass);
    const Dyn::Vector v = m_Body->GetVelocity();
    const Dyn::Vector w = m_Body->GetAngularVelocity();
    const Dyn::Matrix& pose = m_Body->GetPosition();
    const Dyn::Vector ex = pose.X;
    const Dyn::Vector ey = pose.Y;
    const Dyn::Vector ez = pose.Z;
    const size_t count = type.PressurePoints.size();
    const float n = static_cast<float>(count);
    const bool submarine = m_Ship->IsA(ET_SUBMARINE);
    const TvOcean* ocean = TvOcean::GetCurrent();
    Dyn::Vector force{0.0f, 0.0f, 0.0f};
    Dyn::Vector torque{0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < count; ++i)
    {
        const PressurePoint& p = type.PressurePoints[i];
        const Dyn::Vector r = ex * p.Position.x + ez * p.Position.z;
        const Dyn::Vector at = pose.T + r + ey * p.Position.y;
        const float hullDepth = p.DeckY - p.BottomY;
        const float draught = p.WaterlineY - p.BottomY;
        // A point without hull depth neither floats nor drags.
        if (!(hullDepth > 0.0f))
            continue;
        const float surface = ocean != nullptr ? ocean->WaveHeight(at.x, at.z) : 0.0f;
        const float above = at.y - surface;
        const float d = hullDepth - std::min(std::max(above, 0.0f), hullDepth);
        const float wetted = submarine || !(draught > 0.0f) ? d : d * (0.5f + 0.5f * d / draught);
        const float lift = p.ForcePerDepth * wetted;
        const Dyn::Vector u = v + w.Cross(r);
        const float s2 = u.LengthSq();
        Dyn::Vector dv{0.0f, 0.0f, 0.0f};
        if (d > 0.0f && s2 != 0.0f)
        {
            const float s = std::sqrt(s2);
            const float S = type.m_Mass * 10.0f * shippow(d / hullDepth, exponent) / n;
            const Dyn::Vector e = u * (1.0f / (s2 <= 1e-10f ? 1e-5f : s));
            const float ux = e.Dot(ex);
            const float uy = e.Dot(ey);
            const float uz = e.Dot(ez);
            const float lv = uy >= 0.0f ? h.LFel : h.L;
            const float nv = uy >= 0.0f ? h.NFel : h.N;
            dv = (ex * (S * ux * (h.LOldalra * s + h.NOldalra * s2)) + ez * (S * h.LElore * s * uz)
                  + ey * (S * uy * (lv * s + nv * s2)))
                 * (-dt / meff);
        }
        // One point takes at most its share of the velocity along each axis.
        float along[3] = {dv.Dot(ex), dv.Dot(ez), dv.Dot(ey)};
        const Dyn::Vector axes[3] = {ex, ez, ey};
        for (int a = 0; a < 3; ++a)
        {
            const float ua = u.Dot(axes[a]);
            if (ua != 0.0f && along[a] / ua < -1.0f / n)
                along[a] = -ua / n;
        }
        Dyn::Vector f = (ex * along[0] + ez * along[1] + ey * along[2]) * (meff / dt);
        f.y += lift;
        if (!m_Ship->mKilled && i + 1 == count && kind == ShipGlobals::HULL_TBOAT && v.Dot(ez) > 0.0f)
        {
            // The bow of a fast small boat lifts.
            const float q = type.m_Width * type.m_Length * (d / hullDepth) * v.Dot(ez);
            torque -= ey.Cross(ez) * (q * type.m_Length * 0.5f);
        }
        force += f;
        torque += r.Cross(f);
    }
    if (leaks != nullptr)
    {
        leaks->Update(dt);
        leaks->SumTorque(m_LeakTorque);
    }
    m_LeakForce = Orn::cVector3(0.0f, -water * 10.0f, 0.0f);
    force += HullVec(m_LeakForce);
    torque += HullVec(m_LeakTorque);
    m_Body->AddForce(force);
    m_Body->AddTorque(torque);
}

float ShipPhysics::GetSpd() const
{
    if (m_Body != nullptr)
        return m_Body->GetVelocity().Dot(m_Body->GetPosition().Z);
    return m_Speed;
}

void ShipPhysics::SetSpd(float speed)
{
    if (!std::isfinite(speed))
        return;
    m_Speed = speed;
    if (m_Body == nullptr)
        return;
    const Dyn::Vector ez = m_Body->GetPosition().Z;
    const Dyn::Vector v = m_Body->GetVelocity();
    m_Body->SetVelocity(v + ez * (speed - v.Dot(ez)));
}

void ShipPhysics::Accelerate(float targetSpeed, float dt)
{
    if (!std::isfinite(targetSpeed) || !(dt > 0.0f))
        return;
    if (m_Body != nullptr)
    {
        const Dyn::Vector v = m_Body->GetVelocity();
        const Dyn::Vector ez = m_Body->GetPosition().Z;
        float hx = ez.x;
        float hz = ez.z;
        const float len = std::sqrt(hx * hx + hz * hz);
        hx = len > 1e-5f ? hx / len : 0.0f;
        hz = len > 1e-5f ? hz / len : 1.0f;
        const float m = hx * v.x + hz * v.z;
        const float lateralX = v.x - m * hx;
        const float lateralZ = v.z - m * hz;
        const float o = targetSpeed * (1.0f - std::fabs(ez.y));
        float rate;
        if (m > o)
            rate = std::fabs(m) < 3.0f ? 2.0f * m_Link.maxAccel
                   : m > 0.0f && m_Link.retardation != nullptr ? m_Link.retardation(m_Ship)
                                                               : m_Link.maxAccel;
        else
            rate = m >= 0.0f || m_Link.retardation == nullptr ? m_Link.maxAccel : m_Link.retardation(m_Ship);
        const float step = rate * dt;
        const float speed = step > std::fabs(m - o) ? o : m >= o ? m - step : m + step;
        m_Body->SetVelocity({speed * hx + lateralX, v.y, speed * hz + lateralZ});
        return;
    }
    const float target = (1.0f - std::fabs(m_Matrix.m[2][1])) * targetSpeed;
    float rate = m_Link.maxAccel;
    if (target < m_Speed && m_Speed > 0.0f)
    {
        // Braking ahead: the retardation from above 3 m/s, twice the acceleration below.
        if (m_Speed > 3.0f && m_Link.retardation != nullptr)
            rate = m_Link.retardation(m_Ship);
        else
            rate = 2.0f * m_Link.maxAccel;
    }
    m_Speed = Approach(m_Speed, target, rate * dt);
}

void ShipPhysics::AngularAccelerate(float rudder, float dt)
{
    if (!std::isfinite(rudder) || !(dt > 0.0f))
        return;
    m_Rudder = Approach(m_Rudder, rudder, 0.5f * dt);
    const float target = m_Link.turnRate != nullptr ? m_Link.turnRate(m_Ship, m_Rudder) : 0.0f;
    if (m_Body == nullptr)
    {
        m_YawRate = Approach(m_YawRate, target, 2.0f * dt);
        return;
    }
    const Dyn::Matrix& pose = m_Body->GetPosition();
    const Dyn::Vector w = m_Body->GetAngularVelocity();
    float pitch = w.Dot(pose.X);
    float yaw = w.Dot(pose.Y);
    const float roll = w.Dot(pose.Z);
    if (m_Ship != nullptr && m_Ship->IsA(ET_TORPEDOBOAT))
    {
        // A torpedo boat's bow is held within 15 degrees of level.
        constexpr float kMaxPitch = 0.2617994f;
        const float theta = std::asin(std::min(1.0f, std::max(-1.0f, pose.Z.y)));
        if (std::fabs(theta) > kMaxPitch)
            pitch += ((theta > 0.0f ? kMaxPitch : -kMaxPitch) - theta) * dt * -10.0f;
    }
    yaw = Approach(yaw, target, 2.0f * dt);
    m_YawRate = yaw;
    m_Body->SetAngularVelocity(pose.X * pitch + pose.Y * yaw + pose.Z * roll);
}

void ShipPhysics::Move(float) {}

void ShipPhysics::MoveForcedSync(bool first)
{
    if (m_Body == nullptr || !m_SyncActive)
        return;
    ForcedSync& t = m_ForcedSync;
    Dyn::Vector v = m_Body->GetVelocity();
    const Dyn::Vector at = m_Body->GetTranslation();
    const Dyn::Vector ez = m_Body->GetPosition().Z;
    const float heading = std::atan2(ez.x, ez.z);
    const Dyn::Vector w = m_Body->GetAngularVelocity();
    if (first)
    {
        v.x -= t.a;
        v.z -= t.b;
    }
    else
    {
        t.px += t.vx * kTickSeconds;
        t.pz += t.vz * kTickSeconds;
        t.heading = AngleAdd(t.heading, t.yawRate * kTickSeconds);
    }
    // Pull 80 % of the way to where the target is one second on.
    t.a = 0.8f * ((t.px + t.vx) - (at.x + v.x));
    t.b = 0.8f * ((t.pz + t.vz) - (at.z + v.z));
    const Dyn::Vector now = m_Body->GetVelocity();
    m_Body->SetVelocity({now.x + t.a, now.y, now.z + t.b});
    const float gap = 0.5f * AngleSub(AngleAdd(t.heading, t.yawRate), AngleAdd(heading, w.y));
    m_Body->SetAngularVelocity({w.x, AngleAdd(w.y, gap), w.z});
}

void ShipPhysics::Extrapolate(float dt)
{
    if (m_Body != nullptr)
    {
        if (m_PhysicsDisabled)
        {
            m_Matrix = m_Ship->ValidateWorld();
            return;
        }
        const float t = std::min(std::max(dt / kTickSeconds, 0.0f), 1.0f);
        m_Matrix = HullMatrix(m_Body->GetExtrapolatedPosition(t));
        return;
    }
    if (!(dt > 0.0f) || m_PhysicsDisabled)
        return;
    // Turned as the rigid hull turns its body: a positive yaw rate about the up axis swings the
    // bow towards +x.
    const Orn::cVector3 forward = m_Matrix.GetRow(2);
    const Orn::cVector3 side = m_Matrix.GetRow(0);
    Orn::cVector3 position = m_Matrix.GetTranslation() + forward * (m_Speed * dt) + side * (m_SideSpeed * dt);
    Orn::cMatrix4x4 turned = m_Matrix * Orn::RotY(m_YawRate * dt);
    turned.SetRow(3, position);
    m_Matrix = turned;
}

void ShipPhysics::SetPosition(const Orn::cMatrix4x4& world)
{
    m_Matrix = world;
    if (m_Body != nullptr)
        m_Body->SetPosition(HullMatrix(world));
}

void ShipPhysics::Release()
{
    m_Released = true;
    if (m_Body != nullptr && m_Scene != nullptr)
        m_Scene->ReleaseBody(m_Body);
    m_Body = nullptr;
    m_Scene = nullptr;
}

namespace
{
// Hidden model nodes are also moved far away, so that nothing finds them by position.
constexpr float kHiddenOffset = 100000.0f;

void HideHullNode(Orn::c3dNode* node)
{
    node->SetVisibility(0.0f, false);
    const Orn::cVector3 p = node->GetLocalPosition();
    node->SetLocalPosition(Orn::cVector3(p.x + kHiddenOffset, p.y + kHiddenOffset, p.z + kHiddenOffset));
}

void ShowHullNode(Orn::c3dNode* node)
{
    node->SetVisibility(1.0f, false);
    const Orn::cVector3 p = node->GetLocalPosition();
    node->SetLocalPosition(Orn::cVector3(p.x - kHiddenOffset, p.y - kHiddenOffset, p.z - kHiddenOffset));
}

bool NameHas(const Orn::c3dNode* node, const char* text)
{
    return std::strstr(node->GetName().GetText() != nullptr ? node->GetName().GetText() : "", text) != nullptr;
}
} // namespace

void ShipPhysics::InitPartGroups(Orn::c3dNode* root, float hitPoints)
{
    m_PartDebris.clear();
    m_PartIntact.clear();
    m_PartWreck.clear();
    m_RopeNodes.clear();
    for (int i = 0; i < kParts; ++i)
    {
        m_PartHitPoints[i] = 0.0f;
        m_PartGroupIndex[i] = -1;
        m_PartBlown[i] = false;
    }
    if (root == nullptr)
        return;
    root->GetChildNodes(m_RopeNodes, Orn::tString<char>("rope"));
    int groups = 0;
    for (int j = 0; j < kParts; ++j)
    {
        char name[16];
        std::snprintf(name, sizeof name, "fizika_%02d", j);
        std::vector<Orn::c3dNode*> nodes;
        root->GetChildNodes(nodes, Orn::tString<char>(name));
        if (nodes.empty())
            continue;
        m_PartGroupIndex[j] = static_cast<int8_t>(groups++);
        // Every part holds the class's hit points shared among the groups found so far.
        for (float& hp : m_PartHitPoints)
            hp = hitPoints / static_cast<float>(groups);
        std::vector<Orn::c3dNode*> debris, intact, wreck;
        for (Orn::c3dNode* node : nodes)
        {
            if (NameHas(node, "ep_fizika"))
                intact.push_back(node);
            else if (NameHas(node, "roncs_fizika"))
            {
                wreck.push_back(node);
                HideHullNode(node);
            }
            else
            {
                debris.push_back(node);
                node->SetVisibility(0.0f, false);
            }
        }
        m_PartDebris.push_back(std::move(debris));
        m_PartIntact.push_back(std::move(intact));
        m_PartWreck.push_back(std::move(wreck));
    }
}

void ShipPhysics::ExplodePart(int part, const Orn::cVector3&, float damage)
{
    if (part < 0 || part >= kParts || m_PartGroupIndex[part] < 0 || !std::isfinite(damage))
        return;
    if (!(m_PartHitPoints[part] > kPartBlown))
        return;
    m_PartHitPoints[part] -= damage;
    if (m_PartHitPoints[part] > 0.0f)
        return;
    m_PartHitPoints[part] = kPartBlown;
    if (m_Ship != nullptr)
        m_Ship->DoCmd(MShip::MExplodeOnePartMsg(static_cast<unsigned int>(part)), 7);
}

void ShipPhysics::ExplodeOnePart(unsigned int part, const Orn::cVector3&)
{
    // A repeated message must not move the wreck geometry a second time.
    if (part >= static_cast<unsigned int>(kParts) || m_PartBlown[part])
        return;
    m_PartBlown[part] = true;
    m_PartHitPoints[part] = kPartBlown;
    const int g = m_PartGroupIndex[part];
    if (g < 0)
        return;
    for (Orn::c3dNode* node : m_PartWreck[static_cast<size_t>(g)])
        ShowHullNode(node);
    for (Orn::c3dNode* node : m_PartIntact[static_cast<size_t>(g)])
        HideHullNode(node);
}

void ShipPhysics::ExplodeToParts()
{
    m_ExplodedToParts = true;
    for (int i = 0; i < kParts; ++i)
        if (m_PartHitPoints[i] > 0.0f)
        {
            m_PartHitPoints[i] = kPartBlown;
            ExplodeOnePart(static_cast<unsigned int>(i), Orn::cVector3(0.0f, 0.0f, 0.0f));
        }
}

namespace
{
// A fire-and-forget effect on the surface above a point: the effect system drops it when over.
void SurfaceEffect(const Orn::tRefPtr<TvEfxDef>& def, const Orn::cVector3& under)
{
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    at.SetRow(3, Orn::cVector3(under.x, 0.0f, under.z));
    Orn::tRefPtr<TvEfx> efx = TvEfx::Get(def, static_cast<Orn::cScene*>(nullptr), at, false, nullptr);
    if (efx)
        efx->m_ReleaseWhenEnded = 1;
}
} // namespace

void ShipPhysics::GenerateOilEffect()
{
    const MShipClass* type = m_Ship != nullptr ? m_Ship->GetShipClass() : nullptr;
    if (type == nullptr)
        return;
    const float w = type->m_Width;
    const float l = type->m_Length;
    const float h = type->PressurePoints.empty() ? 0.0f : type->PressurePoints[0].DeckY;
    // Cells of about ten units over one and a half times the hull; each burns one call in 3000
    // where the deck above it is under water.
    const int ni = static_cast<int>(w * 0.10000001f + 1.0f);
    const int nj = static_cast<int>(l * 0.10000001f + 1.0f);
    const float cw = (1.0f / static_cast<float>(ni)) * 1.5f * w;
    const float cl = (1.0f / static_cast<float>(nj)) * 1.5f * l;
    const Orn::cMatrix4x4& world = m_Ship->ValidateWorld();
    const Orn::tRefPtr<TvEfxDef>& oil = ShipGlobals::Instance().BurningOilEffect;
    for (int i = 0; i < ni; ++i)
    {
        for (int j = 0; j < nj; ++j)
        {
            if (Orn::ThreadRandom::GetInteger(1) % 3000u != 0u)
                continue;
            const float x0 = -0.75f * w + static_cast<float>(i) * cw;
            const float x = Orn::ThreadRandom::GetInRange(1, x0, x0 + cw);
            const float z0 = static_cast<float>(static_cast<double>(j) * cl + static_cast<double>(1.5f * l) * -0.5);
            const float z = Orn::ThreadRandom::GetInRange(1, z0, z0 + cl);
            const Orn::cVector3 p = world.TransformPoint(Orn::cVector3(x, h, z));
            if (p.y < 0.0f)
                SurfaceEffect(oil, p);
        }
    }
}

void ShipPhysics::GenerateBubbleEffect()
{
    if (Orn::ThreadRandom::GetInteger(1) % 5u != 0u || m_Body == nullptr)
        return;
    Dyn::Vector lo;
    Dyn::Vector hi;
    m_Body->GetBounding(lo, hi);
    const float x = Orn::ThreadRandom::GetInRange(1, lo.x, hi.x);
    const float z = Orn::ThreadRandom::GetInRange(1, lo.z, hi.z);
    const Dyn::Vector p = m_Body->GetPosition().TransformPoint({x, 0.0f, z});
    if (p.y < 0.0f)
        SurfaceEffect(ShipGlobals::Instance().SinkEffect, HullVec(p));
}

void ShipPhysics::ClearShapes()
{
    if (m_Body == nullptr)
        return;
    for (Dyn::Shape* shape = m_Body->GetShape(); shape != nullptr; shape = shape->next)
    {
        shape->SetCollisionMask(0);
        shape->SetOwnerGroup(0);
    }
}

void ShipPhysics::ClearAvoidZoneCollider()
{
    if (m_Body == nullptr)
        return;
    for (Dyn::Shape* shape = m_Body->GetShape(); shape != nullptr; shape = shape->next)
        shape->SetCollisionMask(kHullMask);
}

void ShipPhysics::EnableIslandCollision(bool on)
{
    m_IslandCollision = on;
    const MShipClass* type = m_Ship != nullptr ? m_Ship->GetShipClass() : nullptr;
    if (m_Body == nullptr || type == nullptr)
        return;
    const int32_t bit = ShoreBit(*type);
    for (Dyn::Shape* shape = m_Body->GetShape(); shape != nullptr; shape = shape->next)
    {
        if (on)
            shape->SetCollisionMaskFlag(bit);
        else
            shape->ClearCollisionMaskFlag(bit);
    }
}

int32_t ShipPhysics::ShoreBit(const MShipClass& type)
{
    switch (type.GetType())
    {
    case ET_DESTROYER:
        return 64;
    case ET_SUBMARINE:
        return 8192;
    case ET_MOTHERSHIP:
        return 32;
    case ET_CRUISER:
    {
        const auto* cruiser = dynamic_cast<const MCruiserClass*>(&type);
        return cruiser != nullptr && cruiser->HeavyCruiser ? 4096 : 2048;
    }
    case ET_CARGO:
        return 1024;
    case ET_LANDINGSHIP:
        return type.BigLandingShip ? 512 : 256;
    case ET_BATTLESHIP:
        return 16;
    case ET_TORPEDOBOAT:
        return 128;
    default:
        return 0;
    }
}

namespace
{

// A unit launched from a dummy object is spared collision damage for its first seconds.
constexpr float kLaunchGraceSeconds = 3.0f;

bool LaunchedRecently(const MShip* ship)
{
    return ship != nullptr && ship->m_DummyObjectId >= 0 && ship->GetAliveTime() < kLaunchGraceSeconds;
}

Dyn::Vector PointVelocity(const Dyn::Body* body, const Dyn::Vector& point)
{
    const Dyn::Vector r = point - body->GetTranslation();
    const Dyn::Vector w = body->GetAngularVelocity();
    const Dyn::Vector v = body->GetVelocity();
    return {v.x + w.y * r.z - w.z * r.y, v.y + w.z * r.x - w.x * r.z, v.z + w.x * r.y - w.y * r.x};
}
} // namespace

void ShipPhysics::OnContact(const Dyn::ContactInfo& info, ShipPhysics* other)
{
    if (m_Ship == nullptr || info.pointCount <= 0)
        return;
    MShip* otherShip = other != nullptr ? other->m_Ship : nullptr;
    if (info.otherShape->GetOwnerGroup() == kLandGroup)
    {
        if (m_Link.landContact != nullptr)
            m_Link.landContact(m_Ship);
        return;
    }
    const MShipClass* type = m_Ship->GetShipClass();
    const bool kamikaze = type != nullptr && (type->KamikazeDamage > 0.0f || type->KamikazeBlastDamage > 0.0f);
    if (otherShip == nullptr && !kamikaze)
        return;
    if (LaunchedRecently(m_Ship) || LaunchedRecently(otherShip))
        return;
    const Dyn::Vector point = info.points[0];
    const Dyn::Body* own = info.ownShape->GetBody();
    const Dyn::Body* them = info.otherShape->GetBody();
    const Dyn::Vector vOwn = PointVelocity(own, point);
    const Dyn::Vector vOther = them->IsStatic() ? Dyn::Vector{0.0f, 0.0f, 0.0f} : PointVelocity(them, point);
    const Dyn::Vector n = info.normal;
    const float k = (vOwn.x - vOther.x) * n.x + (vOwn.y - vOther.y) * n.y + (vOwn.z - vOther.z) * n.z;
    // Only the horizontal part of the closing speed hurts.
    const float sq = (k * n.x) * (k * n.x) + (k * n.z) * (k * n.z);
    const float speed = sq > 1e-10f ? std::sqrt(sq) : 0.0f;
    const auto length = [](const Dyn::Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
    // Of two ships the faster one reports; both when equally fast.
    if (length(vOther) > length(vOwn))
        return;
    if (m_Link.collisionDamage != nullptr)
        m_Link.collisionDamage(m_Ship, HullVec(point), speed, otherShip);
}

void ShipPhysics::CreateWreckModels(float, EntityTypes, const Orn::cMatrix4x4&, Orn::cVector3) {}

Orn::cVector3 ShipPhysics::GetAngularVelocity() const
{
    if (m_Body != nullptr)
        return HullVec(m_Body->GetAngularVelocity());
    return Orn::cVector3(0.0f, m_YawRate, 0.0f);
}

Orn::cVector3 ShipPhysics::GetVelocity() const
{
    if (m_Body != nullptr)
        return HullVec(m_Body->GetVelocity());
    return m_Matrix.GetRow(2) * m_Speed + m_Matrix.GetRow(0) * m_SideSpeed;
}

void ShipPhysics::SetForcedSyncParams(float vx, float vz, float px, float pz, float heading, float yawRate, float a,
                                      float b, bool valid)
{
    m_ForcedSync = ForcedSync{vx, vz, px, pz, heading, yawRate, a, b, valid};
    if (m_Body == nullptr || !valid)
        return;
    m_SyncActive = true;
    MoveForcedSync(true);
}

void ShipPhysics::AddTorque(const Orn::cVector3& torque)
{
    m_TorqueSum = m_TorqueSum + torque;
    if (m_Body != nullptr)
        m_Body->AddTorque(HullVec(torque));
}

Orn::cVector3 TorpedoBoatPhysics::BankTorque() const
{
    if (m_Body == nullptr || m_Ship == nullptr || m_Ship->mKilled)
        return Orn::cVector3(0.0f, 0.0f, 0.0f);
    const MShipClass& type = *m_Ship->GetShipClass();
    const float maxSpeed = m_Link.maxSpeed * m_Ship->SpeedPowerupMultiplier();
    const float along = m_Body->GetVelocity().Dot(m_Body->GetPosition().Z);
    const float ratio = maxSpeed > 0.0f ? std::fabs(along / maxSpeed) : 0.0f;
    const Orn::cMatrix4x4& world = m_Ship->ValidateWorld();
    const float heel = std::fabs(world.GetRow(0).y);
    const float q = ratio * (1.0f - heel) * m_Rudder * ShipGlobals::Instance().TBoatNyomatekSzorzo;
    return world.GetRow(2) * (type.m_Mass * type.m_Mass * q * 1e-4f);
}

void TorpedoBoatPhysics::CalcForces(float dt)
{
    if (m_Body != nullptr && !m_PhysicsDisabled)
        m_Body->AddTorque(HullVec(BankTorque()));
    ShipPhysics::CalcForces(dt);
}

void LandingShipPhysics::CalcForces(float dt)
{
    if (m_Body != nullptr && m_Ship != nullptr && m_Landed != nullptr && m_Landed(*m_Ship))
    {
        m_Body->SetVelocity({0.0f, 0.0f, 0.0f});
        m_Body->SetAngularVelocity({0.0f, 0.0f, 0.0f});
        m_Ship->SetThrustControl(0.0f);
        return;
    }
    ShipPhysics::CalcForces(dt);
}

void SubmarinePhysics::CalcForces(float dt)
{
    if (m_Body == nullptr || m_State == nullptr || m_Ship == nullptr || m_PhysicsDisabled || !(dt > 0.0f))
    {
        ShipPhysics::CalcForces(dt);
        return;
    }
    SubmarineDepthState& s = *m_State;
    const Dyn::Vector vs = m_Body->GetVelocity();
    const Dyn::Vector ws = m_Body->GetAngularVelocity();
    const Dyn::Matrix pose = m_Body->GetPosition();
    ShipPhysics::CalcForces(dt);

    MShip::ControlRecord& record = m_Ship->GetControlManager().Records[m_Ship->GetControlManager().ReadIndex];
    record.ThrustMax = 2.0f;
    record.ThrustMin = -1.0f;

    const MShipClass& type = *m_Ship->GetShipClass();
    const bool kamikaze = type.KamikazeDamage > 0.0f || type.KamikazeBlastDamage > 0.0f;
    int level = std::min(std::max(s.targetLevel, 0), 3);
    if ((s.outOfAir || s.catapultLaunching) && !kamikaze)
        level = 0;
    if (m_Ship->mKilled)
        level = 3;
    if (s.surfaced && level != 0)
        s.surfaced = false;
    float target = ShipGlobals::s_DepthLevelHeights[level];
    float factor = 1.0f;
    if (s.aiControlled && target < s.floorLimit)
    {
        // Kept off the sea floor; where the floor is above the surface, it surfaces.
        factor = 1.5f;
        target = s.floorLimit > 0.0f ? 0.0f : s.floorLimit;
    }
    const float e = target - m_Ship->ValidateWorld().GetTranslation().y;
    const float vy = vs.y;
    float f = 0.0f;
    if (!(level == 0 && e > 1.0f))
    {
        s.surfaced = level == 0;
        const float g = e >= 0.0f ? std::max(vy, 0.05f) : std::min(vy, -0.05f);
        const float t = factor * e / g;
        float h = 0.0f;
        if (s.upDownStopTime != 0.5f)
        {
            h = (t - 0.5f) / (s.upDownStopTime - 0.5f);
            h = h < 0.0f || !std::isfinite(h) ? 0.0f : std::min(h, 1.0f);
        }
        f = e >= 0.0f ? vy - h * s.upSpeed : vy + h * s.downSpeed;
    }
    if (factor > 1.0f)
    {
        auto limit = [](float clearance) { return std::min(std::max(1.0f - (clearance - 0.5f) * 0.4f, 0.0f), 1.0f); };
        record.ThrustMax = limit(s.floorClearanceAhead);
        record.ThrustMin = -limit(s.floorClearanceAstern);
    }
    if (s.startUpRequest)
    {
        f = -vy;
        s.sinkRate = -vy;
        s.startUpValue = 0.0f;
        s.startUpRequest = false;
    }
    // Bow down while diving ahead, up while rising ahead.
    const float sign = std::fabs(e) < 2.0f ? 0.0f : (e > 0.0f ? 1.0f : -1.0f);
    const float maxSpeed = m_Link.maxSpeed * m_Ship->SpeedPowerupMultiplier();
    const float along = m_Body->GetVelocity().Dot(pose.Z);
    const float trim = maxSpeed > 0.0f ? along / maxSpeed * sign * -0.15f : 0.0f;
    m_DepthCorrection = Approach(m_DepthCorrection, trim, 0.5f * dt);
    const Dyn::Vector w = ws + pose.X * (2.0f * dt * (pose.Z.y + m_DepthCorrection)) - pose.Z * (2.0f * dt * pose.X.y);
    const float l = std::max(f, 0.0f);
    if (s.sinkRate < l)
        s.sinkRate = std::min(s.sinkRate + dt * s.upDownAccel, l);
    else
        s.sinkRate = std::max(s.sinkRate - factor * dt * s.upDownAccel, l);
    m_Body->SetVelocity({vs.x, vs.y - s.sinkRate, vs.z});
    m_Body->SetAngularVelocity(w);
}
