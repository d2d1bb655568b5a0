#pragma once

#include "Collision/InteractionGroupManager.h"
#include "Physics/Body.h"
#include "Physics/DynMath.h"
#include "Physics/PooledList.h"
#include "Physics/ThreadPool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Dyn {

class CollisionSystem;
class LCPSolver;
class LCPSolver2;

struct SceneDesc
{
    float timeStep = 0.05f;
    Vector gravity{0.0f, -10.0f, 0.0f};
    int32_t maxSubSteps = 1;
    float sleepLinearVelocity = 0.0f;
    float sleepAngularVelocity = 0.0f;
    int32_t sleepFrameCount = 20;
    int32_t solverType = 0;
    int32_t solverIterations = 10;
    float correctionFactor = 0.1f;
    float warmStartFactor = 1.0f;
    float maxCorrectionDepth = 0.5f;
};

// One record per contact point handed to the game after the solve.
struct ContactData
{
    Vector pointA;
    Vector pointB;
    Vector normal;
    Vector impulseB;
    Vector impulseA;
    Vector reserved1;
    Vector reserved2;
    float reserved3;
};

class UserCallback
{
public:
    virtual void GetContactData(ContactData* data, int32_t count) = 0;

protected:
    ~UserCallback() = default;
};

// A physics world advanced in fixed sub-steps.
class Scene
{
public:
    explicit Scene(const SceneDesc* desc);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Body* CreateBody(const BodyDesc* desc);
    void ReleaseBody(Body* body);
    void KillDeadBodies();
    void ReleaseAllBodies();
    void SetUserCallback(UserCallback* cb) { userCallback = cb; }
    void Simulate(float dt);

    void SaveLastFrame();
    void OneSubStep(float dt);
    void PredictBodyPositions(float dt);
    void UpdatePosition(float dt);

    CollisionSystem* GetCollisionSystem() const { return collisionSystem.get(); }
    InteractionGroupManager& GetGroupManager() { return groupManager; }
    const PooledList<Body>& GetDynamicBodies() const { return dynamicBodies; }
    const PooledList<Body>& GetStaticBodies() const { return staticBodies; }
    BodyDynamics* GetStaticDynamics() const { return staticDynamics; }
    void FreeDynamics(BodyDynamics* d) { bodyDynamics.Destroy(d); }
    ThreadPool* GetPool() const { return pool; }
    int GetDeadBodyCount() const { return int(deadBodies.size()); }

    // Each task keeps its solver for the life of the scene, so that the solver's row and body
    // buffers are allocated once and reused by every sub-step instead of grown afresh.
    class LCPSolverTask : public Task
    {
    public:
        void Run() override;
        Scene* scene = nullptr;
        int32_t firstGroup = 0;
        int32_t lastGroup = -1;
        float timeStep = 0.0f;
        LCPSolver* solver = nullptr;
    };
    class LCPSolver2Task : public Task
    {
    public:
        void Run() override;
        Scene* scene = nullptr;
        int32_t firstGroup = 0;
        int32_t lastGroup = -1;
        float timeStep = 0.0f;
        LCPSolver2* solver = nullptr;
    };

    float timeStep;
    Vector gravity;
    int32_t solverType;
    float correctionFactor;
    float warmStartFactor;
    UserCallback* userCallback = nullptr;
    float maxCorrectionDepth;
    int32_t stepStamp = 0;
    int32_t maxSubSteps;
    int32_t solverIterations;
    float sleepLinearVelocity;
    float sleepAngularVelocity;
    int32_t sleepFrameCount;
    float timeAccumulator = 0.0f;

private:
    void DestroyBody(Body* b);
    template <class TaskT>
    void RunSolverTasks(std::vector<TaskT>& tasks, std::vector<Task*>& ptrs, float dt);
    void ExportContacts();

    PooledList<Body> staticBodies;
    PooledList<Body> dynamicBodies;
    PooledList<BodyDynamics> bodyDynamics;
    BodyDynamics* staticDynamics = nullptr;
    uint64_t nextCreationIndex = 0;
    std::vector<Body*> deadBodies;
    std::unique_ptr<CollisionSystem> collisionSystem;
    InteractionGroupManager groupManager;
    ThreadPool* pool = nullptr;
    std::unique_ptr<ThreadPool> ownPool;
    std::vector<std::unique_ptr<LCPSolver>> solvers;
    std::vector<std::unique_ptr<LCPSolver2>> solvers2;
    std::vector<LCPSolverTask> solverTasks;
    std::vector<Task*> solverTaskPtrs;
    std::vector<LCPSolver2Task> solver2Tasks;
    std::vector<Task*> solver2TaskPtrs;
};

} // namespace Dyn
