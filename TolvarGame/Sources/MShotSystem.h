#pragma once
// What a projectile hits during one step of its flight, and what follows: the water crossing,
// an entity or the terrain, the impact effect, the hit and blast delivered, the projectile's
// kill and, on a server, the bomb's kill message to the clients. No state of its own.
//
// An entity hit wins over the water crossing wherever each lies along the path. A plane moving
// as a projectile has its own rules: its squadron's kamikaze touches and its own carrier in
// the first seconds of flight do not count, and it is never killed here by the water.

#include "EntityHit.h"
#include "TvEfx.h"

#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"

#include <optional>

class MBulletBase;
class MBulletClass;
class SEntity;
struct MLineHitTest;

class MShotSystem
{
public:
    enum BulletEvent : int
    {
        BE_NONE = 0,
        BE_HIT = 1,
        BE_WATER = 2,
        BE_GROUND = 3,
        BE_LIGHTARMOR = 4,
    };

    struct MShotSetup
    {
        MBulletBase* bullet = nullptr;
        SEntity* shooter = nullptr;
        MBulletClass* bulletClass = nullptr;
        Orn::cVector3 dir{0.0f, 0.0f, 0.0f};
        cEntityHit hit;
    };

    // What the shot system needs of planes, bombs and the game; unset parts answer as a
    // single-player game without planes.
    struct Link
    {
        // 0 single play, 1 server, 2 client.
        int (*networkMode)() = nullptr;
        // A plane moving as a projectile: its squadron entity (or null), its flight time, whether
        // it flies, the entity of its current runway's air base (or null), its grace counter.
        SEntity* (*planeSquadron)(SEntity* plane) = nullptr;
        float (*planeFlightTime)(SEntity* plane) = nullptr;
        bool (*planeIsFlying)(SEntity* plane) = nullptr;
        SEntity* (*planeRunwayBase)(SEntity* plane) = nullptr;
        int* (*planeGraceCounter)(SEntity* plane) = nullptr;
        void (*planeStartSplashEfx)(SEntity* plane) = nullptr;
        // The server's kill message of a bomb (186) to its clients.
        void (*sendBombKill)(SEntity* bomb, int event, int underWater, const Orn::cVector3& point,
                             const Orn::cVector3& dir) = nullptr;
        // The scene's blast query: every hit record inside the sphere, the spared entity's hit
        // object skipped; unset, the hit-test scene's sphere test.
        void (*sceneBlast)(std::vector<cEntityHit>& hits, const Orn::cVector3& centre, float range,
                           bool fullBlast, SEntity* bullet, SEntity* spared) = nullptr;
    };
    static Link s_Link;
    static void ResetLink() { s_Link = Link(); }

    static int Bullet(bool hit, bool kill, MLineHitTest& path, MBulletBase* bullet, SEntity* shooter,
                      MBulletClass* bulletClass, Orn::cVector3& dir, float& unused);
    static int Bullet(bool hit, bool kill, Orn::cVector3 from, Orn::cVector3 to, MBulletBase* bullet,
                      SEntity* shooter, MBulletClass* bulletClass, Orn::cVector3& dir, float& unused);
    static std::optional<Orn::cVector3> ToUnderWater(const MLineHitTest& path);
    static std::optional<Orn::cVector3> ToOverWater(const MLineHitTest& path);
    static bool CheckObject(const MLineHitTest& path, cEntityHit& hit, SEntity* skip);
    static int KillBullet(MBulletBase* bullet, bool hit, bool kill, MShotSetup& setup, BulletEvent event,
                          const Orn::cVector3& dir);
    static void DoBulletEffect(int event, MBulletClass* bulletClass, int underWater, const Orn::cVector3& point,
                               const Orn::cVector3& dir);
    static TvEfx* KillBulletEffect(const Orn::tRefPtr<TvEfxDef>& def, const Orn::cVector3& point,
                                   const Orn::cVector3& dir);
    static void Blast(const Orn::cVector3& centre, float& range, float& damage, bool flak, SEntity* spared,
                      SEntity* bullet);
};
