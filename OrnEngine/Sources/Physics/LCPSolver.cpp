#include "Physics/LCPSolver.h"

#include "Collision/ContactInformation.h"
#include "Collision/InteractionGroupManager.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"

#include <cmath>

namespace Dyn {

namespace {

// Restitution only produces a bounce above this approach speed, reduced by it.
constexpr float kRestitutionThreshold = 0.05f;
constexpr float kMinTangentSpeedSq = 1e-6f;

using Row = LCPSolver::Row;
inline float JDot(const Row& r, const Vector& la, const Vector& aa, const Vector& lb, const Vector& ab)
{
    return LCPSolver::JDot(r, la, aa, lb, ab);
}
inline void Apply(const Row& r, float d, Vector& la, Vector& aa, Vector& lb, Vector& ab)
{
    LCPSolver::Apply(r, d, la, aa, lb, ab);
}

} // namespace

LCPSolver::LCPSolver(Scene* scene) : m_scene(scene) {}

void LCPSolver::PreStep(InteractionGroup& group, float dt)
{
    m_group = &group;
    PreStepContacts(dt);
    m_changes.assign(m_bodies.size(), VelocityChange());
    InitImpulses();
}

int32_t LCPSolver::RegisterBody(Body* b)
{
    if (b->IsStatic())
        return 0;
    if (b->solverStamp != m_scene->stepStamp)
    {
        b->solverStamp = m_scene->stepStamp;
        b->solverIndex = int32_t(m_bodies.size());
        m_bodies.push_back(b);
    }
    return b->solverIndex;
}

void LCPSolver::BuildRow(Row& row, const Vector& dir, const Vector& rA, const Vector& rB, Body* a, Body* b) const
{
    const BodyDynamics& da = *a->GetDynamics();
    const BodyDynamics& db = *b->GetDynamics();
    row.dir = dir;
    row.angA = rA.Cross(dir);
    row.angB = rB.Cross(dir);
    row.invMassA = da.inverseMass;
    row.invMassB = db.inverseMass;
    row.mAngA = da.worldInverseInertia.Apply(-row.angA);
    row.mAngB = db.worldInverseInertia.Apply(row.angB);
    const float k = dir.Dot(dir) * (da.inverseMass + db.inverseMass) - row.angA.Dot(row.mAngA) + row.angB.Dot(row.mAngB);
    // A row neither body can move along gets no impulse instead of an infinite one.
    row.effectiveMass = (k > 0.0f && std::isfinite(k)) ? 1.0f / k : 0.0f;
}

void LCPSolver::BuildContactRows(const ContactInformation& m, int ci, int32_t ia, int32_t ib, float dt, Row& row,
                                 Row& fr) const
{
    const Scene& scene = *m_scene;
    Body* a = m.bodyA;
    Body* b = m.bodyB;
    const BodyDynamics& da = *a->GetDynamics();
    const BodyDynamics& db = *b->GetDynamics();
    const CachedContact& c = m.contacts[ci];
    const Vector& n = c.normal;
    const Vector pA = a->GetPosition().TransformPoint(c.pointA);
    const Vector pB = b->GetPosition().TransformPoint(c.pointB);
    const Vector rA = pA - a->GetTranslation();
    const Vector rB = pB - b->GetTranslation();

    row = Row{};
    row.impulse = c.normalImpulse * scene.warmStartFactor;
    // The correction push is carried over only while the bodies still overlap: replayed on a
    // contact that has come apart it would drive them further apart and lift resting stacks.
    row.correctionImpulse = c.separation > 0.0f ? c.correctionImpulse : 0.0f;
    row.bodyA = ia;
    row.bodyB = ib;
    BuildRow(row, n, rA, rB, a, b);
    const Vector vRel = (db.velocity + db.angularVelocity.Cross(rB)) - (da.velocity + da.angularVelocity.Cross(rA));
    const float vn = vRel.Dot(n);
    const float bounce = vn * m.restitution + kRestitutionThreshold;
    float target = bounce < 0.0f ? -bounce : 0.0f;
    // A kept contact whose points are apart (negative separation) may close its gap within the
    // step and no more: solved as touching it would hold the body up where it hovers and, with
    // the position correction, lift resting stacks step by step. It bounces only when the gap
    // closes within this step.
    if (c.separation < 0.0f)
    {
        const float closing = c.separation / dt;
        if (!(bounce < 0.0f && vn < closing))
            target = closing;
    }
    row.rhs = target - JDot(row, da.velocity, da.angularVelocity, db.velocity, db.angularVelocity);
    float depth = c.separation;
    depth = depth < 0.0f ? 0.0f : (depth > scene.maxCorrectionDepth ? scene.maxCorrectionDepth : depth);
    row.bias = depth * scene.correctionFactor / dt;
    row.friction = m.friction;

    // Friction along the sliding direction, else a fixed perpendicular of the normal.
    int i = 2;
    if (std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z))
        i = 0;
    else if (std::fabs(n.y) >= std::fabs(n.z))
        i = 1;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    Vector p;
    p[i] = -n[j];
    p[j] = n[i];
    p[k] = 0.0f;
    const float pl = p.Length();
    p = pl > 0.0f ? p * (1.0f / pl) : Vector(1.0f, 0.0f, 0.0f);
    const Vector q = p.Cross(n);
    const Vector vt = q * vRel.Dot(q) + p * vRel.Dot(p);
    const float vt2 = vt.LengthSq();
    const Vector t = vt2 > kMinTangentSpeedSq ? vt * (1.0f / std::sqrt(vt2)) : p;
    fr = Row{};
    fr.bodyA = ia;
    fr.bodyB = ib;
    BuildRow(fr, t, rA, rB, a, b);
    fr.rhs = -JDot(fr, da.velocity, da.angularVelocity, db.velocity, db.angularVelocity);
}

