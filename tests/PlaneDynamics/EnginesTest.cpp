// The engine manager: power and throttle followers, starting and stopping, propellers, fire,
// sounds and persistence, on recorded effects and plain scene nodes.
#include "PlaneDynamicsSupport.h"

#include "../Entities/EntitySaveStore.h"
#include "3D/c3dNode.h"
#include "MPlaneInternals.h"
#include "TvEfx.h"

#include <map>
#include <memory>

namespace {

using namespace PlaneDynamicsTest;

Orn::tRefPtr<TvEfxDef> EngineDef(int id)
{
    Orn::tRefPtr<TvEfxDef> def;
    def.Attach(new TvEfxDef(id));
    return def;
}

// Scene nodes found by note, as a plane model holds them.
struct NodeSet
{
    std::map<std::string, std::unique_ptr<Orn::c3dNode>> nodes;
    Orn::c3dNode* Add(const std::string& note)
    {
        nodes[note].reset(new Orn::c3dNode());
        return nodes[note].get();
    }
    Orn::c3dNode* Get(const std::string& note) const
    {
        auto it = nodes.find(note);
        return it != nodes.end() ? it->second.get() : nullptr;
    }
    MEngineManager::NoteLookup Lookup() const
    {
        return [this](const char* note) { return Get(note); };
    }
};

class EnginesTest : public FlightFixture
{
protected:
    void SetUp() override
    {
        FlightFixture::SetUp();
        TvEfxLog::Enable(true);
        TvEfxLog::Clear();
        type.numEngines = 1;
        type.maxSpd = 150.0f;
        type.engineSoundEfx = EngineDef(10);
        type.windEfx = EngineDef(11);
        type.engineFireEfx = EngineDef(12);
        type.engineEfxes.push_back({EngineDef(13), Orn::cMatrix4x4::Identity()});
        type.engineFirePositions = {Orn::cVector3(1, 0, 0), Orn::cVector3(-1, 0, 0)};
        manager.view.root = &root;
    }
    void TearDown() override
    {
        TvEfxLog::Enable(false);
        TvEfxLog::Clear();
        FlightFixture::TearDown();
    }

    const PlaneGlobals& G() const { return PlaneGlobals::Instance(); }

