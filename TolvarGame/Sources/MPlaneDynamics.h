#pragma once

// The flight model of one plane: a point mass with an orientation, advanced once per tick in
// flight, runway or water mode and extrapolated between ticks for drawing.
//
// Two representations are kept: velocities in the frame of the plane's parent (the world or the
// carrier it rides on) and in the plane's own frame (x along the wings, y up, z along the nose).
// CalcLocalValues turns the first into the second, UpdateWorldValues the other way; each force
// step begins with the first and ends with the second. Matrices are row-vector style: rows 0..2
// are the plane's axes in the parent frame, row 3 its position.
//
// The plane reaches the model through MPlaneDynamicsHost: its matrices, its parent and the
// per-tick values it derives from its controls and state (sInputs). Tuning constants come from
// the static copy sPGD of the plane tuning table's dynamics block, never from the singleton.

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

class LoadInterface;
class SaveInterface;
class SEntity;
struct PlaneGlobalsDynamics;

// The flight values of a plane type: keys of the type's data table plus the values the type's
// validation derives. A plane type description provides them (it derives from this record).
struct MPlaneFlightValues
{
    float Accel = 0.0f;
    float XDrag = 0.0f;
    float YDrag = 0.0f;
    float StallRotAccel = 0.0f;
    float WaterRotAccel = 0.0f;
    float StallSpd = 0.0f;
    float MaxSpd = 0.0f;
    float TravelSpeed = 0.0f;
    float SwimHeight = 0.0f;
    float MinWaterSpd = 0.0f;
    float RollSpd = 0.0f;
    float PitchSpd = 0.0f;
    float YawSpd = 0.0f;
    float YawRollRatio = 0.0f;
    float SlideRatio = 0.0f;
    float RollAccel = 0.0f;
    float PitchAccel = 0.0f;
    float YawAccel = 0.0f;
    float TurnRollSpd = 0.0f;
    float DragPitchRatio = 0.0f;
    float NegativePitchRatio = 0.0f;
    float AirBrakeDrag = 0.0f;
    float WheelBrake = 0.0f;
    float WheelHeight = 0.0f;
    float GroundPitch = 0.0f;
    float WaterPitch = 0.0f;
    float GlideRate = 0.0f;
    float TurnRollLeader = 0.0f;
    float TurboStrength = 0.0f;
    // Derived by the type's validation.
    float DragCoef = 0.0f;    // Accel / MaxSpd²
    float WaterDecel = 0.0f;  // Accel / (1.6 × level-flight speed²)
    float KeelDepth = 0.0f;   // depth of the model's lowest point below SwimHeight
    float TurnRate = 0.0f;    // written by FindMaxTurnRadius

    // StallSpd × the tuning table's LevelFlight.
    float GetLevelFlightSpd() const;
};

// What the flight model needs of the plane that embeds it.
class MPlaneDynamicsHost
{
public:
    // Plane states as the plane numbers them.
    enum ePlaneState : int
    {
        STATE_NONE = 0,
        STATE_INSIDE = 1,
        STATE_LOCKED = 2,
        STATE_UNNAMED = 3,
        STATE_RUNWAY = 4,
        STATE_RUNWAY_ON_PATH = 5,
        STATE_WATER = 6,
        STATE_FLYING = 7,
    };

