#include "Physics/LCPSolver.h"

#include "Collision/ContactInformation.h"
#include "Collision/InteractionGroupManager.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Dyn {

namespace {

// Restitution only produces a bounce above this approach speed, reduced by it.
constexpr float kRestitutionThreshold = 0.05f;
constexpr float kMinTangentSpeedSq = 1e-6f;

using Row = LCPSolver::Row;

// Four-lane arithmetic on Vector4. The fourth lanes stay zero and are never summed, so both
// paths give the same x + y + z sums.
#if defined(__SSE2__)
using V4 = __m128;
inline V4 Load(const Vector4& v) { return _mm_load_ps(&v.x); }
inline void Store(Vector4& v, V4 a) { _mm_store_ps(&v.x, a); }
inline V4 Add(V4 a, V4 b) { return _mm_add_ps(a, b); }
inline V4 Sub(V4 a, V4 b) { return _mm_sub_ps(a, b); }
inline V4 Mul(V4 a, V4 b) { return _mm_mul_ps(a, b); }
inline V4 Splat(float s) { return _mm_set1_ps(s); }
inline float Sum3(V4 a)
{
    const __m128 y = _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(a, y), z));
}
// max(l, 0) without a branch; NaN gives 0 (maxss returns its second operand then).
inline float ClampPositive(float l)
{
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(l), _mm_setzero_ps()));
}
// l limited to [-limit, limit] (limit >= 0) without a branch; NaN gives limit.
inline float ClampSymmetric(float l, float limit)
{
    const __m128 lim = _mm_set_ss(limit);
    return _mm_cvtss_f32(_mm_max_ss(_mm_min_ss(_mm_set_ss(l), lim), _mm_sub_ss(_mm_setzero_ps(), lim)));
}
#else
struct V4
{
    float v[4];
};
inline V4 Load(const Vector4& a) { return {{a.x, a.y, a.z, a.w}}; }
inline void Store(Vector4& a, V4 b) { a.x = b.v[0]; a.y = b.v[1]; a.z = b.v[2]; a.w = b.v[3]; }
inline V4 Add(V4 a, V4 b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}}; }
inline V4 Sub(V4 a, V4 b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}}; }
inline V4 Mul(V4 a, V4 b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}}; }
inline V4 Splat(float s) { return {{s, s, s, s}}; }
inline float Sum3(V4 a) { return (a.v[0] + a.v[1]) + a.v[2]; }
inline float ClampPositive(float l) { return l > 0.0f ? l : 0.0f; }
inline float ClampSymmetric(float l, float limit)
{
    const float m = l < limit ? l : limit;
    return m > -limit ? m : -limit;
}
#endif

// Jacobian of a row times velocities (linear and angular of A, then of B).
inline float JDot(const Row& r, V4 la, V4 aa, V4 lb, V4 ab)
{
    V4 t = Mul(Load(r.dir), Sub(lb, la));
    t = Sub(t, Mul(Load(r.angA), aa));
    t = Add(t, Mul(Load(r.angB), ab));
    return Sum3(t);
}

// Adds impulse d along a row's scaled Jacobian to two velocity records.
inline void Apply(const Row& r, float d, V4& la, V4& aa, V4& lb, V4& ab)
{
    const V4 dir = Load(r.dir);
    const V4 dd = Splat(d);
    la = Sub(la, Mul(dir, Splat(r.invMassA * d)));
    aa = Add(aa, Mul(Load(r.mAngA), dd));
    lb = Add(lb, Mul(dir, Splat(r.invMassB * d)));
    ab = Add(ab, Mul(Load(r.mAngB), dd));
}

