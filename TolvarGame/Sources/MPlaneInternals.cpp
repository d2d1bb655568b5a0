#include "MPlaneInternals.h"

#include "3D/c3dNode.h"
#include "PlaneGlobals.h"
#include "PlaneMath.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"
#include "TvEfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr float kEngineTwoPi = 6.2831853f;

float EngineWrapAngle(float a)
{
    a = std::fmod(a, kEngineTwoPi);
    return a < 0.0f ? a + kEngineTwoPi : a;
}

// Stops an effect, leaves it to the effects manager to drop once it is over, and lets go of it.
void DropEngineEffect(Orn::tRefPtr<TvEfx>& efx)
{
    if (efx)
    {
        efx->Stop();
        efx->m_ReleaseWhenEnded = 1;
    }
    efx = nullptr;
}

Orn::tRefPtr<TvEfx> StartEngineEffect(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node,
                                      const Orn::cMatrix4x4& at)
{
    return TvEfx::Get(def, node, at, true, false, nullptr);
}

void ShowNode(Orn::c3dNode* node, float visibility)
{
    if (node != nullptr)
        node->SetVisibility(visibility, false);
}

// A turn about the node's own z axis, keeping its position.
void SpinNode(Orn::c3dNode* node, float angle)
{
    if (node == nullptr)
        return;
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m.SetRow(0, Orn::cVector3(c, s, 0.0f));
    m.SetRow(1, Orn::cVector3(-s, c, 0.0f));
    m.SetRow(3, node->GetLocalMatrix().GetRow(3));
    node->SetLocalMatrix(m);
}

Orn::tRefPtr<TvEfxDef> EffectDefByName(const char* name)
{
    return MEngineManager::s_EffectDefByName != nullptr ? MEngineManager::s_EffectDefByName(name)
                                                        : TvEfxDef::GetEffectDef(Orn::tString<char>(name), true);
}

Orn::c3dNode* FindNote(const MEngineManager::NoteLookup& lookup, const char* note)
{
    return lookup ? lookup(note) : nullptr;
}

} // namespace

// ---- followers --------------------------------------------------------------------------------

void MEngineManager::TargetValueHelper::Step(float dt)
{
    const float step = rate * dt;
    if (step > std::fabs(currentValue - targetValue))
        currentValue = targetValue;
    else
        currentValue += targetValue > currentValue ? step : -step;
}

void MEngineManager::TargetValueHelper::load(LoadInterface& l)
{
    l.LoadValue("currentValue", currentValue);
    l.LoadValue("rate", rate);
    l.LoadValue("targetValue", targetValue);
}

void MEngineManager::TargetValueHelper::save(SaveInterface& s) const
{
    s.SaveValue("currentValue", currentValue);
    s.SaveValue("rate", rate);
    s.SaveValue("targetValue", targetValue);
}

void MEngineManager::BoolSmoother::Update(bool b, float dt)
{
    if (b == value)
    {
        timer = 0.0f;
        return;
    }
    timer += dt;
    if (timer > timeOut)
        value = b;
}

void MEngineManager::BoolSmoother::load(LoadInterface& l)
{
    l.LoadValue("value", value);
    l.LoadValue("timeOut", timeOut);
    l.LoadValue("timer", timer);
}

void MEngineManager::BoolSmoother::save(SaveInterface& s) const
{
    s.SaveValue("value", value);
    s.SaveValue("timeOut", timeOut);
    s.SaveValue("timer", timer);
}

// ---- sounds -----------------------------------------------------------------------------------

MEngineManager::SoundEfx::SoundEfx() = default;

MEngineManager::SoundEfx::~SoundEfx()
{
    stop();
}

void MEngineManager::SoundEfx::start(bool restart)
{
    if (effect)
    {
        if (!restart)
            return;
        effect->Restart();
    }
    else if (definition && node != nullptr)
        effect = StartEngineEffect(definition, node, Orn::cMatrix4x4::Identity());
    if (effect)
        element = effect->GetActiveElement("Sound");
}

void MEngineManager::SoundEfx::stop()
{
    DropEngineEffect(effect);
    element = nullptr;
}

