#include "MFlakBulletClass.h"

bool MFlakBulletClass::Check()
{
    return MBulletClass::Check();
}

bool MFlakBulletClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    return MBulletClass::ProcessParams(entry);
}

MBulletBase* MFlakBulletClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                        const Orn::cVector3& dir, bool tracers, bool travelEfx2, GenerateParam* param)
{
    (void)netId, (void)party, (void)pos, (void)dir, (void)tracers, (void)travelEfx2, (void)param;
    return nullptr;
}
