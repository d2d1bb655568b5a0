#include "MShotSystem.h"

#include "TvPhysicalScene.h"

MShotSystem::Link MShotSystem::s_Link;

int MShotSystem::Bullet(bool hit, bool kill, MLineHitTest& path, MBulletBase* bullet, SEntity* shooter,
                        MBulletClass* bulletClass, Orn::cVector3& dir, float& unused)
{
    (void)hit, (void)kill, (void)path, (void)bullet, (void)shooter, (void)bulletClass, (void)dir, (void)unused;
    return BE_NONE;
}

int MShotSystem::Bullet(bool hit, bool kill, Orn::cVector3 from, Orn::cVector3 to, MBulletBase* bullet,
                        SEntity* shooter, MBulletClass* bulletClass, Orn::cVector3& dir, float& unused)
{
    MLineHitTest path;
    path.Add(from, to);
    return Bullet(hit, kill, path, bullet, shooter, bulletClass, dir, unused);
}

std::optional<Orn::cVector3> MShotSystem::ToUnderWater(const MLineHitTest& path)
{
    (void)path;
    return std::nullopt;
}

std::optional<Orn::cVector3> MShotSystem::ToOverWater(const MLineHitTest& path)
{
    (void)path;
    return std::nullopt;
}

bool MShotSystem::CheckObject(const MLineHitTest& path, cEntityHit& hit, SEntity* skip)
{
    (void)path, (void)hit, (void)skip;
    return false;
}

int MShotSystem::KillBullet(MBulletBase* bullet, bool hit, bool kill, MShotSetup& setup, BulletEvent event,
                            const Orn::cVector3& dir)
{
    (void)bullet, (void)hit, (void)kill, (void)setup, (void)dir;
    return event;
}

void MShotSystem::DoBulletEffect(int event, MBulletClass* bulletClass, int underWater, const Orn::cVector3& point,
                                 const Orn::cVector3& dir)
{
    (void)event, (void)bulletClass, (void)underWater, (void)point, (void)dir;
}

TvEfx* MShotSystem::KillBulletEffect(const Orn::tRefPtr<TvEfxDef>& def, const Orn::cVector3& point,
                                     const Orn::cVector3& dir)
{
    (void)def, (void)point, (void)dir;
    return nullptr;
}

void MShotSystem::Blast(const Orn::cVector3& centre, float& range, float& damage, bool flak, SEntity* spared,
                        SEntity* bullet)
{
    (void)centre, (void)range, (void)damage, (void)flak, (void)spared, (void)bullet;
}
