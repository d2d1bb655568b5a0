#include "BeachFightCollision.h"

#include "EntityTypes.h"
#include "SEntity.h"
#include "TvPhysicalScene.h"
#include "Tv3DMath.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

bool BeachFightCollision::CanBeHit(const BeachFighter& fighter)
{
    return fighter.actor != nullptr && fighter.actor->IsA(ET_FAKE_SOLDIER) &&
           fighter.state != BeachFighter::kStateDead;
}

void BeachFightCollision::Kill(int group, BeachFighter& fighter)
{
    fighter.state = BeachFighter::kStateDead;
    fighter.timer = BeachFighter::kDeadTimer;
    Orn::tString<char> animation;
    const BeachFighterClass* fighterClass = fighter.fighterClass;
    // A class without death animations dies without one rather than dividing by zero.
    if (fighterClass != nullptr && !fighterClass->animDie.empty())
    {
        const uint32_t pick = Orn::ThreadRandom::GetInteger(0) % fighterClass->animDie.size();
        animation = fighterClass->animDie[pick];
    }
    s_World->OnFighterKilled(fighter, animation);
    if (fighterClass != nullptr && !fighterClass->defence)
        s_World->ForwardDamage(group, fighterClass->damage);
}

void BeachFightCollision::HitLine(const MLineHitTest& test, float)
{
    if (s_World == nullptr || s_World->GetGroupCount() == 0 || test.m_Count <= 0)
        return;
    Orn::cVector3 min = test.m_Segments[0].start;
    Orn::cVector3 max = min;
    for (int i = 0; i < test.m_Count; ++i)
        for (const Orn::cVector3& p : {test.m_Segments[i].start, test.m_Segments[i].end})
        {
            min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        }
    const float r2 = kSoldierRadius * kSoldierRadius;
    for (int group = 0; group < s_World->GetGroupCount(); ++group)
    {
        Orn::cVector3 boxMin, boxMax;
        s_World->GetGroupBox(group, boxMin, boxMax);
        if (!BoxBoxIntersect(boxMin, boxMax, min, max))
            continue;
        for (int list = 0; list < BeachFightWorld::kLists; ++list)
            for (BeachFighter& fighter : s_World->GetList(group, list))
            {
                if (!CanBeHit(fighter))
                    continue;
                const Orn::cVector3 position = fighter.actor->ValidateWorld().GetTranslation();
                for (int i = 0; i < test.m_Count; ++i)
                {
                    const Orn::cVector3 d = test.m_Segments[i].end - test.m_Segments[i].start;
                    const Orn::cVector3 m = test.m_Segments[i].start - position;
                    const float a = d.Dot(d);
                    // A segment of no length only hits from inside the sphere.
                    if (a == 0.0f)
                    {
                        if (m.Dot(m) < r2)
                        {
                            Kill(group, fighter);
                            return;
                        }
                        continue;
                    }
                    const float b = 2.0f * d.Dot(m);
                    const float c = m.Dot(m) - r2;
                    const float disc = b * b - 4.0f * a * c;
                    if (disc < 0.0f)
                        continue;
                    const float root = std::sqrt(disc);
                    const float t1 = (-b - root) / (2.0f * a);
                    if (t1 > 1.0f)
                        continue;
                    if (t1 >= 0.0f || (root - b) / (2.0f * a) >= 0.0f)
                    {
                        Kill(group, fighter);
                        return;
                    }
                }
            }
    }
}

void BeachFightCollision::SphereIntersect(const Orn::cVector3& centre, float radius, float)
{
    if (s_World == nullptr)
        return;
    const float r2 = radius * radius;
    for (int group = 0; group < s_World->GetGroupCount(); ++group)
    {
        Orn::cVector3 boxMin, boxMax;
        s_World->GetGroupBox(group, boxMin, boxMax);
        if (!(r2 > PointBoxSquareDistance(centre, boxMin, boxMax)))
            continue;
        for (int list = 0; list < BeachFightWorld::kLists; ++list)
            for (BeachFighter& fighter : s_World->GetList(group, list))
            {
                if (!CanBeHit(fighter))
                    continue;
                const Orn::cVector3 off = fighter.actor->ValidateWorld().GetTranslation() - centre;
                if (r2 > off.Dot(off))
                    Kill(group, fighter);
            }
    }
}
