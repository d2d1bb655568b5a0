#pragma once

#include "Physics/DynMath.h"

#include <cstdint>
#include <vector>

namespace Dyn {

class Scene;
class Body;
class InteractionGroup;
struct ContactInformation;

// A vector padded to 16 bytes with a zero fourth lane: the solver's rows and velocity records
// use it so that the iterations work on whole vectors at a time.
struct alignas(16) Vector4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    Vector4() = default;
    Vector4(const Vector& v) : x(v.x), y(v.y), z(v.z) {}
    operator Vector() const { return {x, y, z}; }
};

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
    struct alignas(16) Row
    {
        Vector4 dir;
        Vector4 angA;   // rA x dir
        Vector4 angB;   // rB x dir
        Vector4 mAngA;  // -(rA x dir) times A's world inverse inertia
        Vector4 mAngB;  // (rB x dir) times B's world inverse inertia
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
    struct alignas(16) VelocityChange
    {
        Vector4 linear, angular, correctionLinear, correctionAngular;
    };

    int GetBodyCount() const { return int(m_bodies.size()); }
    const std::vector<Row>& NormalRows() const { return m_normal; }
    const std::vector<Row>& FrictionRows() const { return m_friction; }

protected:
    int32_t RegisterBody(Body* b);
    void BuildRow(Row& row, const Vector& dir, const Vector& rA, const Vector& rB, Body* a, Body* b) const;
    // The normal and friction rows of contact ci of manifold m.
    void BuildContactRows(const ContactInformation& m, int ci, int32_t ia, int32_t ib, float dt, Row& normal,
                          Row& friction) const;
    // Warm start of n normal rows: their impulses applied to the velocity records.
    void InitRows(const Row* rows, size_t n);
    // One projected Gauss-Seidel pass over n normal rows (velocity and correction parts), and
    // over n friction rows, each bounded by its normal row's impulse.
    void SolveNormalRows(Row* rows, size_t n);
    void SolveFrictionRows(Row* friction, const Row* normal, size_t n);

    Scene* m_scene;
    std::vector<Body*> m_bodies;  // slot 0 stands for every static body
    InteractionGroup* m_group = nullptr;
    std::vector<VelocityChange> m_changes;
    std::vector<Row> m_normal;
    std::vector<Row> m_friction;
};

} // namespace Dyn
