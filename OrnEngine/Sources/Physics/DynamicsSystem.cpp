#include "Physics/DynamicsSystem.h"

#include "Physics/PerfAnalyzer.h"
#include "Physics/Scene.h"
#include "Physics/ThreadPool.h"

namespace Dyn {

DynamicsSystem* gpDynamicsSystem = nullptr;

DynamicsSystem::DynamicsSystem(int32_t numThreads)
    : analyzer(std::make_unique<PerfAnalyzer>()), pool(std::make_unique<ThreadPool>(numThreads))
{
}

DynamicsSystem::~DynamicsSystem()
{
    for (Scene* s : scenes)
        delete s;
    scenes.clear();
    pool.reset();
    analyzer.reset();
}

DynamicsSystem* DynamicsSystem::CreateSystem(const SystemDesc* desc)
{
    if (gpDynamicsSystem)
        return gpDynamicsSystem;
    gpDynamicsSystem = new DynamicsSystem(desc ? desc->numThreads : 1);
    return gpDynamicsSystem;
}

void DynamicsSystem::ReleaseSystem()
{
    DynamicsSystem* s = gpDynamicsSystem;
    delete s;
    gpDynamicsSystem = nullptr;
}

Scene* DynamicsSystem::CreateScene(const SceneDesc* desc)
{
    Scene* s = new Scene(desc);
    scenes.push_back(s);
    return s;
}

} // namespace Dyn