    Orn::c3dNode root;
    NodeSet model;
    NodeSet cockpit;
    MEngineManager::sTypeView type;
    MEngineManager manager;
};

TEST_F(EnginesTest, PowerRisesWithoutOvershootAndLoadShowsTheChange)
{
    manager.init(&type, model.Lookup(), cockpit.Lookup(), false);
    manager.view.flying = true;
    manager.view.pwrInput = 1.0f;
    float last = manager.power;
    bool loadAboveHalf = false;
    for (int i = 0; i < 400; ++i)
    {
        manager.calcMove(0.05f);
        EXPECT_GE(manager.power, last - 1e-6f) << i;
        EXPECT_LE(manager.power, 1.0f) << i;
        EXPECT_LE(manager.powerSpeed, MEngineManager::POWER_SPEED_LIMIT) << i;
        EXPECT_LE(manager.powerSpeed, 3.0f * (manager.powerInput - last) + 1e-5f) << i;
        last = manager.power;
        loadAboveHalf = loadAboveHalf || manager.powerSpeed > 0.0f;
    }
    EXPECT_TRUE(loadAboveHalf);
    EXPECT_NEAR(manager.power, 1.0f, 1e-3f);
}

TEST_F(EnginesTest, BigPlanesThrottleAtHalfRate)
{
    for (bool big : {false, true})
    {
        MEngineManager m;
        m.view.bigPlane = big;
        m.init(&type, model.Lookup(), cockpit.Lookup(), false);
        m.throttle.currentValue = m.throttle.targetValue = 0.0f;
        m.view.pwrInput = 1.0f;
        for (int i = 0; i < 10; ++i)
            m.calcMove(0.05f);
        EXPECT_NEAR(m.throttle.currentValue, big ? 0.25f : 0.5f, 1e-5f) << big;
    }
}

TEST_F(EnginesTest, StopsThreeSecondsAfterPowerIsGoneAndStartsAfterOne)
{
    manager.init(&type, model.Lookup(), cockpit.Lookup(), false);
    manager.view.flying = false;
    manager.running = true;
    manager.rpm = 1.0f;
    manager.power = manager.powerSpeed = 0.0f;
    manager.throttle.currentValue = manager.throttle.targetValue = 0.0f;
    manager.flying.value = false;
    manager.StartEngineEffects();
    manager.runningSound.start(true);
    ASSERT_EQ(manager.engineEffects.size(), 1u);

    float t = 0.0f;
    while (manager.running && t < 10.0f)
    {
        manager.calcMove(0.05f);
        t += 0.05f;
    }
    EXPECT_NEAR(t, 3.05f, 0.051f);
    EXPECT_TRUE(manager.engineEffects.empty()) << "effects end with the stop";
    EXPECT_TRUE(bool(manager.runningSound.effect)) << "the sound runs down with the rpm";
    while (manager.rpm > 0.0f)
        manager.calcMove(0.05f);
    manager.calcMove(0.05f);
    EXPECT_FALSE(bool(manager.runningSound.effect));

    // Stopped on the ground: the engines start once power is up and a second has passed.
    manager.startStopTimer = 0.0f;
    manager.view.pwrInput = 0.5f;
    t = 0.0f;
    while (!manager.running && t < 10.0f)
    {
        manager.calcMove(0.05f);
        t += 0.05f;
    }
    EXPECT_NEAR(t, 1.05f, 0.051f);
    EXPECT_EQ(manager.engineEffects.size(), 1u);
}

TEST_F(EnginesTest, RocketLikeKamikazeRunsOnlyOnTurbo)
{
    manager.view.kamikaze = true;
    EXPECT_FALSE(manager.MayRun(true));
    manager.view.turboByte = true;
    EXPECT_TRUE(manager.MayRun(true));
    manager.view.turboByte = false;
    manager.view.hasTriggerGun = true;
    EXPECT_TRUE(manager.MayRun(true));
    EXPECT_FALSE(manager.MayRun(false));
}

TEST_F(EnginesTest, PropellersTurnInOppositeSensesAndShowTheirBand)
{
    type.numEngines = 2;
    for (const char* note : {"rotor0", "rotor_still0", "rotor_still_dam0", "rotor1", "rotor_still1", "rotor_still_dam1"})
        model.Add(note);
    cockpit.Add("rotor_still0");
    manager.init(&type, model.Lookup(), cockpit.Lookup(), false);
    ASSERT_EQ(manager.engines.size(), 2u);
    auto* e0 = static_cast<MEngineManager::RotorEngine*>(manager.engines[0]);
    auto* e1 = static_cast<MEngineManager::RotorEngine*>(manager.engines[1]);
    EXPECT_EQ(e0->direction, -1.0f);
    EXPECT_EQ(e1->direction, 1.0f);
    EXPECT_EQ(e0->rotor, model.Get("rotor0"));
    EXPECT_EQ(e1->rotorStill, model.Get("rotor_still1"));
    EXPECT_EQ(e0->rotorStillCockpit, cockpit.Get("rotor_still0"));
    EXPECT_EQ(e0->rotorCockpit, nullptr);

    struct Case
    {
        float speed;
        float still;  // the blurred share is the rest
    };
    const float stillOnly = G().Rotor.StillOnlySpeed;
    const float blurOnly = G().Rotor.BlurredOnlySpeed;
    for (const Case& c : {Case{stillOnly * 0.5f, 1.0f}, Case{stillOnly, 1.0f}, Case{blurOnly, 0.0f},
                          Case{blurOnly * 2.0f, 0.0f}, Case{0.5f * (stillOnly + blurOnly), 0.5f}})
    {
        e0->speed = c.speed;
        e0->updateVisibility();
        EXPECT_NEAR(model.Get("rotor_still0")->GetVisibility(), c.still, 1e-5f) << c.speed;
        EXPECT_NEAR(model.Get("rotor0")->GetVisibility(), 1.0f - c.still, 1e-5f) << c.speed;
        EXPECT_NEAR(cockpit.Get("rotor_still0")->GetVisibility(), 1.0f - c.still, 1e-5f) << "cockpit: blurred share";
        EXPECT_EQ(model.Get("rotor_still_dam0")->GetVisibility(), 0.0f);
    }

    // A single engine uses the bare notes and turns with +1.
    NodeSet single;
    single.Add("rotor");
    type.numEngines = 1;
    MEngineManager one;
    one.init(&type, single.Lookup(), MEngineManager::NoteLookup(), false);
    ASSERT_EQ(one.engines.size(), 1u);
    EXPECT_EQ(static_cast<MEngineManager::RotorEngine*>(one.engines[0])->direction, 1.0f);
    EXPECT_EQ(static_cast<MEngineManager::RotorEngine*>(one.engines[0])->rotor, single.Get("rotor"));
}

TEST_F(EnginesTest, WreckedPropellersShowDamageAndRunDown)
{
    model.Add("rotor_still");
    model.Add("rotor_still_dam");
    manager.init(&type, model.Lookup(), cockpit.Lookup(), false);
    auto* e = static_cast<MEngineManager::RotorEngine*>(manager.engines[0]);
    e->speed = 1.0f;
    manager.wreckAll();
    EXPECT_EQ(e->currentStill, model.Get("rotor_still_dam"));
    EXPECT_EQ(model.Get("rotor_still")->GetVisibility(), 0.0f);
    const float change = G().Rotor.RotorSpeedChange;
    e->calcMove(1.0f, 0.5f);
    EXPECT_NEAR(e->speed, std::max(1.0f - 0.5f * change, 0.0f), 1e-5f) << "full power does not hold it";
    for (int i = 0; i < 100; ++i)
        e->calcMove(1.0f, 0.5f);
    EXPECT_EQ(e->speed, 0.0f);
}

TEST_F(EnginesTest, EachEngineCatchesFireOnce)
{
    type.numEngines = 2;
    manager.init(&type, model.Lookup(), cockpit.Lookup(), false);
    EXPECT_FALSE(manager.isEngineInFire());
    manager.fireEngine(1);
    manager.fireEngine(1);
    manager.fireEngine(7);  // no such engine
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 12), 1u);
    EXPECT_TRUE(manager.engines[1]->wrecked);
    EXPECT_TRUE(manager.isEngineInFire());
    manager.repair();
    EXPECT_FALSE(manager.engines[1]->wrecked);
    EXPECT_TRUE(manager.isEngineInFire()) << "a burnt engine stays burnt";
    manager.fireEngine(1);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 12), 1u);
}

