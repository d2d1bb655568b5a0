#include "ShipParts.h"

#include "EntityHit.h"
#include "GGame.h"
#include "MConvex.h"
#include "MShipClass.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "Tv3DMath.h"
#include "TvEfx.h"
#include "mship.h"

#include "3D/c3dNode.h"
#include "Collision/ConvexMeshShape.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
Dyn::Vector PieceVec(const Orn::cVector3& v)
{
    return {v.x, v.y, v.z};
}

Orn::cVector3 PieceVec(const Dyn::Vector& v)
{
    return Orn::cVector3(v.x, v.y, v.z);
}

Orn::cMatrix4x4 PieceMatrix(const Dyn::Matrix& d)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    d.ToMatrixStride4(&m.m[0][0]);
    return m;
}

// A direction's length, taken as 0.00001 for a vector too short to divide by.
float PieceLength(const Orn::cVector3& v)
{
    const float sq = v.Dot(v);
    return sq > 1e-10f ? std::sqrt(sq) : 0.00001f;
}

// A fire-and-forget effect on the surface above a point.
void PieceSurfaceEffect(const Orn::tRefPtr<TvEfxDef>& def, const Dyn::Vector& under)
{
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    at.SetRow(3, Orn::cVector3(under.x, 0.0f, under.z));
    Orn::tRefPtr<TvEfx> efx = TvEfx::Get(def, static_cast<Orn::cScene*>(nullptr), at, false, nullptr);
    if (efx)
        efx->m_ReleaseWhenEnded = 1;
}

void PutOut(Orn::tRefPtr<TvEfx>& fire)
{
    if (!fire)
        return;
    fire->Stop();
    fire->m_ReleaseWhenEnded = 1;
    fire = nullptr;
}

// The collision group of land, which a piece stops hitting after a minute.
constexpr int32_t kPieceLandBit = 8;
} // namespace

ShipParts::ShipParts()
    : TvExtrapolated(this, ORDER_0)
    , MHitObject(this)
{
    mType = ET_SHIPPARTS;
    nextPiece = m_ShipParts;
    if (nextPiece != nullptr)
        nextPiece->prevPiece = this;
    m_ShipParts = this;
}

ShipParts::~ShipParts()
{
    for (Orn::tRefPtr<TvEfx>& fire : fires)
        PutOut(fire);
    if (m_ShipParts == this)
        m_ShipParts = nextPiece;
    if (prevPiece != nullptr)
        prevPiece->nextPiece = nextPiece;
    if (nextPiece != nullptr)
        nextPiece->prevPiece = prevPiece;
    // A piece deleted without being killed still leaves the scenes it was in.
    if (IsInserted())
        TvPhysicalScene::Instance().RemoveHitObject(this);
    if (body != nullptr && m_Physics != nullptr)
        m_Physics->ReleaseBody(body);
    body = nullptr;
}

void ShipParts::SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local)
{
    SEntity::SetHierarchy(parent, scene, local);
}

void ShipParts::Init(const ShipPartsDesc& desc, Dyn::Scene* physics)
{
    SEntity::Init();
    MShip* ship = desc.ship;
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    if (desc.hullNode != nullptr)
        sinkPoint = desc.hullNode->GetInvWorldMatrix().TransformPoint(desc.sinkPoint);
    waterWeight = 0.0f;
    wreckModel = desc.wreckModel;
    centre = desc.collider != nullptr ? desc.collider->m_BoundingCenter : Orn::cVector3(0.0f, 0.0f, 0.0f);
    shipType = type != nullptr ? type->GetType() : ET_SHIP;
    wreckageSpawned = false;
    shipClass = const_cast<MShipClass*>(type);
    m_Physics = physics != nullptr ? physics : (Game != nullptr ? Game->m_PhysScene.get() : nullptr);
    if (m_Physics == nullptr || type == nullptr)
        return;

    // The body sits at the collider's centre and turns about the break: the spin axis lies
    // across the offset of the centre from the half's origin.
    const Orn::cMatrix4x4 world = ValidateWorld();
    const Orn::cVector3 at = world.TransformPoint(centre);
    const Orn::cVector3 r = at - world.GetTranslation();
    const float rl = PieceLength(r);
    const float spin = ShipGlobals::Instance().StartAngularVelocity * desc.spinSign;
    Orn::cMatrix4x4 pose = world;
    pose.SetRow(3, at);
    Dyn::ConvexMeshShapeDesc shape;
    shape.friction = 1.0f;
    shape.ownerGroup = ShipPhysics::kHullGroup;
    shape.collisionMask = ShipPhysics::kHullMask;
    Dyn::BodyDesc d;
    if (desc.collider != nullptr)
    {
        shape.resource = &desc.collider->m_Mesh;
        d.shapes.push_back(&shape);
    }
    d.position.FromMatrixStride4(&pose.m[0][0]);
    d.velocity = PieceVec(ship->GetVelocity());
    d.angularVelocity = {spin * -2.0f * r.z / rl, 0.0f, spin * 2.0f * r.x / rl};
    d.angularDamping = 1.0f;
    d.userData = static_cast<SEntity*>(this);
    body = m_Physics->CreateBody(&d);
    if (body == nullptr)
        return;
    Dyn::Vector lo;
    Dyn::Vector hi;
    body->GetBounding(lo, hi);
    size = PieceVec(hi - lo);
    const float mass = type->m_Mass;
    body->SetMass(0.5f * mass);
    body->SetInertia({0.1f * mass * (size.y * size.y + size.z * size.z), 0.1f * mass * (size.x * size.x + size.z * size.z),
                      0.1f * mass * (size.x * size.x + size.y * size.y)});
    AddPrim(this);
    MHitObject::SetBoundingBox(PieceVec(lo), PieceVec(hi));
    TvPhysicalScene::Instance().InsertHitObject(this, nullptr, false);
}

