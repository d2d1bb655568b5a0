#pragma once

#include "Collision/ShapeIntersect.h"
#include "Collision/Shape.h"
#include "Physics/ThreadPool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Dyn {

class Body;
class Scene;
class BroadPhaseManager;
class ContactInformationManager;
class RayIntersection;
struct BroadPhasePair;

// Passed to CollisionCallback::OnCollision; valid only during the call.
struct ContactInfo
{
    Shape* ownShape = nullptr;
    Shape* otherShape = nullptr;
    Vector points[4];
    Vector normal;
    int32_t pointCount = 0;
};

// The game's per-body contact notification.
class CollisionCallback
{
public:
    explicit CollisionCallback(int32_t mask = 0) : groupMask(mask) {}
    virtual void OnCollision(const ContactInfo& info) = 0;

    int32_t groupMask;

protected:
    ~CollisionCallback() = default;
};

// The collision stage of one scene: broad phase, manifolds, narrow phase on the pool, callbacks.
class CollisionSystem
{
public:
    explicit CollisionSystem(Scene* scene);
    ~CollisionSystem();
    CollisionSystem(const CollisionSystem&) = delete;
    CollisionSystem& operator=(const CollisionSystem&) = delete;

    void CreateCollider(Body* body);
    void ReleaseCollider(Body* body);
    void Collide();
    void Intersect(int first, int last, int task);
    void Callbacks();
    int GetManifoldNum() const;

    BroadPhaseManager* GetBroadPhase() const { return m_broadPhase.get(); }
    ContactInformationManager* GetContactManager() const { return m_manifolds.get(); }
    const ShapeIntersect* GetIntersect(int typeA, int typeB) const;
    const RayIntersection* GetRayIntersection(int type) const;

    // Narrow-phase work item: a contiguous range of pairs.
    class IntersectTask2 : public Task
    {
    public:
        void Run() override;

        CollisionSystem* system = nullptr;
        int first = 0;
        int last = -1;
        int index = 0;
    };

private:
    // A shape pair's test result whose body pair had no manifold yet. Such results are kept per
    // task and merged in pair order after the batch, so that manifolds are created in the same
    // order whatever the worker count. A pair whose manifold exists is merged by its task at
    // once: the manifold belongs to that pair alone.
    struct PairResult
    {
        Body* bodyA;
        Body* bodyB;
        Shape* shapeA;
        Shape* shapeB;
        ShapeIntersectInfo info;
    };
    struct CallbackRecord
    {
        ContactInformation* manifold;  // null until the merge when the manifold is new
        Shape* first;
        Shape* second;
        int32_t pending;  // index of the task's PairResult that creates the manifold, or -1
    };
    // What one narrow-phase task leaves for the merge.
    struct TaskOutput
    {
        std::vector<PairResult> pending;
        std::vector<CallbackRecord> callbacks;
        std::vector<ContactInformation*> created;
    };

    static void StorePairMaterial(ContactInformation* m, const Shape* sA, const Shape* sB);
    static bool WantsCallback(const Body* a, const Body* b, const Shape* sA, const Shape* sB);
    void MergeResults(int task);

    const ShapeIntersect* m_intersect[kShapeTypeCount * kShapeTypeCount] = {};
    const RayIntersection* m_ray[kShapeTypeCount] = {};
    Scene* m_scene;
    std::unique_ptr<BroadPhaseManager> m_broadPhase;
    std::unique_ptr<ContactInformationManager> m_manifolds;
    std::vector<BroadPhasePair*> m_pairs;
    std::vector<IntersectTask2> m_tasks;
    std::vector<Task*> m_taskList;
    std::vector<TaskOutput> m_results;
    std::vector<CallbackRecord> m_callbacks;
};

} // namespace Dyn
