#include "Collision/CollisionSystem.h"

#include "Collision/BoxBoxIntersect.h"
#include "Collision/BoxSphereIntersect.h"
#include "Collision/ContactInformationManager.h"
#include "Collision/GeneralConvexIntersect.h"
#include "Collision/RayIntersection.h"
#include "Collision/SAPBroadPhaseManager2.h"
#include "Collision/SphereSphereIntersect.h"
#include "Collision/TerrainIntersect.h"
#include "Physics/Body.h"
#include "Physics/PerfAnalyzer.h"
#include "Physics/Scene.h"

#include <algorithm>

namespace Dyn {

void CollisionSystem::IntersectTask2::Run()
{
    system->Intersect(first, last, index);
}

CollisionSystem::CollisionSystem(Scene* scene)
    : m_scene(scene), m_broadPhase(std::make_unique<SAPBroadPhaseManager2>()),
      m_manifolds(std::make_unique<ContactInformationManager>(scene))
{
    gpConvexIntersect = &gGJKIntersect;
    const ShapeIntersect* convex = gpConvexIntersect;
    auto set = [this](int a, int b, const ShapeIntersect* it) { m_intersect[a * kShapeTypeCount + b] = it; };
    set(eSphereShape, eSphereShape, &gSphereSphereIntersect);
    set(eSphereShape, eBoxShape, &gBoxSphereIntersect);
    set(eBoxShape, eSphereShape, &gBoxSphereIntersect);
    set(eBoxShape, eBoxShape, &gBoxBoxIntersect);
    const int convexKinds[] = {eSphereShape, eBoxShape, eCylinderShape, eConvexMeshShape};
    for (int a : convexKinds)
        for (int b : convexKinds)
            if (!m_intersect[a * kShapeTypeCount + b])
                set(a, b, convex);
    set(eConvexMeshShape, eTerrainShape, &gTerrainConvexMeshIntersect);
    set(eTerrainShape, eConvexMeshShape, &gTerrainConvexMeshIntersect);

    m_ray[eSphereShape] = &gSphereRayIntersection;
    m_ray[eBoxShape] = &gBoxRayIntersection;
    m_ray[eCylinderShape] = &gConvexRayIntersection;
    m_ray[eConvexMeshShape] = &gConvexRayIntersection;

    const size_t n = std::max<size_t>(1, scene->GetPool()->GetNumThreads());
    m_tasks.resize(n);
    m_results.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        m_tasks[i].system = this;
        m_tasks[i].index = int(i);
        m_taskList.push_back(&m_tasks[i]);
    }
    m_callbacks.reserve(1000);
}

CollisionSystem::~CollisionSystem()
{
    m_broadPhase.reset();
    m_manifolds.reset();
}

const ShapeIntersect* CollisionSystem::GetIntersect(int a, int b) const
{
    if (a < 0 || a >= kShapeTypeCount || b < 0 || b >= kShapeTypeCount)
        return nullptr;
    return m_intersect[a * kShapeTypeCount + b];
}

const RayIntersection* CollisionSystem::GetRayIntersection(int type) const
{
    return (type >= 0 && type < kShapeTypeCount) ? m_ray[type] : nullptr;
}

int CollisionSystem::GetManifoldNum() const
{
    return m_manifolds->GetManifoldNum();
}

void CollisionSystem::CreateCollider(Body* body)
{
    body->SetCollider();
    body->SetBroadPhaseObject(
        m_broadPhase->CreateObject(body, body->WorldBounding(), body->IsStatic(), body->GetCreationIndex()));
}

void CollisionSystem::ReleaseCollider(Body* body)
{
    m_broadPhase->ReleaseObject(body->GetBroadPhaseObject());
    body->SetBroadPhaseObject(nullptr);
    body->UnsetCollider();
}

void CollisionSystem::Collide()
{
    PerfMeter collide("Collide", ePerfCollide);
    {
        PerfMeter meter("BroadPhase", ePerfBroadPhase);
        const PooledList<Body>& bodies = m_scene->GetDynamicBodies();
        for (Body* b = bodies.First(); b; b = bodies.Next(b))
            if (b->IsCollider() && !b->IsSleeping() && b->GetBroadPhaseObject())
                b->GetBroadPhaseObject()->BoundingWorld() = b->WorldBounding();
        PerfMeter update("BroadPhaseUpdate", ePerfBroadPhaseUpdate);
        m_broadPhase->Update();
    }
    {
        PerfMeter meter("ManifoldUpdate", ePerfManifoldUpdate);
        m_manifolds->Update();
    }
    const int n = m_broadPhase->GetBroadPhasePairNum();
    m_callbacks.clear();
    if (n != 0)
    {
        PerfMeter loop("IntersectLoop", ePerfIntersectLoop);
        int k = 0;
        {
            PerfMeter meter("GetManifold", ePerfGetManifold);
            m_pairs.resize(size_t(n));
            for (BroadPhasePair* p = m_broadPhase->GetFirstPair(); p; p = m_broadPhase->GetNextPair(p))
            {
                const Body* a = static_cast<const Body*>(p->first->GetUserData());
                const Body* b = static_cast<const Body*>(p->second->GetUserData());
                if (a->IsSleeping() && b->IsSleeping())
                    continue;
                m_pairs[size_t(k++)] = p;
            }
        }
        if (k > 0)
        {
            const int t = std::min<int>(k, int(m_tasks.size()));
            const int per = k / t;
            for (int i = 0; i < t; ++i)
            {
                m_tasks[size_t(i)].first = i * per;
                m_tasks[size_t(i)].last = (i == t - 1) ? k - 1 : (i + 1) * per - 1;
                m_results[size_t(i)].pending.clear();
                m_results[size_t(i)].callbacks.clear();
            }
            m_scene->GetPool()->AddTasks(m_taskList.data(), t);
            for (int i = 0; i < t; ++i)
                MergeResults(i);
        }
    }
    Callbacks();
}