// The velocity (or, with correction set, the correction velocity) part of two records.
struct Pair4
{
    V4 la, aa, lb, ab;
};
inline Pair4 LoadPair(const LCPSolver::VelocityChange& a, const LCPSolver::VelocityChange& b, bool correction)
{
    if (correction)
        return {Load(a.correctionLinear), Load(a.correctionAngular), Load(b.correctionLinear), Load(b.correctionAngular)};
    return {Load(a.linear), Load(a.angular), Load(b.linear), Load(b.angular)};
}
inline void StorePair(LCPSolver::VelocityChange& a, LCPSolver::VelocityChange& b, bool correction, const Pair4& p)
{
    // A and B are distinct records: a pair never joins two static bodies or a body with itself.
    if (correction)
    {
        Store(a.correctionLinear, p.la);
        Store(a.correctionAngular, p.aa);
        Store(b.correctionLinear, p.lb);
        Store(b.correctionAngular, p.ab);
        return;
    }
    Store(a.linear, p.la);
    Store(a.angular, p.aa);
    Store(b.linear, p.lb);
    Store(b.angular, p.ab);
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
    const Vector angA = rA.Cross(dir);
    const Vector angB = rB.Cross(dir);
    const Vector mAngA = da.worldInverseInertia.Apply(-angA);
    const Vector mAngB = db.worldInverseInertia.Apply(angB);
    row.angA = angA;
    row.angB = angB;
    row.mAngA = mAngA;
    row.mAngB = mAngB;
    row.invMassA = da.inverseMass;
    row.invMassB = db.inverseMass;
    const float k = dir.Dot(dir) * (da.inverseMass + db.inverseMass) - angA.Dot(mAngA) + angB.Dot(mAngB);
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
    row.rhs = target - vn;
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
    fr.rhs = -vRel.Dot(t);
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

// The contacts of one manifold give consecutive rows of one body pair: each run of them keeps
// the pair's velocity records in registers from its first row to its last.
void LCPSolver::InitRows(const Row* rows, size_t n)
{
    size_t i = 0;
    while (i < n)
    {
        const int32_t ia = rows[i].bodyA, ib = rows[i].bodyB;
        VelocityChange& a = m_changes[size_t(ia)];
        VelocityChange& b = m_changes[size_t(ib)];
        Pair4 v = LoadPair(a, b, false);
        Pair4 c = LoadPair(a, b, true);
        for (; i < n && rows[i].bodyA == ia && rows[i].bodyB == ib; ++i)
        {
            const Row& r = rows[i];
            Apply(r, r.impulse, v.la, v.aa, v.lb, v.ab);
            Apply(r, r.correctionImpulse, c.la, c.aa, c.lb, c.ab);
        }
        StorePair(a, b, false, v);
        StorePair(a, b, true, c);
    }
}

void LCPSolver::InitImpulses()
{
    InitRows(m_normal.data(), m_normal.size());
}

void LCPSolver::SolveNormalRows(Row* rows, size_t n)
{
    size_t i = 0;
    while (i < n)
    {
        const int32_t ia = rows[i].bodyA, ib = rows[i].bodyB;
        VelocityChange& a = m_changes[size_t(ia)];
        VelocityChange& b = m_changes[size_t(ib)];
        Pair4 v = LoadPair(a, b, false);
        Pair4 c = LoadPair(a, b, true);
        for (; i < n && rows[i].bodyA == ia && rows[i].bodyB == ib; ++i)
        {
            Row& r = rows[i];
            const float l = ClampPositive(r.impulse + (r.rhs - JDot(r, v.la, v.aa, v.lb, v.ab)) * r.effectiveMass);
            Apply(r, l - r.impulse, v.la, v.aa, v.lb, v.ab);
            r.impulse = l;
            const float k = ClampPositive(r.correctionImpulse + (r.bias - JDot(r, c.la, c.aa, c.lb, c.ab)) * r.effectiveMass);
            Apply(r, k - r.correctionImpulse, c.la, c.aa, c.lb, c.ab);
            r.correctionImpulse = k;
        }
        StorePair(a, b, false, v);
        StorePair(a, b, true, c);
    }
}

void LCPSolver::SolveContacts()
{
    SolveNormalRows(m_normal.data(), m_normal.size());
}

void LCPSolver::SolveFrictionRows(Row* friction, const Row* normal, size_t n)
{
    size_t i = 0;
    while (i < n)
    {
        const int32_t ia = friction[i].bodyA, ib = friction[i].bodyB;
        VelocityChange& a = m_changes[size_t(ia)];
        VelocityChange& b = m_changes[size_t(ib)];
        Pair4 v = LoadPair(a, b, false);
        for (; i < n && friction[i].bodyA == ia && friction[i].bodyB == ib; ++i)
        {
            Row& f = friction[i];
            const float lambda = f.impulse + (f.rhs - JDot(f, v.la, v.aa, v.lb, v.ab)) * f.effectiveMass;
            const float l = ClampSymmetric(lambda, normal[i].friction * normal[i].impulse);
            Apply(f, l - f.impulse, v.la, v.aa, v.lb, v.ab);
            f.impulse = l;
        }
        StorePair(a, b, false, v);
    }
}

void LCPSolver::SolveFrictions()
{
    SolveFrictionRows(m_friction.data(), m_normal.data(), m_friction.size());
}

void LCPSolver::UpdateVelocities()
{
    for (size_t i = 1; i < m_bodies.size(); ++i)
    {
        Body* b = m_bodies[i];
        BodyDynamics& d = *b->GetDynamics();
        const VelocityChange& c = m_changes[i];
        d.velocity += Vector(c.linear);
        d.angularVelocity += Vector(c.angular);
        b->solverStamp = -1;
        d.correctionVelocity += Vector(c.correctionLinear);
        d.correctionAngularVelocity += Vector(c.correctionAngular);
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