void MEngineManager::SoundEfx::move(float dt)
{
    if (!element)
        return;
    pitch.Step(dt);
    volume.Step(dt);
    element->SetPitch(pitch.currentValue);
    element->SetVolume(volume.currentValue);
}

void MEngineManager::SoundEfx::load(LoadInterface& l)
{
    {
        LoadInterfaceSubTable t = l.GetTable("volume");
        volume.load(t);
    }
    LoadInterfaceSubTable t = l.GetTable("pitch");
    pitch.load(t);
}

void MEngineManager::SoundEfx::save(SaveInterface& s) const
{
    {
        SaveInterfaceSubTable t = s.CreateTable("volume");
        volume.save(t);
    }
    SaveInterfaceSubTable t = s.CreateTable("pitch");
    pitch.save(t);
}

// ---- engines ----------------------------------------------------------------------------------

MEngineManager::Engine::Engine() = default;

MEngineManager::Engine::~Engine()
{
    // Already marked to be dropped once over when it was started.
    fireEffect = nullptr;
}

void MEngineManager::Engine::init(const NoteLookup&, const NoteLookup&, int, float)
{
    reset();
}

void MEngineManager::Engine::reset()
{
    wrecked = false;
    DropEngineEffect(fireEffect);
}

void MEngineManager::Engine::reset(bool)
{
    reset();
}

void MEngineManager::Engine::wreck()
{
    wrecked = true;
}

void MEngineManager::Engine::calcMove(float, float) {}

void MEngineManager::Engine::extrapolate(float) {}

void MEngineManager::Engine::updateVisibility() {}

void MEngineManager::Engine::fire(Orn::c3dNode* root, const Orn::tRefPtr<TvEfxDef>& fireDef, const Orn::cVector3& at)
{
    // An engine burns once: repairs leave it burnt.
    if (burning)
        return;
    if (!wrecked)
        wreck();
    if (root != nullptr && fireDef)
    {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        fireEffect = StartEngineEffect(fireDef, root, m);
        if (fireEffect)
            fireEffect->m_ReleaseWhenEnded = 1;
    }
    burning = true;
}

void MEngineManager::RotorEngine::init(const NoteLookup& model, const NoteLookup& cockpit, int index, float spread)
{
    // Neighbouring propellers turn in opposite senses; a single engine (index -1) turns with +1.
    direction = (index & 1) != 0 ? 1.0f : -1.0f;
    char suffix[16] = "";
    if (index >= 0)
        std::snprintf(suffix, sizeof suffix, "%d", index);
    const std::string blurred = std::string("rotor") + suffix;
    const std::string still = std::string("rotor_still") + suffix;
    const std::string damaged = std::string("rotor_still_dam") + suffix;
    rotor = FindNote(model, blurred.c_str());
    rotorStill = FindNote(model, still.c_str());
    rotorStillDam = FindNote(model, damaged.c_str());
    rotorCockpit = FindNote(cockpit, blurred.c_str());
    rotorStillCockpit = FindNote(cockpit, still.c_str());
    rotorStillDamCockpit = FindNote(cockpit, damaged.c_str());
    const PlaneGlobals& g = PlaneGlobals::Instance();
    spinRate = (1.0f + spread * g.Rotor.SpeedRandom) * g.Rotor.SpeedBase;
    reset();
}

void MEngineManager::RotorEngine::reset()
{
    ShowNode(rotorStillDam, 0.0f);
    ShowNode(rotorStillDamCockpit, 0.0f);
    ShowNode(rotorStill, 1.0f);
    ShowNode(rotorStillCockpit, 0.0f);
    currentStill = rotorStill;
    currentStillCockpit = rotorStillCockpit;
    angle = displayAngle = Orn::ThreadRandom::GetInRange(1, 0.0f, kEngineTwoPi);
    Engine::reset();
}

void MEngineManager::RotorEngine::reset(bool running)
{
    reset();
    speed = running ? 1.0f : 0.0f;
    updateVisibility();
}

void MEngineManager::RotorEngine::wreck()
{
    if (wrecked)
        return;
    wrecked = true;
    ShowNode(rotorStill, 0.0f);
    ShowNode(rotorStillDam, 1.0f);
    ShowNode(rotorStillCockpit, 0.0f);
    ShowNode(rotorStillDamCockpit, 1.0f);
    currentStill = rotorStillDam;
    currentStillCockpit = rotorStillDamCockpit;
}