TEST_F(EnginesTest, EngineCountIsCappedAndZeroHasNone)
{
    for (int n : {0, 3, 4, 5, 9})
    {
        type.numEngines = n;
        MEngineManager m;
        m.view.root = &root;
        m.init(&type, model.Lookup(), cockpit.Lookup(), true);
        EXPECT_EQ(static_cast<int>(m.engines.size()), std::min(n, 4)) << n;
        m.view.flying = true;
        m.view.pwrInput = 1.0f;
        m.calcMove(0.05f);
        m.extrapolate(0.02f);
        EXPECT_TRUE(std::isfinite(m.power)) << n;
    }
}

TEST_F(EnginesTest, DopplerAndFlyByFollowTheCamera)
{
    manager.init(&type, model.Lookup(), cockpit.Lookup(), true);
    manager.view.flying = true;
    manager.view.hasCamera = true;
    manager.view.velocity = Orn::cVector3(0, 0, 100);
    manager.view.cameraPosition = Orn::cVector3(0, 0, 200);
    manager.reset(true);
    ASSERT_TRUE(bool(manager.runningSound.element));
    manager.calcMove(0.05f);
    EXPECT_GT(manager.runningSound.pitch.targetValue, G().EngineSound.EngineMaxFreq) << "approaching: higher";

    const float before = manager.runningSound.pitch.targetValue;
    manager.view.velocity = Orn::cVector3(0, 0, -100);
    manager.calcMove(0.0f);
    EXPECT_EQ(manager.runningSound.pitch.targetValue, before) << "no Doppler step at dt 0";

    // The camera half the pass time ahead on the path: "Pass" is 0.2.
    const MEngineManager::sSoundSetup& setup = MEngineManager::SoundSetup();
    manager.view.velocity = Orn::cVector3(0, 0, 100);
    manager.view.cameraPosition = Orn::cVector3(0, 0, 100.0f * 0.5f * setup.passTime);
    TvEfxLog::Clear();
    manager.calcMove(0.05f);
    bool passSent = false;
    for (const TvEfxLog::Entry& e : TvEfxLog::Entries())
        if (e.m_Name == "Pass" && e.m_Value == 0.2f)
            passSent = true;
    EXPECT_EQ(passSent, 100.0f * 0.5f * setup.passTime < setup.passDistance);
}

