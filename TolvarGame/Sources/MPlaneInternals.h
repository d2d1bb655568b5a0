#pragma once

// The plane's small companions beside its flight model: the engine manager (spool, propellers,
// engine fire and the four looping sounds), the control surfaces, the animated parts (gear,
// folding wings, bomb bay doors, in that interlock order) and the damage smoke. Each is owned by
// the plane and driven from its tick or its drawn frame, on the main thread.
//
// The plane reaches them with what it owns: its scene nodes and the values they read (the views
// it refreshes each tick, the animation and type records it hands over), so none of them needs
// the plane class itself. Effects are held by counted references, hence the effects header.

#include "Math/cMatrix4x4.h"
#include "System/OrnRefCounter.h"
#include "TvEfx.h"
#include "TvExtrapolatedProcess.h"

#include <functional>
#include <vector>

class LoadInterface;
class SaveInterface;
namespace Orn
{
class c3dNode;
}

class MEngineManager
{
public:
    // What the engines read of their plane, refreshed by the plane before each step.
    struct sPlaneView
    {
        Orn::c3dNode* root = nullptr;  // the plane's root scene node
        float pwrInput = 0.0f;         // power input of the control record, 0..1
        bool flying = false;           // in the Flying state
        bool bigPlane = false;         // level bomber or large reconnaissance plane
        bool kamikaze = false;
        bool hasTriggerGun = false;
        bool turboByte = false;        // of the applied controls
        bool deadMeat = false;         // a falling wreck
        int state = 0;                 // plane state (4 runway .. 7 flying)
        float speed = 0.0f;
        Orn::cVector3 velocity;
        Orn::cVector3 position;        // world
        // The game camera, for the Doppler shift and the fly-by.
        bool hasCamera = false;
        Orn::cVector3 cameraPosition;
        Orn::cVector3 cameraVelocity;
    };

    // The engine data of the plane's type. The manager stores the dying and falling sound
    // defaults back into it, so every later plane of the type finds them set.
    struct sTypeView
    {
        struct sEngineEfx
        {
            Orn::tRefPtr<TvEfxDef> def;
            Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
        };
        int numEngines = 0;
        bool jetEngines = false;
        float maxSpd = 0.0f;
        Orn::tRefPtr<TvEfxDef> engineSoundEfx;
        Orn::tRefPtr<TvEfxDef> deadMeatEfx;
        Orn::tRefPtr<TvEfxDef> windEfx;
        Orn::tRefPtr<TvEfxDef> tooFastEfx;
        Orn::tRefPtr<TvEfxDef> engineFireEfx;
        std::vector<sEngineEfx> engineEfxes;
        std::vector<Orn::cVector3> engineFirePositions;  // model space, one per engine
    };

    // The sound system's values for the Doppler shift and the fly-by parameter.
    struct sSoundSetup
    {
        float dopplerConstant = 340.0f;
        float dopplerMin = -0.5f;
        float dopplerMax = 0.5f;
        float passTime = 2.0f;
        float passDistance = 150.0f;
    };
    static sSoundSetup& SoundSetup();
    // Finds an effect definition by its name; unset, the effects table's own name lookup.
    static inline Orn::tRefPtr<TvEfxDef> (*s_EffectDefByName)(const char* name) = nullptr;

    // Finds a node of a model by its note; empty for a missing model.
    using NoteLookup = std::function<Orn::c3dNode*(const char* note)>;

    // A value that follows its target at a bounded rate.
    struct TargetValueHelper
    {
        float currentValue = 1.0f;
        float rate = 1.0f;
        float targetValue = 1.0f;
        void Step(float dt);
        void load(LoadInterface& l);
        void save(SaveInterface& s) const;
    };

    // A boolean that follows its input only after the input has differed for timeOut seconds.
    struct BoolSmoother
    {
        float timeOut = 1.0f;
        bool value = false;
        float timer = 0.0f;
        void Update(bool b, float dt);
        void load(LoadInterface& l);
        void save(SaveInterface& s) const;
    };