void MEngineManager::RotorEngine::calcMove(float targetSpeed, float dt)
{
    const float change = dt * PlaneGlobals::Instance().Rotor.RotorSpeedChange;
    // A wrecked propeller runs down whatever the power.
    const float target = wrecked ? 0.0f : targetSpeed;
    if (std::fabs(speed - target) < change)
        speed = target;
    else
        speed += speed < target ? change : -change;
    angle = EngineWrapAngle(angle + speed * spinRate * dt);
}

void MEngineManager::RotorEngine::extrapolate(float t)
{
    displayAngle = EngineWrapAngle(speed * spinRate * t + angle);
    const float still = PlaneGlobals::Instance().Rotor.StillMultiplier;
    SpinNode(rotor, -(displayAngle * direction));
    SpinNode(rotorCockpit, -(displayAngle * direction));
    SpinNode(currentStill, -(displayAngle * still * direction));
    SpinNode(currentStillCockpit, -(displayAngle * still * direction));
    updateVisibility();
}

void MEngineManager::RotorEngine::updateVisibility()
{
    // Still blades at low speed, the blurred disc at high speed, blended between.
    const PlaneGlobals& g = PlaneGlobals::Instance();
    const float a = g.Rotor.BlurredOnlySpeed;
    const float b = g.Rotor.StillOnlySpeed;
    float s = 1.0f;
    float d = 0.0f;
    if (a != b)
    {
        s = 1.0f - (speed - b) / (a - b);
        if (s < 0.0f)
        {
            s = 0.0f;
            d = 1.0f;
        }
        else if (s > 1.0f)
        {
            s = 1.0f;
            d = 0.0f;
        }
        else
            d = 1.0f - s;
    }
    ShowNode(currentStill == rotorStill ? rotorStillDam : rotorStill, 0.0f);
    ShowNode(currentStillCockpit == rotorStillCockpit ? rotorStillDamCockpit : rotorStillCockpit, 0.0f);
    ShowNode(currentStill, s);
    // The cockpit's still blades take the blurred share.
    ShowNode(currentStillCockpit, d);
    ShowNode(rotor, d);
    ShowNode(rotorCockpit, d);
}

// ---- manager ----------------------------------------------------------------------------------

MEngineManager::sSoundSetup& MEngineManager::SoundSetup()
{
    static sSoundSetup s_Setup;
    return s_Setup;
}

MEngineManager::MEngineManager() = default;

MEngineManager::~MEngineManager()
{
    StopEngineEffects();
    for (Engine* e : engines)
        delete e;
    engines.clear();
}

bool MEngineManager::MayRun(bool flyingValue) const
{
    return flyingValue && (view.turboByte || !view.kamikaze || view.hasTriggerGun);
}

