#include "MFlakBullet.h"

#include "MBulletClass.h"
#include "MFlakBulletClass.h"
#include "MShotSystem.h"
#include "SGameEntity.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <cmath>
#include <vector>

MFlakBullet::MFlakBullet()
{
    mType = ET_FLAKBULLET;
}

MFlakBullet::~MFlakBullet() = default;

bool MFlakBullet::IsA(EntityTypes type) const
{
    return type == ET_FLAKBULLET || MBullet::IsA(type);
}

void MFlakBullet::Init()
{
    MBullet::Init();
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA && s_SaveReader != nullptr)
        if (LoadInterface* l = s_SaveReader(*this))
            LoadFlakRecord(*l);
}

void MFlakBullet::LoadFlakRecord(LoadInterface& l)
{
    if (!l.EnterTable("_flakBullet"))
        return;
    l.LoadValue("minDist2", minDist2);
    l.LoadValue("shouldBlast", shouldBlast);
    l.LoadValue("blastDist", blastDist);
    l.LoadValue("distErr", distErr);
    l.ExitTable();
}

void MFlakBullet::Save(SaveInterface& s)
{
    MBullet::Save(s);
    SaveInterfaceSubTable t = s.CreateTable("_flakBullet");
    t.SaveValue("minDist2", minDist2);
    t.SaveValue("shouldBlast", shouldBlast);
    t.SaveValue("blastDist", blastDist);
    t.SaveValue("distErr", distErr);
}

bool MFlakBullet::IsFlakTarget(SEntity* unit)
{
    return unit != nullptr && unit->IsA(ET_VEHICLE) &&
           (unit->IsA(ET_PLANE) || unit->IsA(ET_TORPEDOBOAT) || unit->IsA(ET_LANDINGSHIP));
}

void MFlakBullet::MoveCalcMovement(float dt)
{
    const auto* type = static_cast<const MFlakBulletClass*>(bulletClass);
    const Orn::cVector3 from = prevTickStartPos;
    // The bullet's own step tests the path once; a shell whose flight time is over bursts.
    MBullet::MoveCalcMovement(dt);
    if (type == nullptr || mKilled)
        return;
    if (flyTime > type->FlyTime)
    {
        Blast(false);
        return;
    }
    const float scaled = dt * type->TimeScale;
    if (!(flyTime > type->armTime) || scaled == 0.0f || mKillRequested)
        return;
    const Orn::cVector3 here = ValidateWorld().GetTranslation();
    const Orn::cVector3 step = here - from;
    const float sq = step.LengthSq();
    // Without a path there is no direction to burst along.
    if (!(sq > 1e-10f))
        return;
    const float length = std::sqrt(sq);
    const Orn::cVector3 d = step * (1.0f / length);
    const Orn::cVector3 mid = (from + here) * 0.5f;
    bool chosenNow = false;
    float chosenD2 = 0.0f;
    if (!shouldBlast)
    {
        const float r = 0.5f * length + 2.0f * type->BlastRange;
        const float radius2 = std::fmin(r * r, MINDISTMAX2);
        std::vector<SEntity*> units;
        if (s_EnemyUnits != nullptr)
            s_EnemyUnits(mParty, units);
        float best = 3.4028235e38f;
        for (SEntity* unit : units)
        {
            if (!IsFlakTarget(unit))
                continue;
            const float d2 = (unit->ValidateWorld().GetTranslation() - mid).LengthSq();
            if (d2 < radius2 && d2 < best)
            {
                best = d2;
                shouldBlast = true;
                chosenNow = true;
                chosenD2 = d2;
                const Orn::cVector3 intercept = s_CalcTargetPos != nullptr
                                                    ? s_CalcTargetPos(here, type->V0, unit, Orn::cVector3{0, 0, 0})
                                                    : unit->ValidateWorld().GetTranslation();
                blastDist = (intercept - from).Dot(d) + distErr;
                if (blastDist < 0.0f)
                    blastDist = 0.0f;
            }
        }
    }
    if (shouldBlast)
    {
        if (length >= blastDist)
        {
            const Orn::cVector3 burst = from + d * blastDist;
            Orn::cMatrix4x4 local = mLocal;
            local.SetRow(3, burst);
            SetLocal(local);
            ValidateWorld();
            Blast(true);
            return;
        }
        blastDist -= length;
        if (chosenNow && chosenD2 < minDist2)
            minDist2 = chosenD2;
    }
}

void MFlakBullet::Blast(bool nearTarget)
{
    (void)nearTarget;
    const MBulletClass* type = bulletClass;
    const Orn::cVector3 at = ValidateWorld().GetTranslation();
    if (type != nullptr)
    {
        float range = type->BlastRange;
        float damage = Orn::ThreadRandom::GetInRange(1, type->BlastDamageMin, type->BlastDamageMax);
        MShotSystem::Blast(at, range, damage, true, owner.Get(), this);
        if (type->ExplAirEfx.Get() != nullptr)
            MShotSystem::KillBulletEffect(type->ExplAirEfx, at, Orn::cVector3{0.0f, 0.0f, 0.0f});
    }
    if (tracer.Get() != nullptr)
        tracer->m_LocalMatrix.SetRow(3, at);
    SetKill(KR_HARM);
}
