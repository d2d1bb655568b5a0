#include "MFlakBulletClass.h"

#include "GenerateParam.h"
#include "MFlakBullet.h"
#include "SScene.h"

#include <cmath>

bool MFlakBulletClass::Check()
{
    const bool checked = MBulletClass::Check();
    // A shell without speed arms at once rather than never.
    armTime = V0 > 0.0f ? minRange / V0 : 0.0f;
    return checked;
}

bool MFlakBulletClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBulletClass::ProcessParams(entry);
    const Orn::cLua::cVariable value = entry.GetVariable("MinRange");
    minRange = value.IsInt() || value.IsFloat() ? static_cast<float>(value.GetInt(0)) : 0.0f;
    MinRange = minRange;
    return read;
}

MBulletBase* MFlakBulletClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                        const Orn::cVector3& dir, bool tracers, bool travelEfx2, GenerateParam* param)
{
    (void)netId, (void)travelEfx2;
    auto* shell = new MFlakBullet();
    shell->bulletClass = this;
    shell->SimpleInit(nullptr, SScene::GameScene, Orn::cMatrix4x4::Identity());
    shell->mParty = static_cast<SEntity::_Party>(party);
    shell->Launch(pos, dir * V0);
    // A flak shell stands upright, turned only about the vertical.
    Orn::cVector3 flat{dir.x, 0.0f, dir.z};
    if (flat.LengthSq() > 0.0f)
    {
        Orn::cMatrix4x4 local = shell->mLocal;
        local.SetRow(2, flat.Normalized());
        local.SetRow(1, {0.0f, 1.0f, 0.0f});
        local.SetRow(0, Orn::cVector3{0.0f, 1.0f, 0.0f}.Cross(flat.Normalized()));
        shell->SetLocal(local);
    }
    shell->SetOverWater(false);
    shell->penetration = 0.0f;
    const auto* flak = dynamic_cast<const FlakGenerateParam*>(param);
    shell->distErr = flak != nullptr ? flak->m_DistError * BlastRange : 0.0f;
    shell->tracersWanted = tracers;
    if (tracers)
        shell->InitTracers();
    return shell;
}