void MEngineManager::init(sTypeView* planeType, const NoteLookup& model, const NoteLookup& cockpit, bool run)
{
    type = planeType;
    const PlaneGlobals& g = PlaneGlobals::Instance();
    deadMeatSoundTimer = 0.0f;
    throttle.rate = view.bigPlane ? 0.5f : 1.0f;

    const auto setUp = [&](SoundEfx& sound, const Orn::tRefPtr<TvEfxDef>& def) {
        sound.node = view.root;
        sound.definition = def;
        sound.pitch.rate = g.EngineSound.PitchChangeRate;
        sound.volume.rate = g.EngineSound.VolumeChangeRate;
    };
    setUp(runningSound, type->engineSoundEfx);
    if (!type->deadMeatEfx)
        type->deadMeatEfx = EffectDefByName(view.bigPlane ? "DyingBigPlane" : "DyingSmallPlane");
    if (type->deadMeatEfx)
        setUp(deadmeatSound, type->deadMeatEfx);
    setUp(windSound, type->windEfx);
    deadmeatSound.volume.currentValue = deadmeatSound.volume.targetValue = 0.0f;
    windSound.volume.currentValue = windSound.volume.targetValue = 0.0f;
    if (!type->tooFastEfx)
        type->tooFastEfx = EffectDefByName(view.bigPlane ? "FallingBigPlane" : "FallingSmallPlane");
    if (type->tooFastEfx)
        setUp(fallSound, type->tooFastEfx);
    fallSound.volume.currentValue = fallSound.volume.targetValue = 0.0f;

    flying.timeOut = g.EngineSound.IdleSafetyTime;
    flying.value = run;
    flying.timer = 0.0f;
    if (run && MayRun(true))
    {
        running = true;
        runningSound.volume.currentValue = runningSound.volume.targetValue = 1.0f;
        rpm = 1.0f;
        StartEngineEffects();
    }
    else
    {
        running = false;
        runningSound.volume.currentValue = runningSound.volume.targetValue = 0.0f;
        rpm = 0.0f;
        StopEngineEffects();
    }

    // Spread of the propeller speeds over the engines, shuffled. More than four engines are not
    // modelled; none leaves the draws out.
    const int n = std::min(std::max(type->numEngines, 0), kMaxEngines);
    float spread[kMaxEngines + 1] = {};
    if (n > 0)
    {
        const float lo = Orn::ThreadRandom::GetInRange(1, 0.0f, 0.2f);
        const float hi = Orn::ThreadRandom::GetInRange(1, 8.0f, 1.0f);
        for (int i = 0; i <= n; ++i)
            spread[i] = lo + (static_cast<float>(i) / static_cast<float>(n)) * (hi - lo);
        for (int i = 1; i <= n; ++i)
            std::swap(spread[i], spread[Orn::ThreadRandom::GetInteger(1) % static_cast<uint32_t>(i + 1)]);
    }

    startStopTimer = 0.0f;
    for (Engine* e : engines)
        delete e;
    engines.clear();
    for (int i = 0; i < n; ++i)
    {
        Engine* e = type->jetEngines ? static_cast<Engine*>(new JetEngine()) : new RotorEngine();
        engines.push_back(e);
        e->init(model, cockpit, n >= 2 ? i : -1, spread[i]);
    }
}

