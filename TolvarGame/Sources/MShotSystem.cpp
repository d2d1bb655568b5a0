#include "MShotSystem.h"

#include "BeachFightCollision.h"
#include "MBulletBase.h"
#include "MBulletClass.h"
#include "NotifyMsg.h"
#include "SEntity.h"
#include "SGameEntity.h"
#include "TvOcean.h"
#include "TvPhysicalScene.h"

#include "Math/cMatrix4x4.h"
#include "System/OrnRandom.h"

#include <cmath>
#include <vector>

MShotSystem::Link MShotSystem::s_Link;

namespace
{

int ShotNetworkMode()
{
    return MShotSystem::s_Link.networkMode != nullptr ? MShotSystem::s_Link.networkMode() : 0;
}

// The current ocean, or a calm sea where there is none.
const TvOcean& ShotOcean()
{
    static const TvOcean calm(nullptr, true);
    const TvOcean* current = TvOcean::GetCurrent();
    return current != nullptr ? *current : calm;
}

bool IsType(SEntity* entity, EntityTypes type)
{
    return entity != nullptr && entity->IsA(type);
}

float ShotComponent(float v)
{
    return std::isnan(v) ? 0.0f : v;
}

} // namespace

std::optional<Orn::cVector3> MShotSystem::ToUnderWater(const MLineHitTest& path)
{
    const TvOcean& ocean = ShotOcean();
    for (int i = 0; i < path.m_Count; ++i)
    {
        const MLineHitTest::sSegment& s = path.m_Segments[i];
        if (s.end.y <= ocean.WaveHeight(s.end.x, s.end.z))
            return ocean.FindWaterHit(s.start, s.end);
    }
    return std::nullopt;
}

std::optional<Orn::cVector3> MShotSystem::ToOverWater(const MLineHitTest& path)
{
    const TvOcean& ocean = ShotOcean();
    for (int i = 0; i < path.m_Count; ++i)
    {
        const MLineHitTest::sSegment& s = path.m_Segments[i];
        if (s.end.y > ocean.WaveHeight(s.end.x, s.end.z))
            return ocean.FindWaterHit(s.end, s.start);
    }
    return std::nullopt;
}

bool MShotSystem::CheckObject(const MLineHitTest& path, cEntityHit& hit, SEntity* skip)
{
    MHitObject* ignore = skip != nullptr ? skip->GetHitObject() : nullptr;
    return TvPhysicalScene::Instance().Hit(path, ignore, hit);
}