TEST_F(EnginesTest, EngineSoundGetsPowerAndLoad)
{
    manager.init(&type, model.Lookup(), cockpit.Lookup(), false);
    manager.reset(true);
    manager.view.flying = true;
    manager.view.pwrInput = 0.0f;
    TvEfxLog::Clear();
    manager.calcMove(0.05f);
    float rpmParam = -1.0f;
    float loadParam = -1.0f;
    for (const TvEfxLog::Entry& e : TvEfxLog::Entries())
    {
        if (e.m_Name == "rpm")
            rpmParam = e.m_Value;
        if (e.m_Name == "load")
            loadParam = e.m_Value;
    }
    EXPECT_FLOAT_EQ(rpmParam, manager.power);
    EXPECT_GE(loadParam, 0.0f);
    EXPECT_LT(loadParam, 0.5f) << "falling power: the load is below its resting 0.5";
}

TEST_F(EnginesTest, DyingSoundStartsTwoSecondsIntoAFastFall)
{
    type.deadMeatEfx = EngineDef(14);
    manager.init(&type, model.Lookup(), cockpit.Lookup(), true);
    manager.view.state = MPlaneDynamicsHost::STATE_FLYING;
    manager.view.deadMeat = true;
    manager.view.speed = 0.5f * type.maxSpd;
    float t = 0.0f;
    for (; t < 3.0f; t += 0.05f)
        manager.calcMove(0.05f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 14), 0u) << "too slow";
    manager.view.speed = 0.7f * type.maxSpd;
    manager.calcMove(0.05f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 14), 1u);
    EXPECT_EQ(manager.deadmeatSound.volume.currentValue, 0.0f);
    for (int i = 0; i < 10; ++i)
        manager.calcMove(0.05f);
    // The timer runs twice as fast from 30 on: the target rises by 1.6 per second.
    EXPECT_NEAR(manager.deadmeatSound.volume.targetValue, 1.6f * 0.5f, 1e-4f);
}

TEST_F(EnginesTest, SaveAndLoadRestoreTheStateWithoutStartingSounds)
{
    manager.init(&type, model.Lookup(), cockpit.Lookup(), true);
    manager.reset(true);
    manager.rpm = 0.7f;
    manager.startStopTimer = 1.5f;
    manager.flying.timer = 0.25f;
    manager.windSound.volume.targetValue = 0.4f;
    entitytest::RecordingSave save;
    manager.save(save);
    EXPECT_EQ(save.tables.count("engines"), 1u);
    EXPECT_EQ(save.values.count("runningSound.volume.currentValue"), 1u);

    TvEfxLog::Clear();
    MEngineManager loaded;
    loaded.view.root = &root;
    entitytest::RecordedLoad load(save);
    loaded.load(load);
    EXPECT_TRUE(loaded.running);
    EXPECT_FLOAT_EQ(loaded.rpm, 0.7f);
    EXPECT_FLOAT_EQ(loaded.startStopTimer, 1.5f);
    EXPECT_FLOAT_EQ(loaded.flying.timer, 0.25f);
    EXPECT_TRUE(loaded.flying.value);
    EXPECT_FLOAT_EQ(loaded.windSound.volume.targetValue, 0.4f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 10), 0u) << "loading starts no sound";
}

} // namespace