void MEngineManager::calcMove(float dt)
{
    const PlaneGlobals& g = PlaneGlobals::Instance();

    throttle.targetValue = view.pwrInput;
    throttle.Step(dt);
    const float t = powerInput = throttle.currentValue;

    // Power follows the throttle as a damped mass: its speed grows with the gap, never beyond
    // the limit, and never faster than closes the gap in a third of a second.
    powerSpeed = PlaneMath::Clamp(powerSpeed + (t - power) * 0.8f * dt, -POWER_SPEED_LIMIT, POWER_SPEED_LIMIT);
    if (t > power)
        powerSpeed = std::min(powerSpeed, 3.0f * (t - power));
    else
        powerSpeed = std::max(powerSpeed, 3.0f * (t - power));
    power += dt * powerSpeed;
    const float load = PlaneMath::Clamp(2.7f * powerSpeed + 0.5f, 0.0f, 1.0f);

    flying.Update(view.flying, dt);
    const bool mayRun = MayRun(flying.value);

    float target = 0.0f;
    if (running)
    {
        rpm = std::min(rpm + dt, 1.0f);
        target = PlaneMath::ClampBetween(g.Rotor.IdlePowerSpeed + (g.Rotor.MaxPowerSpeed - g.Rotor.IdlePowerSpeed) * power,
                                    g.Rotor.IdlePowerSpeed, g.Rotor.MaxPowerSpeed);
        if (mayRun || power != 0.0f)
            startStopTimer = 0.0f;
        else
        {
            startStopTimer += dt;
            if (startStopTimer > 3.0f)
            {
                // The sound plays on while the engines run down.
                running = false;
                startStopTimer = 0.0f;
                StopEngineEffects();
            }
        }
    }
    if (!running)
    {
        rpm = std::max(rpm - dt, 0.0f);
        startStopTimer += dt;
        target = 0.0f;
        if (mayRun || (startStopTimer > 1.0f && power > 0.0f))
        {
            if (dt > 0.0f)
            {
                runningSound.start(true);
                StartEngineEffects();
                running = true;
                startStopTimer = 0.0f;
            }
        }
        else if (rpm == 0.0f)
        {
            runningSound.stop();
            StopEngineEffects();
        }
    }

    for (Engine* e : engines)
        e->calcMove(target, dt);

    float w = 1.0f;
    if (!mayRun)
    {
        const float r = g.EngineSound.IdleOffVolume != 0.0f
                            ? PlaneMath::Clamp(1.0f - power / g.EngineSound.IdleOffVolume, 0.0f, 1.0f)
                            : 1.0f;
        w = std::min(g.EngineSound.IdleAndEngineVolMax - (running ? r : 1.0f), 1.0f);
    }
    runningSound.volume.targetValue = w;

    const sSoundSetup& setup = SoundSetup();
    float pass = 0.0f;
    if (view.hasCamera)
    {
        const Orn::cVector3 c = view.cameraPosition;
        const float dNow = PlaneMath::Length(view.position - c);
        // No time has passed at dt 0: the pitch keeps its target.
        if (dt > 0.0f && setup.dopplerConstant != 0.0f)
        {
            const Orn::cVector3 prev = view.position - (view.velocity - view.cameraVelocity) * dt;
            const float d = PlaneMath::Clamp((PlaneMath::Length(prev - c) - dNow) / (dt * setup.dopplerConstant), setup.dopplerMin,
                                        setup.dopplerMax);
            runningSound.pitch.targetValue = (1.0f + d) * g.EngineSound.EngineMaxFreq;
        }
        const float v2 = view.velocity.Dot(view.velocity);
        const float toClosest = v2 > 0.0f ? (c - view.position).Dot(view.velocity) / v2 : 10000.0f;
        if (std::fabs(toClosest - 0.5f * setup.passTime) < 0.3f && dNow < setup.passDistance)
            pass = 0.2f;
    }
    if (runningSound.element)
    {
        runningSound.element->SetParam("rpm", power);
        runningSound.element->SetParam("load", load);
        runningSound.element->SetParam("Pass", pass);
    }

    const int state = view.state;
    if (dt > 0.0f && state >= 4 && state <= 7)
    {
        const float ratio = type != nullptr && type->maxSpd != 0.0f ? view.speed / type->maxSpd : 0.0f;
        if (view.deadMeat)
        {
            deadMeatSoundTimer += dt;
            if (deadMeatSoundTimer >= 30.0f)
            {
                deadMeatSoundTimer += dt;
                deadmeatSound.volume.targetValue = std::min((deadMeatSoundTimer - 30.0f) * 0.8f, 1.0f);
            }
            else if (deadMeatSoundTimer >= 2.0f && ratio > 0.6f)
            {
                deadmeatSound.start(true);
                deadmeatSound.volume.currentValue = deadmeatSound.volume.targetValue = 0.0f;
                deadMeatSoundTimer = 30.0f;
            }
        }
        const PlaneGlobals::sSound& s = g.Sound;
        SpeedSound(windSound, ratio, s.WindVolMinSpdRatio, s.WindVolMaxSpdRatio, s.WindPitchMinSpdRatio,
                   s.WindPitchMaxSpdRatio, s.WindPitchMin, s.WindPitchMax);
        SpeedSound(fallSound, ratio, s.FallVolMinSpdRatio, s.FallVolMaxSpdRatio, s.FallPitchMinSpdRatio,
                   s.FallPitchMaxSpdRatio, s.FallPitchMin, s.FallPitchMax);
    }

    runningSound.move(dt);
    deadmeatSound.move(dt);
    windSound.move(dt);
    fallSound.move(dt);
}

void MEngineManager::SpeedSound(SoundEfx& sound, float g, float volMin, float volMax, float pitchMinRatio,
                                float pitchMaxRatio, float pitchMin, float pitchMax)
{
    const float a = volMax != volMin ? PlaneMath::Clamp((g - volMin) / (volMax - volMin), 0.0f, 1.0f) : 0.0f;
    const float p = pitchMaxRatio != pitchMinRatio
                        ? PlaneMath::ClampBetween(pitchMin + (pitchMax - pitchMin) * (g - pitchMinRatio) /
                                                            (pitchMaxRatio - pitchMinRatio),
                                             pitchMin, pitchMax)
                        : pitchMin;
    sound.start(false);
    sound.volume.targetValue = a;
    sound.pitch.targetValue = p;
}

void MEngineManager::extrapolate(float t)
{
    for (Engine* e : engines)
        e->extrapolate(t);
}

void MEngineManager::updateVisibility()
{
    for (Engine* e : engines)
        e->updateVisibility();
}