void ShipParts::Set3DObject(Orn::c3dNode* node)
{
    model = node;
    if (model == nullptr || shipClass == nullptr || !shipClass->DeathEfx)
        return;
    const float a = static_cast<float>(0.2 * static_cast<double>(shipClass->m_Length));
    const float h = static_cast<float>(0.6 * static_cast<double>(shipClass->m_Height));
    // A ship of 100 or more burns in two places.
    const int count = 0.1f * a >= 2.0f ? 2 : 1;
    for (int i = 0; i < count; ++i)
    {
        const float z = Orn::ThreadRandom::GetInRange(1, -a, a);
        firePoints.push_back(model->GetWorldPosition() + Orn::cVector3(0.0f, h, z));
        Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
        local.SetRow(3, Orn::cVector3(0.0f, h, z));
        fires.push_back(TvEfx::Get(shipClass->DeathEfx, model, local, true, false, nullptr));
    }
}

void ShipParts::Move(float dt)
{
    if (!(dt != 0.0f && std::isfinite(dt)) || body == nullptr)
        return;
    const float modelY = model != nullptr ? model->GetWorldPosition().y : 0.0f;
    for (size_t i = 0; i < fires.size(); ++i)
        if (fires[i] && firePoints[i].y + modelY < -0.5f)
            PutOut(fires[i]);
    age += dt;
    if (age < 40.0f)
    {
        GenerateBubbleEffect();
        GenerateOilEffect();
    }
    collisionTime -= dt;
    Dyn::Vector lo;
    Dyn::Vector hi;
    body->GetBounding(lo, hi);
    const Dyn::Matrix& pose = body->GetPosition();
    // The heights of the two ends, lowered by half the depth below the origin.
    const float end1 = pose.T.y + pose.Z.y * hi.z + 0.5f * lo.y;
    const float end2 = pose.T.y + pose.Z.y * lo.z + 0.5f * lo.y;
    const ShipGlobals& g = ShipGlobals::Instance();
    if (g.DebrisEnabled && !wreckageSpawned && end1 < -5.0f && end2 < -5.0f)
    {
        wreckageSpawned = true;
        ShipPhysics::CreateWreckModels(body->GetMass(), shipType, PieceMatrix(pose), size);
    }
    const bool sunk = end1 < g.KillDepth && end2 < g.KillDepth;
    if (collisionTime < 0.0f)
        for (Dyn::Shape* s = body->GetShape(); s != nullptr; s = s->next)
            if ((s->GetCollisionMask() & kPieceLandBit) != 0)
                s->ClearCollisionMaskFlag(kPieceLandBit);
    if (sunk)
        KillWreck();
}