    // Values the plane refreshes before each step from its controls, state and attitude.
    struct sInputs
    {
        // Raw controls.
        float yawInput = 0.0f;
        float pitchInput = 0.0f;
        float pwrInput = 0.0f;
        bool boost = false;  // timed turbo active
        bool turbo = false;  // turbo input
        // Control parameters of the movement step; yawEffectMul is stepped back toward 1 here.
        float yawF = 0.0f;
        float pitchF = 0.0f;
        float rollF = 0.0f;
        float pwrF = 0.0f;
        float airBrakeF = 0.0f;
        float yawEffectMul = 1.0f;
        float controlLimit = 1.0f;
        // State.
        int state = STATE_NONE;
        float timeInState = 0.0f;
        float timeSinceDeath = 0.0f;
        bool deadMeat = false;
        bool wingLost = false;
        bool rightWingLost = false;
        bool landed = false;
        bool flying = false;
        bool takingOff = false;
        bool bigPlane = false;  // a level bomber or large reconnaissance plane
        // Attitude, radians.
        float pitch = 0.0f;
        float roll = 0.0f;
        float heading = 0.0f;
        // Runway: the surface under the plane, when any.
        bool hasRunway = false;
        bool onRunway = false;
        float runwayHeight = 1000.0f;  // of the plane over the surface
        float runwayHeading = 0.0f;
        float runwayLength = 0.0f;
        Orn::cMatrix4x4 runwayInvWorld = Orn::cMatrix4x4::Identity();
        // Wanderer.
        float wanderRoll = 0.0f;
        Orn::cVector3 wanderVelocity;
        // Engines' spool value 0..1 and the power-up multipliers of thrust and bank turn.
        float engineRpm = 1.0f;
        float thrustPowerup = 1.0f;
        float turnPowerup = 1.0f;
        // Game: whether one exists and its network mode (0 none, 1 server, 2 client).
        bool gameExists = true;
        int networkMode = 0;
    };

    virtual ~MPlaneDynamicsHost() = default;

    virtual sInputs& GetDynInputs() = 0;
    // The type's flight values; null before the type is known.
    virtual MPlaneFlightValues* GetFlightValues() = 0;
    // The plane's matrix in its parent's frame, and its setter for the drawn matrix.
    virtual const Orn::cMatrix4x4& GetDynMatrix() const = 0;
    virtual void SetDynMatrix(const Orn::cMatrix4x4& m) = 0;
    // The matrix of the last tick (the simulated one).
    virtual const Orn::cMatrix4x4& GetLastTickMatrix() const = 0;
    // The world matrix and its inverse, recomputed when stale.
    virtual const Orn::cMatrix4x4& GetDynWorldMatrix() const = 0;
    virtual const Orn::cMatrix4x4& GetDynInvWorldMatrix() const = 0;
    // The parent entity, null for the world.
    virtual SEntity* GetDynParent() const = 0;
};

// The network snapshot of the flight model.
struct sDynamics
{
    Orn::cVector3 velocity;
    Orn::cVector3 localVelocity;
    Orn::cVector3 omega;
    bool boost = false;
    bool turbo = false;
    bool useLocalVelocity = false;  // rebuild the velocity from localVelocity on receipt
    float wireRope = 0.0f;
    float idealWeight = 0.0f;
    Orn::cVector3 idealDir;
};

// The sum of one step's accelerations and its integration.
class MForceAccumulator
{
public:
    MForceAccumulator() = default;
    virtual ~MForceAccumulator() = default;

    // Integrates the collected terms; m is the plane's matrix, r its parent-to-local rotation.
    void Accumulate(float dt, const Orn::cMatrix4x4& m, const Orn::cMatrix4x4& r);

    Orn::cVector3 mLocalDrag;
    Orn::cVector3 mWorldDrag;
    Orn::cVector3 mLocalForce;
    Orn::cVector3 mWorldForce;
    Orn::cVector3 mWorldFriction;
    Orn::cVector3 mLocalFriction;
    Orn::cVector3 mVelocity;
    Orn::cVector3 mAccel;
    Orn::cVector3 mLocalVelocity;
    Orn::cVector3 mPrevLocalVelocity;
    Orn::cVector3 mLocalAccel;
    float mPenetration = 0.0f;
    Orn::cVector3 mContactNormal;
    bool mContact = false;
    Orn::cVector3 mIdealDir;
    float mIdealWeight = 0.0f;
    bool mLanded = false;
    float mAvoidTime = 0.0f;
    float mCruiseSpeed = 0.0f;
};