void MEngineManager::reset(bool run)
{
    const bool a = run && MayRun(true);
    startStopTimer = 0.0f;
    for (Engine* e : engines)
        e->reset(a);
    const float b = a ? 1.0f : 0.0f;
    throttle.currentValue = throttle.targetValue = b;
    flying.timer = 0.0f;
    flying.value = a;
    running = a;
    rpm = b;
    power = powerInput = b;
    if (a)
    {
        runningSound.start(true);
        runningSound.volume.currentValue = runningSound.volume.targetValue = 1.0f;
        StartEngineEffects();
    }
}

void MEngineManager::repair()
{
    for (Engine* e : engines)
        e->reset();
}

void MEngineManager::wreckEngine(int index)
{
    if (index >= 0 && index < static_cast<int>(engines.size()))
        engines[static_cast<size_t>(index)]->wreck();
}

void MEngineManager::wreckAll()
{
    for (Engine* e : engines)
        e->wreck();
}

void MEngineManager::fireEngine(int index)
{
    if (index < 0 || index >= static_cast<int>(engines.size()))
        return;
    Orn::cVector3 at;
    Orn::tRefPtr<TvEfxDef> def;
    if (type != nullptr)
    {
        def = type->engineFireEfx;
        if (static_cast<size_t>(index) < type->engineFirePositions.size())
            at = type->engineFirePositions[static_cast<size_t>(index)];
    }
    engines[static_cast<size_t>(index)]->fire(view.root, def, at);
}

bool MEngineManager::isEngineInFire() const
{
    return std::any_of(engines.begin(), engines.end(), [](const Engine* e) { return e->burning; });
}

void MEngineManager::updateRotorSpeeds()
{
    // The next calcMove takes its stop decision at once.
    startStopTimer = 60.0f;
}

void MEngineManager::StartEngineEffects()
{
    if (!engineEffects.empty() || type == nullptr)
        return;
    for (const sTypeView::sEngineEfx& e : type->engineEfxes)
        engineEffects.push_back(StartEngineEffect(e.def, view.root, e.local));
}

void MEngineManager::StopEngineEffects()
{
    while (!engineEffects.empty())
    {
        DropEngineEffect(engineEffects.back());
        engineEffects.pop_back();
    }
}

void MEngineManager::load(LoadInterface& l)
{
    l.LoadValue("running", running);
    {
        LoadInterfaceSubTable t = l.GetTable("flying");
        flying.load(t);
    }
    l.LoadValue("RPM", rpm);
    l.LoadValue("startStopTimer", startStopTimer);
    const char* const names[] = {"runningSound", "deadmeatSound", "windSound", "fallSound"};
    SoundEfx* sounds[] = {&runningSound, &deadmeatSound, &windSound, &fallSound};
    for (int i = 0; i < 4; ++i)
    {
        LoadInterfaceSubTable t = l.GetTable(names[i]);
        sounds[i]->load(t);
    }
    LoadInterfaceSubTable enginesTable = l.GetTable("engines");
}

void MEngineManager::save(SaveInterface& s) const
{
    s.SaveValue("running", running);
    {
        SaveInterfaceSubTable t = s.CreateTable("flying");
        flying.save(t);
    }
    s.SaveValue("RPM", rpm);
    s.SaveValue("startStopTimer", startStopTimer);
    const char* const names[] = {"runningSound", "deadmeatSound", "windSound", "fallSound"};
    const SoundEfx* sounds[] = {&runningSound, &deadmeatSound, &windSound, &fallSound};
    for (int i = 0; i < 4; ++i)
    {
        SaveInterfaceSubTable t = s.CreateTable(names[i]);
        sounds[i]->save(t);
    }
    SaveInterfaceSubTable enginesTable = s.CreateTable("engines");
}

// ---- control surfaces -------------------------------------------------------------------------

MPlaneControlSurface::MPlaneControlSurface(Type surfaceType, Orn::c3dNode* surfaceNode, float maximum)
    : type(surfaceType)
    , node(surfaceNode)
    , maxAngle(maximum)
    , rest(surfaceNode != nullptr ? surfaceNode->GetLocalMatrix() : Orn::cMatrix4x4::Identity())
{
}

