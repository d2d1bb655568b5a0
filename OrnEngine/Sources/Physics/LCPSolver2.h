#pragma once

#include "Physics/LCPSolver.h"

#include <cstdint>
#include <vector>

namespace Dyn {

// The same mathematics as LCPSolver with the rows kept in blocks of four per manifold (contact
// j of manifold i in slot 4i + j) and the body pair and friction fetched once per manifold. It
// also numbers the bodies of manifolds that hold no contact. Timed by the profiler.
class LCPSolver2 : public LCPSolver
{
public:
    explicit LCPSolver2(Scene* scene);

    void PreStep(InteractionGroup& group, float dt) override;
    void SolveConstraints(float dt) override;

    void AllocBuffers();
    void PreStepContacts(float dt);
    void InitImpulses();
    void SolveContacts();
    void SolveFrictions();

private:
    struct ManifoldRows
    {
        int32_t count;
        int32_t bodyA;
        int32_t bodyB;
        float friction;
    };

    std::vector<Row> m_normal4;     // 4 slots per manifold block
    std::vector<Row> m_friction4;
    std::vector<ManifoldRows> m_blocks;
    size_t m_blockCapacity = 0;
};

} // namespace Dyn
