#include "Physics/LCPSolver2.h"

#include "Collision/ContactInformation.h"
#include "Collision/InteractionGroupManager.h"
#include "Physics/Body.h"
#include "Physics/PerfAnalyzer.h"
#include "Physics/Scene.h"

namespace Dyn {

LCPSolver2::LCPSolver2(Scene* scene) : LCPSolver(scene) {}

void LCPSolver2::AllocBuffers()
{
    // Whole multiples of four manifolds; grown only, never shrunk.
    const size_t m4 = (size_t(m_group->GetManifoldNum()) + 3) / 4 * 4;
    if (m4 <= m_blockCapacity)
        return;
    m_blockCapacity = m4;
    m_normal4.resize(4 * m4);
    m_friction4.resize(4 * m4);
    m_blocks.resize(m4);
}

void LCPSolver2::PreStep(InteractionGroup& group, float dt)
{
    PerfMeter meter("SolverPreStep", ePerfSolverPreStep);
    m_group = &group;
    AllocBuffers();
    PreStepContacts(dt);
    m_changes.assign(m_bodies.size(), VelocityChange());
    InitImpulses();
}

void LCPSolver2::PreStepContacts(float dt)
{
    m_bodies.assign(1, nullptr);
    for (size_t i = 0; i < m_group->manifolds.size(); ++i)
    {
        const ContactInformation& m = *m_group->manifolds[i];
        ManifoldRows& block = m_blocks[i];
        block.bodyA = RegisterBody(m.bodyA);
        block.bodyB = RegisterBody(m.bodyB);
        block.count = m.count;
        block.friction = m.friction;
        for (int ci = 0; ci < m.count; ++ci)
            BuildContactRows(m, ci, block.bodyA, block.bodyB, dt, m_normal4[4 * i + size_t(ci)],
                             m_friction4[4 * i + size_t(ci)]);
    }
}

void LCPSolver2::InitImpulses()
{
    for (size_t i = 0; i < m_group->manifolds.size(); ++i)
        InitRows(&m_normal4[4 * i], size_t(m_blocks[i].count));
}

void LCPSolver2::SolveContacts()
{
    for (size_t i = 0; i < m_group->manifolds.size(); ++i)
        SolveNormalRows(&m_normal4[4 * i], size_t(m_blocks[i].count));
}

void LCPSolver2::SolveFrictions()
{
    for (size_t i = 0; i < m_group->manifolds.size(); ++i)
        SolveFrictionRows(&m_friction4[4 * i], &m_normal4[4 * i], size_t(m_blocks[i].count));
}

void LCPSolver2::SolveConstraints(float)
{
    PerfMeter meter("SolveConstraints", ePerfSolveConstraints);
    for (int it = 0; it < m_scene->solverIterations; ++it)
    {
        SolveContacts();
        SolveFrictions();
    }
    UpdateVelocities();
    for (size_t i = 0; i < m_group->manifolds.size(); ++i)
    {
        ContactInformation& m = *m_group->manifolds[i];
        for (int ci = 0; ci < m.count; ++ci)
        {
            m.contacts[ci].normalImpulse = m_normal4[4 * i + size_t(ci)].impulse;
            m.contacts[ci].correctionImpulse = m_normal4[4 * i + size_t(ci)].correctionImpulse;
        }
    }
}

} // namespace Dyn