MPlaneControlSurface::Type MPlaneControlSurface::GetType(const char* word)
{
    struct Word
    {
        const char* text;
        Type type;
    };
    static const Word kWords[] = {
        {"aileron_l", AILERON_L}, {"aileron_r", AILERON_R}, {"elevator", ELEVATOR},
        {"elevator_l", ELEVATOR}, {"elevator_r", ELEVATOR}, {"rudder", RUDDER},
    };
    if (word != nullptr)
        for (const Word& w : kWords)
            if (std::strcmp(word, w.text) == 0)
                return w.type;
    return NONE;
}

void MPlaneControlSurface::SetControl(float c)
{
    if (c == deflection || node == nullptr)
        return;
    // A hidden surface (broken off) keeps its last pose.
    if (node->GetVisibility() <= 0.0f)
        return;
    if (std::fabs(deflection - c) >= 0.05f)
        c = c > deflection ? deflection + 0.05f : deflection - 0.05f;
    deflection = c;
    // A turn of the rest pose about the hinge, the node's own y axis; never accumulated.
    const float theta = -(c * maxAngle);
    Orn::cMatrix4x4 r = Orn::cMatrix4x4::Identity();
    r.SetRow(0, Orn::cVector3(std::cos(theta), 0.0f, -std::sin(theta)));
    r.SetRow(2, Orn::cVector3(std::sin(theta), 0.0f, std::cos(theta)));
    node->SetLocalMatrix(r * rest);
}

// ---- part animator ----------------------------------------------------------------------------

MPlanePartAnimator::MPlanePartAnimator() = default;
MPlanePartAnimator::~MPlanePartAnimator() = default;

void MPlanePartAnimator::Setup(AnimTarget* anim, const PartDesc& gearsDesc, const PartDesc& wingsDesc,
                               const PartDesc& bayDoorDesc)
{
    mEnabled = true;
    animNode = anim;
    animId = -1;
    lastFrame = -1.0f;
    Part* parts[] = {&gears, &wings, &bayDoor};
    const PartDesc* descs[] = {&gearsDesc, &wingsDesc, &bayDoorDesc};
    for (int i = 0; i < 3; ++i)
    {
        *parts[i] = Part();
        parts[i]->moving = true;
    }
    if (anim == nullptr)
        return;
    animId = anim->GetAnimID("default");
    for (int i = 0; i < 3; ++i)
    {
        if (!descs[i]->present)
            continue;
        Part& p = *parts[i];
        const float time = descs[i]->time >= 0.0f ? descs[i]->time : std::fabs(descs[i]->deployed - descs[i]->stowed);
        p.enabled = true;
        p.target = false;
        p.current = 0.0f;
        p.stowedFrame = descs[i]->stowed;
        p.deployedFrame = descs[i]->deployed;
        p.rate = time > 0.0f ? 1.0f / time : 0.0f;
    }
}

void MPlanePartAnimator::Part::Step(float dt, float now)
{
    if ((current == 1.0f && target) || (current == 0.0f && !target))
    {
        moving = false;
        return;
    }
    moving = true;
    current += target ? rate * dt : -rate * dt;
    current = current < 0.0f ? 0.0f : (current > 1.0f ? 1.0f : current);
    lastTime = now;
}

void MPlanePartAnimator::Part::Load(LoadInterface& l)
{
    l.LoadValue("targst", target);
    l.LoadValue("curst", current);
    // A damaged save must not put the part outside its range.
    current = std::isfinite(current) ? std::min(std::max(current, 0.0f), 1.0f) : 0.0f;
}

void MPlanePartAnimator::Part::Save(SaveInterface& s) const
{
    s.SaveValue("targst", target);
    s.SaveValue("curst", current);
}

void MPlanePartAnimator::Move(float dt)
{
    // Wings unfold fully before the gear moves; the gear is fully up before the doors move.
    wings.Step(dt, m_Now);
    if (!wings.enabled || wings.current == 1.0f)
        gears.Step(dt, m_Now);
    if (!gears.enabled || gears.current == 0.0f)
        bayDoor.Step(dt, m_Now);
    if (!gears.moving && !wings.moving && !bayDoor.moving)
        mEnabled = false;
}

