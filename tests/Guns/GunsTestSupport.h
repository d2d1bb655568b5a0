#pragma once
// Helpers of the gun and projectile tests: a "Bullets" table in a data-only script state that
// the projectile registry reads, a world with a game scene, the recording effects and the
// hit-test scene, and a target entity with a box the line tests strike.

#include "EntityHit.h"
#include "SGameEntity.h"
#include "TvPhysicalScene.h"

#include "LuaAPI/cLua.h"
#include "Math/cVector3.h"

#include <memory>
#include <string>
#include <vector>

class SScene;

namespace GunsTest
{

// Collects the script host's log lines from construction to destruction.
class GunLogCapture
{
public:
    GunLogCapture();
    ~GunLogCapture();
    bool Has(const char* text) const;
};

// A data-only state that ran the text; the projectile registry reads its "Bullets" while it
// lives, and is emptied when it goes.
class BulletTable
{
public:
    explicit BulletTable(const std::string& text);
    ~BulletTable();
    Orn::cLua::cVariable Global(const char* name);
    Orn::cLua& Lua() { return m_Lua; }
    bool Ran() const { return m_Ran; }

private:
    Orn::cLua m_Lua;
    bool m_Ran = false;
};

// An axis-aligned box in the frame of its hit object.
class BoxPrim : public MHitPrim
{
public:
    BoxPrim(const Orn::cVector3& min, const Orn::cVector3& max);
    bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit) override;
    bool SphereIntersect(const Orn::cVector3& centre, float radius, cEntityHit& hit) override;

    Orn::cVector3 m_Min;
    Orn::cVector3 m_Max;
};

// An entity of a type with a box of half-size `half` around its position, filed in the
// hit-test scene; it records the hits it takes.
class HitTarget : public SGameEntity
{
public:
    HitTarget(EntityTypes type, const Orn::cVector3& position, const Orn::cVector3& half);
    ~HitTarget() override;
    MHitObject* GetHitObject() override { return m_Object.get(); }
    // A ship kind is a ship and a vehicle, a plane kind a plane and a vehicle.
    bool IsA(EntityTypes type) const override;
    bool OnHitSpec(cEntityHit& hit) override;
    bool ReceiveNotify(const NotifyMsg& msg) override;

    std::vector<cEntityHit> m_Hits;
    int m_Notifies = 0;

private:
    std::unique_ptr<MHitObject> m_Object;
    std::unique_ptr<BoxPrim> m_Box;
};

// The world the projectiles fly in: a game scene, recording effects, a fresh hit-test scene
// and a calm sea. Everything is put back when it goes.
class GunWorld
{
public:
    GunWorld();
    ~GunWorld();
    SScene& Scene() { return *m_Scene; }
    // Carries out queued hits and kills.
    void Settle();

private:
    std::unique_ptr<SScene> m_Scene;
};

} // namespace GunsTest

class MGun;
class MGunClass;
class MVehicle;
class MVehicleClass;
class MPlatform;

namespace GunsTest
{

// A unit carrying guns: a vehicle of a bare type with one platform at the origin (all windows
// open unless the test carves some), in the game scene of a GunWorld.
class GunBed
{
public:
    explicit GunBed(GunWorld& world);
    ~GunBed();

    // A gun type of the kind ("RT", "ST", "RFS") read from a "DeviceClass"-style entry.
    MGunClass* Type(const char* kind, const std::string& entry);
    // A gun of the type on platform 0 of the unit, through its whole start-up.
    template <class G>
    G& Mount(MGunClass* type)
    {
        return static_cast<G&>(MountGun(type));
    }
    MGun& MountGun(MGunClass* type);
    MVehicle& Unit() { return *m_Unit; }
    MPlatform& Platform() { return *m_Platform; }

private:
    GunWorld& m_World;
    BulletTable* m_Table = nullptr;
    MVehicleClass* m_UnitType = nullptr;
    MPlatform* m_Platform = nullptr;
    MVehicle* m_Unit = nullptr;
    std::vector<MGunClass*> m_Types;
    std::vector<std::unique_ptr<Orn::cLua>> m_States;
};

} // namespace GunsTest
