#pragma once
// The fire control of one vehicle against one target for its artillery: a horizontal aiming
// error that starts large, shrinks with every observed salvo, grows again while the guns are
// silent, drifts in direction, and is larger at long range and against a target that moves
// unpredictably. Every artillery gun of the vehicle firing at the target shares the error.
// It listens to the target's killed notice and then does nothing until its director drops it.

#include "Receiver.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

class MArtillerySubDirectorBotClass;
class MVehicle;
class SGameEntity;
class Sender;

class MArtillerySubDirector : public Receiver
{
public:
    // What the sub-director needs of the game that the vehicle does not answer yet.
    struct Link
    {
        // The longest default range of the vehicle's artillery guns (never below 10 m);
        // unset, 10 m.
        float (*maxArtilleryRange)(const MVehicle& vehicle) = nullptr;
    };
    static Link s_Link;

    MArtillerySubDirector(MVehicle* vehicle, SGameEntity* target);
    ~MArtillerySubDirector() override;

    void EntityKilled(Sender* sender) override;
    // One step, at every think of the director.
    void Move();

    int skillLevel = 0;
    MVehicle* vehicle = nullptr;
    SGameEntity* target = nullptr;
    Orn::cMatrix4x4 lastTargetTransform;
    Orn::cVector3 predictedPoint{0.0f, 0.0f, 0.0f};
    float errorAngle = 0.0f;
    float errorRadius = 0.0f;
    Orn::cVector3 errorOffset{0.0f, 0.0f, 0.0f};
    float lastUpdateTime = 0.0f;
    float lastShotTime = 0.0f;
    bool shotFired = false;

private:
    void UpdateOffset();
    float ThinkTime() const;
    float MaxRange() const;
};