void MPlanePartAnimator::UpdateAnimFrame()
{
    if (m_DeadMeat)
        return;
    const Part* shown = nullptr;
    if (wings.enabled && wings.current != 1.0f)
        shown = &wings;
    else if (gears.enabled)
        shown = gears.current == 0.0f && bayDoor.enabled ? &bayDoor : &gears;
    else if (bayDoor.enabled)
        shown = &bayDoor;
    if (shown == nullptr)
        return;
    float c = shown->current;
    if (shown->moving && shown->lastTime >= 0.0f)
        c += (shown->target ? 1.0f : -1.0f) * (m_Now - shown->lastTime) * shown->rate;
    const float lo = std::min(shown->stowedFrame, shown->deployedFrame);
    const float hi = std::max(shown->stowedFrame, shown->deployedFrame);
    const float frame = std::min(std::max(shown->stowedFrame + (shown->deployedFrame - shown->stowedFrame) * c, lo), hi);
    if (frame != lastFrame)
    {
        lastFrame = frame;
        if (animNode != nullptr)
            animNode->SetAnimFrame(animId, frame, true);
    }
}

void MPlanePartAnimator::Load(LoadInterface& l)
{
    l.LoadValue("animFrame", lastFrame);
    const char* const names[] = {"gears", "wings", "baydoor"};
    Part* parts[] = {&gears, &wings, &bayDoor};
    for (int i = 0; i < 3; ++i)
    {
        LoadInterfaceSubTable t = l.GetTable(names[i]);
        parts[i]->Load(t);
    }
    // The model shows the loaded positions at once.
    lastFrame = -1.0f;
    UpdateAnimFrame();
}

void MPlanePartAnimator::Save(SaveInterface& s) const
{
    s.SaveValue("animFrame", lastFrame);
    const char* const names[] = {"gears", "wings", "baydoor"};
    const Part* parts[] = {&gears, &wings, &bayDoor};
    for (int i = 0; i < 3; ++i)
    {
        SaveInterfaceSubTable t = s.CreateTable(names[i]);
        parts[i]->Save(t);
    }
}

// ---- damage smoke -----------------------------------------------------------------------------

MPlaneDamageSmokeManager::MPlaneDamageSmokeManager() = default;

MPlaneDamageSmokeManager::~MPlaneDamageSmokeManager()
{
    DropEngineEffect(effect);
    currentDef = nullptr;
}

void MPlaneDamageSmokeManager::Move(float dt, float damageNow)
{
    const int n = smokeDefs != nullptr ? static_cast<int>(smokeDefs->size()) : 0;
    if (n == 0)
        return;
    damage = damageNow;
    // Level k from damage 0.6 k / (n + 1); the top level from 0.6.
    const float c = damage * 1.6666666f;
    int level = 0;
    if (c > 1.0f)
        level = n;
    else if (c >= 0.0f)
        level = std::min(static_cast<int>(static_cast<float>(n + 1) * c), n);

    if (state == 0)
    {
        if (level > 0 && damage != lastDamage)
        {
            timer = 10.0f;
            state = 1;
            intensity = 1.0f;
        }
        lastDamage = damage;
        return;
    }
    if (state != 1)
    {
        lastDamage = damage;
        return;
    }

    timer -= dt;
    const float u = Orn::ThreadRandom::Get(0);
    const float h = u * u;
    if (std::fabs(intensity - h) >= 0.5f)
        intensity += h > intensity ? 0.5f : -0.5f;
    else
        intensity = h;
    if (effect)
        effect->SetEmitterAlpha(intensity);

    if (timer >= 0.0f)
        currentDef = (*smokeDefs)[static_cast<size_t>(std::max(level - 1, 0))];
    else
    {
        state = 0;
        currentDef = nullptr;
        setCurrentDef(currentDef);
    }
    const TvEfxDef* running = effect ? effect->m_Definition.operator->() : nullptr;
    if (currentDef.operator->() != running)
        setCurrentDef(currentDef);
    lastDamage = damage;
}

void MPlaneDamageSmokeManager::setCurrentDef(const Orn::tRefPtr<TvEfxDef>& def)
{
    DropEngineEffect(effect);
    if (def && root != nullptr)
        effect = StartEngineEffect(def, root, Orn::cMatrix4x4::Identity());
}
