#include "MFirePathHelper.h"

bool MFirePathHelper_Linear::CheckFire(const Orn::cVector3& from, SEntity* shooter, SEntity* target, float speed)
{
    (void)from, (void)shooter, (void)target, (void)speed;
    return false;
}
