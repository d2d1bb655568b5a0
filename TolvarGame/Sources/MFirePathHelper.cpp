#include "MFirePathHelper.h"

#include "SEntity.h"
#include "TvPhysicalScene.h"

bool MFirePathHelper_Linear::CheckFire(const Orn::cVector3& from, SEntity* shooter, SEntity* target, float speed)
{
    (void)speed;
    if (target == nullptr)
        return false;
    Orn::cVector3 end = target->ValidateWorld().GetTranslation();
    end.y = end.y + kRaise > kRaise ? end.y + kRaise : kRaise;
    TvPhysicalScene& scene = TvPhysicalScene::Instance();
    hit = cEntityHit();
    if (scene.HitLine(from, end, nullptr, hit, ET_LANDSCAPE))
        return true;
    const Orn::cVector3 start{from.x, from.y + kRaise, from.z};
    hit = cEntityHit();
    MHitObject* own = shooter != nullptr ? shooter->GetHitObject() : nullptr;
    MHitObject* aimed = target->GetHitObject();
    // Only the first vehicle along the raised line decides.
    if (scene.BBHitLine(start, end, own, aimed, hit, ET_VEHICLE))
        return hit.entity != nullptr && shooter != nullptr && hit.entity->mParty == shooter->mParty;
    return false;
}