int MShotSystem::Bullet(bool hit, bool kill, MLineHitTest& path, MBulletBase* bullet, SEntity* shooter,
                        MBulletClass* bulletClass, Orn::cVector3& dir, float& unused)
{
    (void)unused;
    SEntity* mover = bullet != nullptr ? bullet->bulletEntity : nullptr;
    SEntity* plane = IsType(mover, ET_PLANE) ? mover : nullptr;
    SEntity* squadron = plane != nullptr && s_Link.planeSquadron != nullptr ? s_Link.planeSquadron(plane) : nullptr;

    MShotSetup setup;
    setup.bullet = bullet;
    setup.shooter = shooter;
    setup.bulletClass = bulletClass;
    if (path.m_Count <= 0)
        return BE_NONE;
    const Orn::cVector3 seg0 = path.m_Segments[0].end - path.m_Segments[0].start;
    const float lengthSq = seg0.LengthSq();
    if (lengthSq > 0.0f)
        setup.dir = seg0 * (1.0f / std::sqrt(lengthSq));
    setup.hit.SetBullet(mover);
    if (!(lengthSq > 1e-7f))
        return BE_NONE;

    const bool explodesAtWater = bulletClass != nullptr && bulletClass->ExplWaterHit;
    const MBulletBase::eUnderWater mode = bullet != nullptr ? bullet->UnderWaterMode() : MBulletBase::UW_OVER;
    const std::optional<Orn::cVector3> water =
        mode == MBulletBase::UW_OVER || explodesAtWater ? ToUnderWater(path) : ToOverWater(path);

    if (bulletClass != nullptr)
        BeachFightCollision::HitLine(
            path, Orn::ThreadRandom::GetInRange(1, bulletClass->DamageMin, bulletClass->DamageMax));

    CheckObject(path, setup.hit, shooter);
    bool counts = setup.hit.entity != nullptr;

    if (plane != nullptr)
    {
        int* grace = s_Link.planeGraceCounter != nullptr ? s_Link.planeGraceCounter(plane) : nullptr;
        if (squadron != nullptr && setup.hit.entity != nullptr)
        {
            SEntity* struck = setup.hit.entity;
            if (bulletClass != nullptr && bulletClass->ClassType == BCT_KAMIKAZE && IsType(struck, ET_PLANE) &&
                s_Link.planeSquadron != nullptr && s_Link.planeSquadron(struck) == squadron)
                counts = false;
            const float flown = s_Link.planeFlightTime != nullptr ? s_Link.planeFlightTime(plane) : 1e9f;
            SEntity* base = s_Link.planeRunwayBase != nullptr ? s_Link.planeRunwayBase(plane) : nullptr;
            if (counts && flown < 2.0f && base != nullptr && grace != nullptr && *grace > 0 && struck == base)
            {
                counts = false;
                *grace = 5;
            }
        }
        else if (grace != nullptr && *grace > 0 && s_Link.planeIsFlying != nullptr && s_Link.planeIsFlying(plane))
            --*grace;
    }

    // A client's bomb waits for the server's word on what it struck.
    const bool clientBomb = ShotNetworkMode() == 2 && IsType(mover, ET_BOMB);
    if (clientBomb)
        counts = false;

    if (counts)
    {
        if (hit)
        {
            const NotifyMsg notify(NotifyMsg::NK_BULLET_HIT, mover);
            for (SEntity* e = setup.hit.entity; e != nullptr; e = e->mParent)
                if (e->ReceiveNotify(notify))
                    break;
        }
        return KillBullet(bullet, hit, kill, setup, BE_HIT, dir);
    }

    if (!water.has_value())
        return BE_NONE;
    if (plane != nullptr)
    {
        if ((plane->mDeadMeat || plane->mDeadMeatRequested) && s_Link.planeStartSplashEfx != nullptr)
            s_Link.planeStartSplashEfx(plane);
        hit = false;
        kill = false;
    }
    if (mode == MBulletBase::UW_OVER && bullet != nullptr && bullet->HasUnderwaterMode())
    {
        setup.hit.pos = *water;
        if (clientBomb)
            return BE_NONE;
        if (plane != nullptr)
            return BE_WATER;
        return KillBullet(bullet, hit, kill, setup, BE_WATER, dir);
    }
    if (bullet != nullptr)
    {
        if (mode != MBulletBase::UW_OVER)
            bullet->SetOverWater(true);
        else
            bullet->SetUnderWater(true);
    }
    return BE_NONE;
}

int MShotSystem::Bullet(bool hit, bool kill, Orn::cVector3 from, Orn::cVector3 to, MBulletBase* bullet,
                        SEntity* shooter, MBulletClass* bulletClass, Orn::cVector3& dir, float& unused)
{
    MLineHitTest path;
    path.Add(from, to);
    return Bullet(hit, kill, path, bullet, shooter, bulletClass, dir, unused);
}

