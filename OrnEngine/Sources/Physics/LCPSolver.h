#pragma once

#include "Physics/DynMath.h"

#include <cstdint>
#include <vector>

namespace Dyn {

class Scene;
class Body;
class InteractionGroup;
struct ContactInformation;

// Projected Gauss-Seidel sequential-impulse solver of one island at a time: a normal row and a
// friction row per contact, restitution, and split position-correction impulses. The body table
// grows with the island (no fixed slot count) and solver indices are 32-bit.
class LCPSolver
{
public:
    explicit LCPSolver(Scene* scene);
    virtual ~LCPSolver() = default;

    virtual void PreStep(InteractionGroup& group, float dt);
    virtual void SolveConstraints(float dt);

    void PreStepContacts(float dt);
    void InitImpulses();
    void SolveContacts();
    void SolveFrictions();
    void UpdateVelocities();

    // One constraint row. The Jacobian is (-dir, -angA, dir, angB); its scaled form is
    // (-dir * inverseMassA, angA * I_A, dir * inverseMassB, angB * I_B), kept as the two
    // inverse masses and the two angular products.
    struct Row
    {
        Vector dir;
        Vector angA;   // rA x dir
        Vector angB;   // rB x dir
        Vector mAngA;  // -(rA x dir) times A's world inverse inertia
        Vector mAngB;  // (rB x dir) times B's world inverse inertia
        float invMassA;
        float invMassB;
        int32_t bodyA;
        int32_t bodyB;
        float rhs;
        float impulse;
        float effectiveMass;
        // Normal rows only.
        float bias;
        float correctionImpulse;
        float friction;
    };
    struct VelocityChange
    {
        Vector linear, angular, correctionLinear, correctionAngular;
    };

    // Jacobian of a row times velocities (linear and angular of A, then of B).
    static float JDot(const Row& r, const Vector& la, const Vector& aa, const Vector& lb, const Vector& ab)
    {
        return r.dir.Dot(lb - la) - r.angA.Dot(aa) + r.angB.Dot(ab);
    }
    // Adds impulse d along a row's scaled Jacobian to two velocity records.
    static void Apply(const Row& r, float d, Vector& la, Vector& aa, Vector& lb, Vector& ab)
    {
        la -= r.dir * (r.invMassA * d);
        aa += r.mAngA * d;
        lb += r.dir * (r.invMassB * d);
        ab += r.mAngB * d;
    }

    int GetBodyCount() const { return int(m_bodies.size()); }
    const std::vector<Row>& NormalRows() const { return m_normal; }
    const std::vector<Row>& FrictionRows() const { return m_friction; }

protected:
    int32_t RegisterBody(Body* b);
    void BuildRow(Row& row, const Vector& dir, const Vector& rA, const Vector& rB, Body* a, Body* b) const;
    // The normal and friction rows of contact ci of manifold m.
    void BuildContactRows(const ContactInformation& m, int ci, int32_t ia, int32_t ib, float dt, Row& normal,
                          Row& friction) const;
    void InitRow(const Row& r);
    void SolveNormalRow(Row& r);
    void SolveFrictionRow(Row& f, const Row& normal);

    Scene* m_scene;
    std::vector<Body*> m_bodies;  // slot 0 stands for every static body
    InteractionGroup* m_group = nullptr;
    std::vector<VelocityChange> m_changes;
    std::vector<Row> m_normal;
    std::vector<Row> m_friction;
};

} // namespace Dyn