void CollisionSystem::StorePairMaterial(ContactInformation* m, const Shape* sA, const Shape* sB)
{
    if (sA->friction < 0.0f)
        m->friction = -sA->friction;
    else if (sB->friction < 0.0f)
        m->friction = -sB->friction;
    else
        m->friction = sA->friction * sB->friction;
    m->restitution = (sA->restitution + sB->restitution) * 0.5f;
}

bool CollisionSystem::WantsCallback(const Body* a, const Body* b, const Shape* sA, const Shape* sB)
{
    const CollisionCallback* cbA = a->GetCollisionCallback();
    const CollisionCallback* cbB = b->GetCollisionCallback();
    return (cbA && (cbA->groupMask & sB->ownerGroup)) || (cbB && (cbB->groupMask & sA->ownerGroup));
}

void CollisionSystem::Intersect(int first, int last, int task)
{
    if (first > last)
        return;
    TaskOutput& out = m_results[size_t(task)];
    ShapeIntersectInfo info;
    for (int i = first; i <= last; ++i)
    {
        const BroadPhasePair* pair = m_pairs[size_t(i)];
        Body* a = static_cast<Body*>(pair->first->GetUserData());
        Body* b = static_cast<Body*>(pair->second->GetUserData());
        // No manifold is created or erased while the tasks run, so the lookup is stable; the
        // pair's manifold, when it exists, is written by this task alone.
        ContactInformation* m = nullptr;
        bool looked = false;
        for (Shape* sA = a->GetShape(); sA; sA = sA->next)
            for (Shape* sB = b->GetShape(); sB; sB = sB->next)
            {
                if (((sA->ownerGroup & sB->collisionMask) | (sB->ownerGroup & sA->collisionMask)) == 0)
                    continue;
                const ShapeIntersect* it = GetIntersect(sA->type, sB->type);
                if (!it)
                    continue;
                if (!it->TestIntersect(&info, sA, a->GetPosition(), sB, b->GetPosition()))
                    continue;
                if (info.numContacts < 0 || info.numContacts > ShapeIntersectInfo::kMaxContacts)
                    info.numContacts = 0;
                if (!looked)
                {
                    m = m_manifolds->FindManifold(a, b);
                    looked = true;
                }
                int32_t pending = -1;
                if (m)
                {
                    StorePairMaterial(m, sA, sB);
                    for (int c = 0; c < info.numContacts; ++c)
                        m->AddContact(info.contacts[c]);
                }
                else
                {
                    pending = int32_t(out.pending.size());
                    out.pending.push_back({a, b, sA, sB, info});
                }
                if (WantsCallback(a, b, sA, sB))
                    out.callbacks.push_back({m, sA, sB, pending});
            }
    }
}

void CollisionSystem::MergeResults(int task)
{
    // Runs on the stepping thread after the batch, task by task: pair order.
    TaskOutput& out = m_results[size_t(task)];
    out.created.resize(out.pending.size());
    ContactInformation* last = nullptr;
    for (size_t i = 0; i < out.pending.size(); ++i)
    {
        const PairResult& r = out.pending[i];
        // Shape pairs of one body pair follow each other.
        ContactInformation* m = last && last->bodyA == r.bodyA && last->bodyB == r.bodyB ? last : nullptr;
        if (!m)
            m = m_manifolds->NewManifold(r.bodyA, r.bodyB);
        StorePairMaterial(m, r.shapeA, r.shapeB);
        for (int c = 0; c < r.info.numContacts; ++c)
            m->AddContact(r.info.contacts[c]);
        out.created[i] = m;
        last = m;
    }
    for (CallbackRecord rec : out.callbacks)
    {
        if (rec.pending >= 0)
            rec.manifold = out.created[size_t(rec.pending)];
        m_callbacks.push_back(rec);
    }
}

void CollisionSystem::Callbacks()
{
    for (const CallbackRecord& rec : m_callbacks)
    {
        const ContactInformation* m = rec.manifold;
        ContactInfo info;
        info.pointCount = m->count;
        for (int j = 0; j < m->count; ++j)
            info.points[j] = m->bodyA->GetPosition().TransformPoint(m->contacts[j].pointA);
        info.normal = m->contacts[0].normal;
        if (CollisionCallback* cb = m->bodyA->GetCollisionCallback())
        {
            info.ownShape = rec.first;
            info.otherShape = rec.second;
            cb->OnCollision(info);
        }
        if (CollisionCallback* cb = m->bodyB->GetCollisionCallback())
        {
            info.ownShape = rec.second;
            info.otherShape = rec.first;
            cb->OnCollision(info);
        }
    }
}

} // namespace Dyn