    // One looping sound of the plane.
    class SoundEfx
    {
    public:
        SoundEfx();
        virtual ~SoundEfx();
        SoundEfx(const SoundEfx&) = delete;
        SoundEfx& operator=(const SoundEfx&) = delete;
        void start(bool restart);
        void stop();
        void move(float dt);
        void load(LoadInterface& l);
        void save(SaveInterface& s) const;

        Orn::c3dNode* node = nullptr;
        Orn::tRefPtr<TvEfxDef> definition;
        Orn::tRefPtr<TvEfx> effect;
        Orn::tRefPtr<TvEfxElement> element;
        TargetValueHelper pitch;
        TargetValueHelper volume;
    };

    class Engine
    {
    public:
        Engine();
        virtual ~Engine();
        Engine(const Engine&) = delete;
        Engine& operator=(const Engine&) = delete;
        virtual void init(const NoteLookup& model, const NoteLookup& cockpit, int index, float spread);
        virtual void reset();
        virtual void reset(bool running);
        virtual void wreck();
        virtual void calcMove(float targetSpeed, float dt);
        virtual void extrapolate(float t);
        virtual void updateVisibility();
        // Wrecks the engine and starts the fire effect at a point of the plane's model.
        void fire(Orn::c3dNode* root, const Orn::tRefPtr<TvEfxDef>& fireDef, const Orn::cVector3& at);

        Orn::tRefPtr<TvEfx> fireEffect;
        bool burning = false;
        bool wrecked = false;
    };

    class JetEngine : public Engine
    {
    };

    class RotorEngine : public Engine
    {
    public:
        void init(const NoteLookup& model, const NoteLookup& cockpit, int index, float spread) override;
        void reset() override;
        void reset(bool running) override;
        void wreck() override;
        void calcMove(float targetSpeed, float dt) override;
        void extrapolate(float t) override;
        void updateVisibility() override;

        Orn::c3dNode* rotor = nullptr;
        Orn::c3dNode* rotorCockpit = nullptr;
        Orn::c3dNode* rotorStill = nullptr;
        Orn::c3dNode* rotorStillCockpit = nullptr;
        Orn::c3dNode* rotorStillDam = nullptr;
        Orn::c3dNode* rotorStillDamCockpit = nullptr;
        Orn::c3dNode* currentStill = nullptr;
        Orn::c3dNode* currentStillCockpit = nullptr;
        float direction = 1.0f;
        float spinRate = 0.0f;
        float speed = 0.0f;
        float displayAngle = 0.0f;
        float angle = 0.0f;
    };

    static constexpr float POWER_SPEED_LIMIT = 1.6f;
    static constexpr int kMaxEngines = 4;

    MEngineManager();
    virtual ~MEngineManager();
    MEngineManager(const MEngineManager&) = delete;
    MEngineManager& operator=(const MEngineManager&) = delete;

    // The plane's set-up: sounds, engines and the start state; the type must outlive the manager.
    void init(sTypeView* type, const NoteLookup& model, const NoteLookup& cockpit, bool running);
    void calcMove(float dt);
    void extrapolate(float t);
    void updateVisibility();
    void reset(bool running);
    void repair();
    void wreckEngine(int index);
    void wreckAll();
    void fireEngine(int index);
    bool isEngineInFire() const;
    void updateRotorSpeeds();
    void StartEngineEffects();
    void StopEngineEffects();
    void load(LoadInterface& l);
    void save(SaveInterface& s) const;

    // The engines may run: flying, unless a rocket-like kamikaze without its turbo byte.
    bool MayRun(bool flyingValue) const;

    sPlaneView view;
    sTypeView* type = nullptr;
    std::vector<Engine*> engines;
    bool running = false;
    TargetValueHelper throttle;
    BoolSmoother flying;
    float rpm = 0.0f;
    float power = 0.0f;
    float powerInput = 0.0f;
    float powerSpeed = 0.0f;
    float startStopTimer = 0.0f;
    float deadMeatSoundTimer = 0.0f;
    SoundEfx runningSound;
    SoundEfx deadmeatSound;
    SoundEfx windSound;
    SoundEfx fallSound;
    std::vector<Orn::tRefPtr<TvEfx>> engineEffects;

private:
    // The follower targets of the wind or fall sound at speed ratio g.
    static void SpeedSound(SoundEfx& sound, float g, float volMin, float volMax, float pitchMinRatio,
                           float pitchMaxRatio, float pitchMin, float pitchMax);
};

