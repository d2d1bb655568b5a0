#include "MParatrooperClass.h"

#include "MParatrooper.h"

MParatrooperClass::MParatrooperClass()
{
    ClassType = BCT_PARATROOPER;
}

MParatrooperClass::~MParatrooperClass() = default;

bool MParatrooperClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_BOMB || type == ET_PARATROOPER;
}

bool MParatrooperClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBombClass::ProcessParams(entry);
    SlowFactorClosed = entry.GetVariable("SlowFactorClosed").GetFloat(0.0f);
    SlowFactorOpened = entry.GetVariable("SlowFactorOpened").GetFloat(0.0f);
    OpenDuration = entry.GetVariable("OpenDuration").GetFloat(0.0f);
    CloseDuration = entry.GetVariable("CloseDuration").GetFloat(0.0f);
    CaptureDuration = entry.GetVariable("CaptureDuration").GetFloat(0.0f);
    const char* soldier = entry.GetVariable("SoldierClass").GetString();
    SoldierClass = soldier != nullptr ? soldier : "";
    const char* anim = entry.GetVariable("SoldierAnim").GetString();
    SoldierAnim = anim != nullptr ? anim : "";
    Damage = entry.GetVariable("Damage").GetFloat(0.0f);
    CapturePower = entry.GetVariable("CapturePower").GetFloat(0.0f);
    return read;
}

SEntity* MParatrooperClass::Generate(unsigned short netId)
{
    auto* p = new MParatrooper(netId);
    p->bulletClass = this;
    return p;
}

MBulletBase* MParatrooperClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                         const Orn::cVector3& dir, bool, bool, GenerateParam*)
{
    return PlaceGenerated(new MParatrooper(netId), party, pos, dir);
}
