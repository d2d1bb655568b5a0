#include "Physics/Scene.h"

#include "Collision/CollisionSystem.h"
#include "Collision/ContactInformationManager.h"
#include "Physics/DynamicsSystem.h"
#include "Physics/LCPSolver.h"
#include "Physics/LCPSolver2.h"
#include "Physics/PerfAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace Dyn {

namespace {
// Remainders of at most this many seconds are dropped instead of run as a partial sub-step.
constexpr float kMinPartialStep = 5e-05f;
}

Scene::Scene(const SceneDesc* desc)
    : timeStep(desc->timeStep), gravity(desc->gravity), solverType(desc->solverType),
      correctionFactor(desc->correctionFactor), warmStartFactor(desc->warmStartFactor),
      maxCorrectionDepth(desc->maxCorrectionDepth), maxSubSteps(desc->maxSubSteps),
      solverIterations(desc->solverIterations), sleepLinearVelocity(desc->sleepLinearVelocity),
      sleepAngularVelocity(desc->sleepAngularVelocity), sleepFrameCount(desc->sleepFrameCount),
      groupManager(this)
{
    if (gpDynamicsSystem && gpDynamicsSystem->GetPool())
        pool = gpDynamicsSystem->GetPool();
    else
    {
        // Without a system the scene runs its batches on the stepping thread.
        ownPool = std::make_unique<ThreadPool>(0);
        pool = ownPool.get();
    }
    collisionSystem = std::make_unique<CollisionSystem>(this);
    const size_t n = std::max<size_t>(1, pool->GetNumThreads());
    solverTasks.resize(n);
    solver2Tasks.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        solvers.push_back(std::make_unique<LCPSolver>(this));
        solvers2.push_back(std::make_unique<LCPSolver2>(this));
        solverTasks[i].scene = this;
        solverTasks[i].solver = solvers[i].get();
        solver2Tasks[i].scene = this;
        solver2Tasks[i].solver = solvers2[i].get();
        solverTaskPtrs.push_back(&solverTasks[i]);
        solver2TaskPtrs.push_back(&solver2Tasks[i]);
    }
    staticDynamics = bodyDynamics.Create();
    staticDynamics->Clear();
}

Scene::~Scene()
{
    ReleaseAllBodies();
    collisionSystem.reset();
}

Body* Scene::CreateBody(const BodyDesc* desc)
{
    Body* b;
    if (desc->flags & eBodyStatic)
        b = staticBodies.Create(this, staticDynamics, *desc, nextCreationIndex++);
    else
    {
        BodyDynamics* d = bodyDynamics.Create();
        d->Clear();
        b = dynamicBodies.Create(this, d, *desc, nextCreationIndex++);
    }
    for (const ShapeDesc* s : desc->shapes)
        b->CreateShape(s);
    return b;
}

void Scene::ReleaseBody(Body* body)
{
    if (!body || body->released)
        return;
    body->released = true;
    deadBodies.push_back(body);
}

void Scene::DestroyBody(Body* b)
{
    b->ReleaseAllShapes();
    BodyDynamics* d = b->GetDynamics();
    const bool isStatic = b->IsStatic();
    if (isStatic)
        staticBodies.Destroy(b);
    else
    {
        dynamicBodies.Destroy(b);
        bodyDynamics.Destroy(d);
    }
}

void Scene::KillDeadBodies()
{
    for (Body* b : deadBodies)
        DestroyBody(b);
    deadBodies.clear();
}

void Scene::ReleaseAllBodies()
{
    for (Body* b = staticBodies.First(); b; b = staticBodies.Next(b))
        b->ReleaseAllShapes();
    for (Body* b = dynamicBodies.First(); b; b = dynamicBodies.Next(b))
        b->ReleaseAllShapes();
    staticBodies.DestroyAll();
    while (Body* b = dynamicBodies.First())
    {
        BodyDynamics* d = b->GetDynamics();
        dynamicBodies.Destroy(b);
        bodyDynamics.Destroy(d);
    }
    deadBodies.clear();
}

