#include "MLineOfSightCache.h"

#include "MGameObject.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "SGameEntity.h"
#include "TvGlobals.h"

#include "System/OrnRandom.h"

#include <algorithm>

MLineOfSightCache::Link MLineOfSightCache::s_Link;

namespace
{

constexpr int kSightRandom = 1;
constexpr float kEyePeriod = 0.5f;
// A hit this close to the target point still counts as a view of the target.
constexpr float kNearHitSq = 625.0f;

const TvGlobals& SightSettings()
{
    static const TvGlobals s_Empty;
    const TvGlobals* g = TvGlobals::InstancePtr();
    return g != nullptr ? *g : s_Empty;
}

} // namespace

MLineOfSightCache::MLineOfSightCache(MVehicle* v)
    : viewer(v)
{
}

float MLineOfSightCache::HeightOffset(const SGameEntity* entity, float add, float mul)
{
    if (entity == nullptr || !entity->IsA(ET_VEHICLE))
        return add;
    const MVehicleClass* type = static_cast<const MVehicle*>(entity)->GetClass();
    if (type == nullptr)
        return add;
    const MGameObjectTemplate* model = type->m_Template;
    // A model with geometry has a box of some height.
    if (model != nullptr && model->m_ModelBox.max.y > model->m_ModelBox.min.y)
    {
        const float top = model->m_ModelBox.max.y;
        const float bottom = model->m_ModelBox.min.y;
        return top + std::max((top - bottom) * mul, add);
    }
    return add + type->m_Height;
}

bool MLineOfSightCache::HasLineOfSight(const Orn::cVector3& point)
{
    if (viewer == nullptr)
        return false;
    if (eyeTimer <= 0.0f)
    {
        viewerInShipyard = viewer->IsA(ET_SHIP) && s_Link.inShipyard != nullptr && s_Link.inShipyard(*viewer);
        const TvGlobals& g = SightSettings();
        eye = viewer->WPosition();
        eye.y += HeightOffset(viewer, g.m_ViewerHeightAdd, g.m_ViewerHeightMul);
        eyeTimer = kEyePeriod;
    }
    if (viewerInShipyard)
        return false;
    Orn::cVector3 hit{0.0f, 0.0f, 0.0f};
    if (s_Link.landscapeHit == nullptr || !s_Link.landscapeHit(viewer->mScene, eye, point, hit))
        return true;
    const float dx = hit.x - point.x;
    const float dy = hit.y - point.y;
    const float dz = hit.z - point.z;
    return dx * dx + dy * dy + dz * dz <= kNearHitSq;
}

bool MLineOfSightCache::HasLineOfSight(SGameEntity* target)
{
    if (target != nullptr && target->mId != 0)
    {
        const auto found = entries.find(target->mId);
        if (found != entries.end() && found->second.target.Get() == target)
            return found->second.visible;
    }
    bool visible = false;
    if (target != nullptr)
    {
        const TvGlobals& g = SightSettings();
        Orn::cVector3 point = target->WPosition();
        point.y += HeightOffset(target, g.m_TargetHeightAdd, g.m_TargetHeightMul);
        visible = HasLineOfSight(point);
        if (target->mId != 0)
        {
            const float base = visible ? g.m_VisibleTimeOut : g.m_InvisibleTimeOut;
            Entry& e = entries[target->mId];
            e.target = target;
            e.visible = visible;
            e.lifetime = base * Orn::ThreadRandom::GetInRange(kSightRandom, 0.8f, 1.2f);
        }
    }
    return visible;
}

void MLineOfSightCache::Age(float dt)
{
    eyeTimer -= dt;
    for (auto it = entries.begin(); it != entries.end();)
    {
        it->second.lifetime -= dt;
        if (it->second.lifetime < 0.0f || it->second.target.Get() == nullptr)
            it = entries.erase(it);
        else
            ++it;
    }
}