// One movable surface of the plane model: aileron, elevator or rudder.
class MPlaneControlSurface
{
public:
    enum Type : int
    {
        AILERON_L = 0,
        AILERON_R = 1,
        ELEVATOR = 2,
        RUDDER = 3,
        NONE = 5,
    };

    MPlaneControlSurface(Type type, Orn::c3dNode* node, float maxAngle);
    static Type GetType(const char* word);
    void SetControl(float c);

    Type type;
    Orn::c3dNode* node;
    float maxAngle;
    float deflection = 0.0f;
    Orn::cMatrix4x4 rest;
};

// Moves the gear, the folding wings and the bomb bay doors of one plane. The three parts share
// the model's animation "default", each in its own range of positions.
class MPlanePartAnimator : public TvExtrapolatedProcess
{
public:
    // The model's animation, as the plane's scene node offers it.
    class AnimTarget
    {
    public:
        virtual ~AnimTarget() = default;
        // -1 when the model has no animation of the name.
        virtual int GetAnimID(const char* name) = 0;
        virtual void SetAnimFrame(int id, float frame, bool hold) = 0;
    };

    // A part as the plane type describes it: its deployed and stowed positions and its time.
    struct PartDesc
    {
        bool present = false;
        float deployed = 0.0f;
        float stowed = 0.0f;
        float time = -1.0f;  // below 0: |deployed - stowed|
    };

    struct Part
    {
        bool enabled = false;
        bool target = false;
        float current = 0.0f;
        bool moving = true;
        float rate = 0.0f;
        float stowedFrame = 0.0f;
        float deployedFrame = 0.0f;
        float lastTime = -1.0f;

        void Step(float dt, float now);
        void Load(LoadInterface& l);
        void Save(SaveInterface& s) const;
    };

    MPlanePartAnimator();
    ~MPlanePartAnimator() override;

    // Finds the animation and enables the parts the type describes; without an animation no
    // part is enabled and the plane reads gears down and wings unfolded.
    void Setup(AnimTarget* anim, const PartDesc& gearsDesc, const PartDesc& wingsDesc, const PartDesc& bayDoorDesc);
    void Move(float dt) override;
    void UpdateAnimFrame();
    void Load(LoadInterface& l);
    void Save(SaveInterface& s) const;

    AnimTarget* animNode = nullptr;
    int animId = -1;
    Part gears;
    Part wings;
    Part bayDoor;
    float lastFrame = -1.0f;
    // Simulation time of the owner's extrapolation, set by the plane before each pass.
    float m_Now = 0.0f;
    // Set by the plane while it is a falling wreck: the parts are left as they are.
    bool m_DeadMeat = false;
};

// Smoke from a damaged plane: ten seconds after each damage change at a high enough level.
class MPlaneDamageSmokeManager
{
public:
    MPlaneDamageSmokeManager();
    ~MPlaneDamageSmokeManager();
    MPlaneDamageSmokeManager(const MPlaneDamageSmokeManager&) = delete;
    MPlaneDamageSmokeManager& operator=(const MPlaneDamageSmokeManager&) = delete;

    // damage: 1 - the plane's hit point fraction this tick.
    void Move(float dt, float damageNow);
    void setCurrentDef(const Orn::tRefPtr<TvEfxDef>& def);

    // The plane's root node and its type's "DamageSmokeEfx" list, by damage level.
    Orn::c3dNode* root = nullptr;
    const std::vector<Orn::tRefPtr<TvEfxDef>>* smokeDefs = nullptr;
    Orn::tRefPtr<TvEfxDef> currentDef;
    Orn::tRefPtr<TvEfx> effect;
    float damage = 0.0f;
    float lastDamage = 0.0f;
    float timer = 0.0f;
    float intensity = 1.0f;
    int state = 0;
};