void LCPSolver::PreStepContacts(float dt)
{
    // The buffers keep their capacity from group to group and step to step; they grow only
    // when a group needs more rows or bodies than any before it.
    size_t rows = 0;
    for (const ContactInformation* m : m_group->manifolds)
        rows += size_t(m->count);
    m_normal.resize(rows);
    m_friction.resize(rows);
    m_bodies.clear();
    m_bodies.reserve(2 * m_group->manifolds.size() + 1);
    m_bodies.push_back(nullptr);
    size_t r = 0;
    for (ContactInformation* m : m_group->manifolds)
    {
        if (m->count == 0)
            continue;
        const int32_t ia = RegisterBody(m->bodyA);
        const int32_t ib = RegisterBody(m->bodyB);
        for (int ci = 0; ci < m->count; ++ci, ++r)
            BuildContactRows(*m, ci, ia, ib, dt, m_normal[r], m_friction[r]);
    }
}

void LCPSolver::InitRow(const Row& r)
{
    {
        VelocityChange& a = m_changes[size_t(r.bodyA)];
        VelocityChange& b = m_changes[size_t(r.bodyB)];
        Apply(r, r.impulse, a.linear, a.angular, b.linear, b.angular);
        Apply(r, r.correctionImpulse, a.correctionLinear, a.correctionAngular, b.correctionLinear, b.correctionAngular);
    }
}

void LCPSolver::InitImpulses()
{
    for (const Row& r : m_normal)
        InitRow(r);
}

void LCPSolver::SolveNormalRow(Row& r)
{
    {
        VelocityChange& a = m_changes[size_t(r.bodyA)];
        VelocityChange& b = m_changes[size_t(r.bodyB)];
        float w = JDot(r, a.linear, a.angular, b.linear, b.angular);
        float l = r.impulse + (r.rhs - w) * r.effectiveMass;
        if (!(l > 0.0f))
            l = 0.0f;
        Apply(r, l - r.impulse, a.linear, a.angular, b.linear, b.angular);
        r.impulse = l;

        w = JDot(r, a.correctionLinear, a.correctionAngular, b.correctionLinear, b.correctionAngular);
        l = r.correctionImpulse + (r.bias - w) * r.effectiveMass;
        if (!(l > 0.0f))
            l = 0.0f;
        Apply(r, l - r.correctionImpulse, a.correctionLinear, a.correctionAngular, b.correctionLinear,
              b.correctionAngular);
        r.correctionImpulse = l;
    }
}

void LCPSolver::SolveContacts()
{
    for (Row& r : m_normal)
        SolveNormalRow(r);
}

void LCPSolver::SolveFrictionRow(Row& f, const Row& normal)
{
    {
        VelocityChange& a = m_changes[size_t(f.bodyA)];
        VelocityChange& b = m_changes[size_t(f.bodyB)];
        const float lambda = f.impulse + (f.rhs - JDot(f, a.linear, a.angular, b.linear, b.angular)) * f.effectiveMass;
        const float limit = normal.friction * normal.impulse;
        const float l = lambda < -limit ? -limit : (lambda < limit ? lambda : limit);
        Apply(f, l - f.impulse, a.linear, a.angular, b.linear, b.angular);
        f.impulse = l;
    }
}

void LCPSolver::SolveFrictions()
{
    for (size_t i = 0; i < m_friction.size(); ++i)
        SolveFrictionRow(m_friction[i], m_normal[i]);
}

void LCPSolver::UpdateVelocities()
{
    for (size_t i = 1; i < m_bodies.size(); ++i)
    {
        Body* b = m_bodies[i];
        BodyDynamics& d = *b->GetDynamics();
        const VelocityChange& c = m_changes[i];
        d.velocity += c.linear;
        d.angularVelocity += c.angular;
        b->solverStamp = -1;
        d.correctionVelocity += c.correctionLinear;
        d.correctionAngularVelocity += c.correctionAngular;
    }
}

void LCPSolver::SolveConstraints(float)
{
    for (int it = 0; it < m_scene->solverIterations; ++it)
    {
        SolveContacts();
        SolveFrictions();
    }
    UpdateVelocities();
    size_t r = 0;
    for (ContactInformation* m : m_group->manifolds)
        for (int ci = 0; ci < m->count; ++ci, ++r)
        {
            m->contacts[ci].normalImpulse = m_normal[r].impulse;
            m->contacts[ci].correctionImpulse = m_normal[r].correctionImpulse;
        }
}

} // namespace Dyn