int MShotSystem::KillBullet(MBulletBase* bullet, bool hit, bool kill, MShotSetup& setup, BulletEvent event,
                            const Orn::cVector3& dir)
{
    int result = event;
    if (result == BE_HIT)
    {
        if (IsType(setup.hit.entity, ET_LANDSCAPE))
            result = BE_GROUND;
        else if (IsType(setup.hit.entity, ET_PLANE))
            result = BE_LIGHTARMOR;
    }
    SEntity* mover = bullet != nullptr ? bullet->bulletEntity : nullptr;
    const int mode = bullet != nullptr ? bullet->UnderWaterMode() : 0;
    if (mover != nullptr)
    {
        mover->ValidateWorld();
        mover->mWorld.SetRow(3, setup.hit.pos);
        mover->mWorldValid = true;
        mover->mInvWorldValid = false;
        if (ShotNetworkMode() == 1 && mover->IsA(ET_BOMB) && s_Link.sendBombKill != nullptr)
            s_Link.sendBombKill(mover, result, mode, setup.hit.pos, dir);
    }
    if (bullet != nullptr && bullet->showHitEffects)
        DoBulletEffect(result, setup.bulletClass, mode, setup.hit.pos, dir);
    if (kill && mover != nullptr)
        mover->SetKill(SEntity::KR_HARM);
    if (hit)
    {
        if (setup.hit.entity != nullptr)
            SEntity::OnHit(setup.hit, setup.dir);
        MBulletClass* type = setup.bulletClass;
        if (type != nullptr && type->HasBlast)
        {
            float range = type->BlastRange;
            float damage = Orn::ThreadRandom::GetInRange(1, type->BlastDamageMin, type->BlastDamageMax);
            Blast(setup.hit.pos - setup.dir * 0.05f, range, damage, type->ClassType == BCT_FLAK, setup.shooter,
                  setup.hit.bullet);
        }
    }
    return result;
}

void MShotSystem::DoBulletEffect(int event, MBulletClass* bulletClass, int underWater, const Orn::cVector3& point,
                                 const Orn::cVector3& dir)
{
    if (bulletClass == nullptr || underWater < 0 || underWater > 2)
        return;
    const Orn::tRefPtr<TvEfxDef>* def = nullptr;
    switch (event)
    {
    case BE_HIT:
    case BE_GROUND:
        def = underWater == 0   ? (event == BE_HIT ? &bulletClass->ExplArmorEfx : &bulletClass->ExplGroundEfx)
              : underWater == 1 ? &bulletClass->ExplUnderWaterArmorEfx
                                : &bulletClass->ExplDeepUnderWaterArmorEfx;
        break;
    case BE_WATER:
        def = &bulletClass->ExplWaterEfx;
        break;
    case BE_LIGHTARMOR:
        def = &bulletClass->ExplLightArmorEfx;
        break;
    default:
        return;
    }
    KillBulletEffect(*def, point, dir);
}

TvEfx* MShotSystem::KillBulletEffect(const Orn::tRefPtr<TvEfxDef>& def, const Orn::cVector3& point,
                                     const Orn::cVector3& dir)
{
    if (def.Get() == nullptr)
        return nullptr;
    const Orn::cVector3 d{ShotComponent(dir.x), ShotComponent(dir.y), ShotComponent(dir.z)};
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f)
        m = Orn::LookAt(Orn::cVector3{0.0f, 0.0f, 0.0f}, d, Orn::cVector3{0.0f, 1.0f, 0.0f});
    m.SetRow(3, point);
    Orn::tRefPtr<TvEfx> efx = TvEfx::Get(def, static_cast<Orn::cScene*>(nullptr), m, false, nullptr);
    // The effect manager drops it once it has played out; nothing here keeps it.
    if (efx.Get() != nullptr)
        efx->m_ReleaseWhenEnded = 1;
    return efx.Get();
}

void MShotSystem::Blast(const Orn::cVector3& centre, float& range, float& damage, bool flak, SEntity* spared,
                        SEntity* bullet)
{
    BeachFightCollision::SphereIntersect(centre, range, damage);
    if (ShotNetworkMode() == 2)
        return;
    std::vector<cEntityHit> hits;
    if (s_Link.sceneBlast != nullptr)
        s_Link.sceneBlast(hits, centre, range, flak, bullet, spared);
    else
    {
        MHitObject* ignore = spared != nullptr ? spared->GetHitObject() : nullptr;
        TvPhysicalScene::Instance().SphereIntersect(centre, range, ignore, hits);
    }
    for (cEntityHit& h : hits)
    {
        h.blastDamage = damage;
        h.SetBullet(bullet);
        h.pos = centre;
        h.blastCenter = centre;
        h.blastRange = range;
        h.fullBlast = flak;
        if (h.entity != spared)
            SEntity::OnHit(h, Orn::cVector3{0.0f, 1.0f, 0.0f});
    }
}
