#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Dyn {

class Scene;
struct SceneDesc;
class ThreadPool;
class PerfAnalyzer;

struct SystemDesc
{
    int32_t numThreads = 1;
};

// Process-wide root of the physics: owns the worker pool, the profiler and the scenes.
class DynamicsSystem
{
public:
    // Returns the existing system when there is one; the description is then ignored.
    static DynamicsSystem* CreateSystem(const SystemDesc* desc);
    // Destroys every scene and the system.
    static void ReleaseSystem();

    Scene* CreateScene(const SceneDesc* desc);
    ThreadPool* GetPool() const { return pool.get(); }
    PerfAnalyzer* GetAnalyzer() const { return analyzer.get(); }
    int GetSceneCount() const { return int(scenes.size()); }

    ~DynamicsSystem();

private:
    explicit DynamicsSystem(int32_t numThreads);

    std::vector<Scene*> scenes;
    std::unique_ptr<PerfAnalyzer> analyzer;
    std::unique_ptr<ThreadPool> pool;
};

extern DynamicsSystem* gpDynamicsSystem;

} // namespace Dyn