class MPlaneDynamics
{
public:
    // Step modes.
    enum eStepMode : int
    {
        MODE_FLIGHT = 0,
        MODE_RUNWAY = 1,
        MODE_WATER = 2,
    };

    explicit MPlaneDynamics(MPlaneDynamicsHost* plane);
    virtual ~MPlaneDynamics();
    MPlaneDynamics(const MPlaneDynamics&) = delete;
    MPlaneDynamics& operator=(const MPlaneDynamics&) = delete;

    void Init();
    void Init(LoadInterface& l);
    void Save(SaveInterface& s) const;

    sDynamics Get() const;
    void Set(const sDynamics& s);
    void SetVelocity(const Orn::cVector3& v);
    void SetVelocity(float speed);

    void CalcLocalValues();
    void UpdateWorldValues();
    void CalcDependentValues();

    void MoveCalcDynFlight(float dt);
    bool MoveCalcDynRunway(float dt, bool locked);
    // Returns the depth below the swim line.
    float MoveCalcDynWater(float dt, float waterFill);

    void Extrapolate(float t);
    void DummyExtrapolate(float t);

    bool GetWaterHit() const { return mWaterHit; }
    void SetWaterHit(bool fromServer);

    // Forces.
    void CalcForces(float dt, float contact, float depth, const Orn::cVector3* waterNormal);
    static float CalcDrag(const MPlaneFlightValues* type, float speed, float powerInput, float pitch,
                          float airBrake, float pitchFactor);
    static Orn::cVector3 CalcNextLocalVelocity(const MPlaneFlightValues* type, float pitch, float speed,
                                               float dt, int steps);

    // Rotation.
    float GetFlowSpd() const;
    float CalcControlFactor() const;
    void GetControlFactors(float* pitchRoll, float* yaw, bool* inFlight) const;
    void CalcRotation(float dt);
    void AddExternalRotation(const Orn::cVector3& bodyAxis, const Orn::cVector3& targetDir, float accel,
                             float dt, float rateLimit);
    float GetHeadingSpd() const;
    static float FindMaxTurnRadius(MPlaneFlightValues* type);
    static float FindMaxSafeClimb(const MPlaneFlightValues* type, float speed);
    void SetIdealVelocityDir(const Orn::cVector3& dir, float weight);
    void SetAvoidFlag();

    // Parents and the arresting rope.
    void ChangeParent(SEntity* newParent);
    void SetWireRopeStrength(float strength);

    // The dynamics block of the last tuning-table build.
    static PlaneGlobalsDynamics sPGD;

    bool mTurbo = false;
    bool mBoost = false;
    MPlaneDynamicsHost* mPlane = nullptr;
    MPlaneFlightValues* mClass = nullptr;
    MForceAccumulator* mForces = nullptr;
    bool mInitialised = false;
    Orn::cVector3 mVelocity;
    Orn::cVector3 mOmega;
    Orn::cVector3 mSmoothVelocity;
    Orn::cVector3 mLocalVelocity;
    Orn::cVector3 mLocalOmega;
    Orn::cVector3 mAccel;
    Orn::cVector3 mLocalAccel;
    float mSpeed = 0.0f;
    float mForwardAccel = 0.0f;
    float mForwardSpeed = 0.0f;
    Orn::cVector3 mGroundUp;
    float mRunwaySmooth = 0.0f;
    float mLiftLimit = 99.0f;
    bool mWaterHit = false;
    float mDragMul = 1.0f;
    float mRollRate = 0.0f;
    float mPitchRate = 0.0f;
    float mYawRate = 0.0f;
    float mWireRope = 0.0f;
    Orn::cMatrix4x4 mParentToLocal;
    Orn::cVector3 mDeadSpin;
    int mStepMode = MODE_FLIGHT;

private:
    // The wheel, brake and rope terms of a runway step; s is the plane's speed.
    void AddRunwayTerms(float dt, float s);
    // Buoyancy, impact damping and water drag of a water step.
    void AddWaterTerms(float fill, float depth, const Orn::cVector3* normal, float s);
};
