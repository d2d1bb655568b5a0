#pragma once

// What a computer-piloted plane knows of the ships and planes around it: a per-tick process of
// the plane that rebuilds three lists every few seconds (everything near, enemy planes, friendly
// planes) and answers the pilot's questions: the best enemy plane ahead, a friend in the line of
// fire, a ship between the plane and a point, and the steering values that would lead into a
// nearby vehicle. Entities leave the lists when they move out of range or are killed (through
// their killed notice). Work is spread over ticks by random starting phases per plane.
//
// The plane and the types of other vehicles are reached through Queries, which the plane
// implements; the pilot command receives the forbidden steering intervals through AvoidAreas.

#include "MEntityPtr.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "Receiver.h"
#include "TvExtrapolatedProcess.h"

#include <vector>

class SEntity;

class MNearbyVehicleHelper : public TvExtrapolatedProcess
{
public:
    // What the helper asks of its plane and of other vehicles' types.
    class Queries
    {
    public:
        virtual ~Queries() = default;
        virtual bool IsFlying() const = 0;
        virtual bool IsOnWater() const = 0;
        // Height over the ground or sea below the plane.
        virtual float GetAltitude() const = 0;
        // The flight model's acceleration of the last step.
        virtual Orn::cVector3 GetAcceleration() const = 0;
        virtual float GetPitchSpd() const = 0;
        // Of any vehicle: its model's bounding box; false without a model.
        virtual bool GetModelBox(SEntity* e, Orn::cVector3& min, Orn::cVector3& max) const = 0;
        // Of a plane: its type's half size; its squadron (any identity, null for none).
        virtual float GetHalfSize(SEntity* plane) const = 0;
        virtual const void* GetSquadron(SEntity* plane) const = 0;
        // Of a ship: its type's length and the closest point of its hull to a world point.
        virtual float GetShipLength(SEntity* ship) const = 0;
        virtual Orn::cVector3 GetClosestPoint(SEntity* ship, const Orn::cVector3& from) const = 0;
    };

    // The steering decision of the running pilot command. Values range over [-1, 1].
    class AvoidAreas
    {
    public:
        virtual ~AvoidAreas() = default;
        virtual void AddHorizontalArea(float lo, float hi) = 0;
        virtual void AddVerticalArea(float lo, float hi) = 0;
        // 1 none; between 0 and 1 caps the throttle; at or below 0 brakes.
        virtual void SetSpeedLimit(float limit) = 0;
        virtual bool IsAvoidException(SEntity* e) const = 0;
    };

    // Entities in range, dropped at once when they are killed.
    class EntityList : public Receiver
    {
    public:
        ~EntityList() override;
        void EntityKilled(Sender* sender) override;
        void Add(SEntity* e);
        // Disconnects the entry and moves the last one into its place.
        void RemoveAt(size_t i);
        void Clear();
        bool Contains(const SEntity* e) const;

        std::vector<SEntity*> m_Items;
    };

    MNearbyVehicleHelper(SEntity* plane, const Queries* queries);
    ~MNearbyVehicleHelper() override;

    void Move(float dt) override;
    void Update();
    bool IsShipInWay(SEntity* ignore, const Orn::cVector3& point) const;
    float ValueEnemyPlane(SEntity* candidate) const;
    SEntity* GetEnemyPlane(float coneTan, float innerConeRef, float maxDistance, float preferredDistance,
                           float minValue, const void* squadron, float randomBonus);
    bool IsFriendlyInTheWay();
    void ClearActTargetPlane();
    void SetDisabledAvoidAreas(AvoidAreas* cmd) const;

    // Initialised, neither dying nor killed.
    static bool IsValidTarget(const SEntity* e);

    SEntity* mPlane;
    const Queries* mQueries;
    EntityList mNearby;
    EntityList mEnemyPlanes;
    EntityList mFriendlyPlanes;
    float mUpdateTimer;
    float mFriendlyTimer;
    float mEnemyTimer;
    float mUpdatePeriod = 3.0f;
    float mEnemyPeriod = 2.0f;
    float mFriendlyPeriod = 1.0f;
    float mFriendlyClearanceSq = 400.0f;
    MEntityPtr<SEntity> mActTargetPlane;
    float mEnemyConeTan = 0.0f;
    float mEnemyMaxDistance = 0.0f;
    float mEnemyInnerConeRef = 0.0f;
    float mEnemyPreferredDistance = 0.0f;
    bool mFriendlyInWay = false;

private:
    void AvoidPlane(SEntity* e, const Orn::cMatrix4x4& frame, AvoidAreas* cmd) const;
    void AvoidShip(SEntity* e, const Orn::cMatrix4x4& frame, AvoidAreas* cmd) const;
};