void ShipParts::MoveCalcMovement(float dt)
{
    if (body == nullptr || shipClass == nullptr)
        return;
    const ShipGlobals& g = ShipGlobals::Instance();
    const float m = body->GetMass();
    waterWeight += m * dt * g.LeakSize;
    // The inflow point wanders to the centre at a three-hundredth of the length per second.
    const Orn::cVector3 toCentre = centre - sinkPoint;
    sinkPoint = sinkPoint + toCentre * (dt * shipClass->m_Length * 0.0033333334f / PieceLength(toCentre));
    const Orn::cMatrix4x4 world = ValidateWorld();
    body->AddForce({0.0f, -waterWeight, 0.0f}, PieceVec(world.TransformPoint(sinkPoint)));

    // Sections in pairs across the piece, in rows along it; the surface is y = 0.
    const int n = g.SectionNum;
    const int half = n / 2;
    if (half < 1 || !(size.y > 0.0f))
        return;
    const Dyn::Vector v = body->GetVelocity();
    const Dyn::Vector w = body->GetAngularVelocity();
    const Dyn::Matrix& pose = body->GetPosition();
    const Dyn::Vector axis = pose.Z;
    for (int k = 0; k < n; ++k)
    {
        const float x = ((k & 1) != 0 ? 1.0f : -1.0f) * size.x * 0.25f;
        const float z = size.z / (2.0f * static_cast<float>(half)) - 0.5f * size.z +
                        static_cast<float>(k / 2) * size.z / static_cast<float>(half);
        const Dyn::Vector q = pose.TransformPoint({x, 0.0f, z});
        const float depth = q.y - 0.5f * size.y;
        if (depth >= 0.0f)
            continue;
        const float f = -std::max(depth, -size.y) / size.y;
        body->AddForce({0.0f, f * 4.0f * m * 10.0f / static_cast<float>(n), 0.0f}, q);
        const Dyn::Vector r = q - pose.T;
        const Dyn::Vector u{v.x + w.y * r.z - w.z * r.y, v.y + w.z * r.x - w.x * r.z, v.z + w.x * r.y - w.y * r.x};
        const float along = u.x * axis.x + u.y * axis.y + u.z * axis.z;
        const Dyn::Vector ua = axis * along;
        const float drag = -std::pow(f, g.DragPower) * m;
        body->AddForce(ua * (g.DragMultiplierZ * drag) + (u - ua) * (g.DragMultiplier * drag), q);
    }
}

void ShipParts::MoveExtrapolate(float t)
{
    if (body == nullptr)
        return;
    Orn::cMatrix4x4 p = PieceMatrix(body->GetExtrapolatedPosition(t / DefTimeSlice));
    // The model's origin lies the collider's centre back from the body.
    const Orn::cVector3 offset = p.TransformVector(centre);
    p.SetRow(3, p.GetTranslation() - offset);
    mLocal = mParent != nullptr ? p * mParent->IXFWorld() : p;
    InvalidateWorld();
    if (model != nullptr)
        model->SetWorldMatrix(p);
}

bool ShipParts::HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit)
{
    if (body == nullptr)
        return false;
    Dyn::Vector lo;
    Dyn::Vector hi;
    body->GetBounding(lo, hi);
    Orn::cVector3 entry;
    if (!BoxLineIntersect(entry, PieceVec(lo), PieceVec(hi), m_InvWorld.TransformPoint(start),
                          m_InvWorld.TransformPoint(end)))
        return false;
    hit.pos = m_World.TransformPoint(entry);
    hit.SetEntity(this);
    hit.zoneCategory = 10;
    hit.zoneIndex = -1;
    return true;
}

bool ShipParts::SphereIntersect(const Orn::cVector3&, float, cEntityHit&)
{
    // Blasts never find a wreck piece.
    return false;
}

void ShipParts::GenerateBubbleEffect()
{
    if (Orn::ThreadRandom::GetInteger(1) % 10u != 0u || body == nullptr)
        return;
    Dyn::Vector lo;
    Dyn::Vector hi;
    body->GetBounding(lo, hi);
    const float x = Orn::ThreadRandom::GetInRange(1, lo.x, hi.x);
    const float z = Orn::ThreadRandom::GetInRange(1, lo.z, hi.z);
    const Dyn::Vector p = body->GetPosition().TransformPoint({x, 0.0f, z});
    if (p.y < 0.0f)
        PieceSurfaceEffect(ShipGlobals::Instance().SinkEffect, p);
}

void ShipParts::GenerateOilEffect()
{
    if (Orn::ThreadRandom::GetInteger(1) % 100u != 0u || body == nullptr)
        return;
    Dyn::Vector lo;
    Dyn::Vector hi;
    body->GetBounding(lo, hi);
    const float r = Orn::ThreadRandom::GetInRange(1, -1.0f, 1.0f);
    const float s = r < 0.0f ? -1.0f : (r > 0.0f ? 1.0f : 0.0f);
    const float z = Orn::ThreadRandom::GetInRange(1, lo.z, hi.z);
    const float x = s * (hi.x - lo.x) * 0.5f;
    // Beside the piece, whether or not that side is under water.
    PieceSurfaceEffect(ShipGlobals::Instance().BurningOilEffect, body->GetPosition().TransformPoint({x, 0.0f, z}));
}

void ShipParts::KillWreck()
{
    if (IsInserted())
        TvPhysicalScene::Instance().RemoveHitObject(this);
    if (body != nullptr && m_Physics != nullptr)
        m_Physics->ReleaseBody(body);
    body = nullptr;
    // The shared model goes with the second half.
    if (sibling != nullptr)
        sibling->sibling = nullptr;
    else if (wreckModel != nullptr)
    {
        wreckModel->Kill();
        wreckModel = nullptr;
    }
    sibling = nullptr;
    SetKill(static_cast<KillReason>(1));
    killed = true;
}

void ShipParts::OnRealKill()
{
    if (!killed)
        KillWreck();
    SEntity::OnRealKill();
}