void Scene::Simulate(float dt)
{
    if (PerfAnalyzer* a = gpPerfAnalyzer)
        a->NextFrame();
    PerfMeter meter("Simulate", ePerfSimulate);
    // Wraps instead of overflowing; bodies compare stamps only for equality.
    stepStamp = int32_t(uint32_t(stepStamp) + 1u);
    KillDeadBodies();
    SaveLastFrame();
    timeAccumulator += dt;
    int32_t n = maxSubSteps;
    while (n != 0 && timeAccumulator > timeStep)
    {
        OneSubStep(timeStep);
        --n;
        timeAccumulator -= timeStep;
    }
    if (n != 0 && timeAccumulator > kMinPartialStep)
        OneSubStep(timeAccumulator);
    timeAccumulator = 0.0f;
}

void Scene::SaveLastFrame()
{
    for (Body* b = dynamicBodies.First(); b; b = dynamicBodies.Next(b))
        b->GetDynamics()->lastPosition = b->GetPosition();
}

template <class TaskT>
void Scene::RunSolverTasks(std::vector<TaskT>& tasks, std::vector<Task*>& ptrs, float dt)
{
    const int g = groupManager.GetGroupCount();
    if (g == 0)
        return;
    PerfMeter meter("Solve", ePerfSolve);
    const int t = std::min<int>(g, int(tasks.size()));
    const int per = g / t;
    for (int i = 0; i < t; ++i)
    {
        tasks[size_t(i)].firstGroup = i * per;
        tasks[size_t(i)].lastGroup = (i == t - 1) ? g - 1 : i * per + per - 1;
        tasks[size_t(i)].timeStep = dt;
    }
    pool->AddTasks(ptrs.data(), t);
}

void Scene::ExportContacts()
{
    if (!userCallback)
        return;
    ContactInformationManager* cm = collisionSystem->GetContactManager();
    const int m = cm->GetManifoldNum();
    std::vector<ContactData> records(size_t(m) * 4);
    int k = 0;
    for (ContactInformation* mf = cm->First(); mf; mf = cm->Next(mf))
        for (int i = 0; i < mf->count; ++i)
        {
            const CachedContact& c = mf->contacts[i];
            ContactData& r = records[size_t(k++)];
            r.pointA = mf->bodyA->GetPosition().TransformPoint(c.pointA);
            r.pointB = mf->bodyB->GetPosition().TransformPoint(c.pointB);
            r.normal = c.normal;
            r.impulseB = c.normal * c.normalImpulse;
            r.impulseA = -r.impulseB;
            r.reserved1 = r.reserved2 = Vector();
            r.reserved3 = 0.0f;
        }
    userCallback->GetContactData(m == 0 ? nullptr : records.data(), k);
}

void Scene::OneSubStep(float dt)
{
    PredictBodyPositions(dt);
    collisionSystem->Collide();
    {
        PerfMeter meter("CreateGroups", ePerfCreateGroups);
        groupManager.CreateGroups();
    }
    if (solverType == 0 || solverType == 1)
    {
        if (solverType == 0)
            RunSolverTasks(solverTasks, solverTaskPtrs, dt);
        else
            RunSolverTasks(solver2Tasks, solver2TaskPtrs, dt);
        ExportContacts();
    }
    {
        PerfMeter meter("UpdatePosition", ePerfUpdatePosition);
        UpdatePosition(dt);
    }
    {
        PerfMeter meter("SleepGroups", ePerfSleepGroups);
        groupManager.SleepGroups();
    }
}

void Scene::PredictBodyPositions(float dt)
{
    for (Body* b = dynamicBodies.First(); b; b = dynamicBodies.Next(b))
    {
        if (b->IsSleeping())
            continue;
        BodyDynamics& d = *b->GetDynamics();
        d.velocity += d.force * (dt * d.inverseMass);
        if (!(b->GetFlags() & eBodyNoGravity))
            d.velocity += gravity * dt;
        d.velocity *= std::max(0.0f, 1.0f - dt * d.linearDamping);
        d.worldInverseInertia = WorldInverseInertia(b->GetPosition(), d.inverseInertia);
        d.angularVelocity += d.worldInverseInertia.Apply(d.torque) * dt;
        d.angularVelocity *= std::max(0.0f, 1.0f - dt * d.angularDamping);
        if (d.yawOnly)
            d.worldInverseInertia = WorldInverseInertia(b->GetPosition(), Vector(0.0f, d.inverseInertia.y, 0.0f));
    }
}

namespace {

// Rodrigues rotation of a row about the unit axis a by angle with cos c and sin s.
Vector RotateRow(const Vector& r, const Vector& a, float c, float s)
{
    const Vector p = a * a.Dot(r);
    const Vector q = r - p;
    return p + q * c + a.Cross(q) * s;
}

} // namespace

void Scene::UpdatePosition(float dt)
{
    if (dynamicBodies.Count() == 0)
        return;
    for (Body* b = dynamicBodies.First(); b; b = dynamicBodies.Next(b))
    {
        if (b->IsSleeping())
            continue;
        BodyDynamics& d = *b->GetDynamics();
        Matrix& pose = b->PositionRef();
        pose.T += (d.velocity + d.correctionVelocity) * dt;

        const Vector u = (d.angularVelocity + d.correctionAngularVelocity) * 100.0f;
        const float ul = u.Length();
        if (ul > 1e-05f)
        {
            const Vector axis = u * (1.0f / ul);
            const float angle = dt * ul * 0.01f;
            const float c = std::cos(angle), s = std::sin(angle);
            Vector z = RotateRow(pose.Z, axis, c, s);
            Vector y = RotateRow(pose.Y, axis, c, s);
            z = z.Normalized();
            Vector x = y.Cross(z).Normalized();
            y = z.Cross(x);
            pose.X = x;
            pose.Y = y;
            pose.Z = z;
        }

        const float lin = std::max(0.0f, 1.0f - dt * d.linearDamping);
        const float ang = std::max(0.0f, 1.0f - dt * d.angularDamping);
        d.angularVelocity *= ang;
        d.velocity *= lin;
        if (d.velocity.LengthSq() > d.maxLinearVelocity * d.maxLinearVelocity)
            d.velocity = d.velocity * (d.maxLinearVelocity / d.velocity.Length());
        if (d.angularVelocity.LengthSq() > d.maxAngularVelocity * d.maxAngularVelocity)
            d.angularVelocity = d.angularVelocity * (d.maxAngularVelocity / d.angularVelocity.Length());

        if (d.angularVelocity.LengthSq() > sleepAngularVelocity * sleepAngularVelocity
            || d.velocity.LengthSq() > sleepLinearVelocity * sleepLinearVelocity)
        {
            b->SetToActive();
            b->sleepCounter = sleepFrameCount;
        }
        else if (--b->sleepCounter < 0)
        {
            d.velocity *= 0.9f;
            d.angularVelocity *= 0.9f;
            b->SetToInactive();
        }
        d.force = d.torque = Vector();
        d.correctionVelocity = d.correctionAngularVelocity = Vector();
    }
}

void Scene::LCPSolverTask::Run()
{
    InteractionGroupManager& gm = scene->GetGroupManager();
    for (int32_t g = firstGroup; g <= lastGroup; ++g)
    {
        solver->PreStep(gm.GetGroup(g), timeStep);
        solver->SolveConstraints(timeStep);
    }
}

void Scene::LCPSolver2Task::Run()
{
    InteractionGroupManager& gm = scene->GetGroupManager();
    for (int32_t g = firstGroup; g <= lastGroup; ++g)
    {
        solver->PreStep(gm.GetGroup(g), timeStep);
        solver->SolveConstraints(timeStep);
    }
}

} // namespace Dyn
