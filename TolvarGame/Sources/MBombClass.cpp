#include "MBombClass.h"

#include "MBomb.h"
#include "MBombMsgs.h"
#include "MDepthChargeClass.h"
#include "MDummyKamikazePlaneClass.h"
#include "MDummySubmarineClass.h"
#include "MDummyTargetClass.h"
#include "MParatrooperClass.h"
#include "MRocketClass.h"
#include "MTorpedoClass.h"
#include "MWaterMineClass.h"
#include "MShotSystem.h"
#include "SScene.h"
#include "Tv3DMath.h"

namespace
{

MBulletClass* MakeBombClass()
{
    return new MBombClass();
}

MBulletClass* MakeTorpedoClass()
{
    return new MTorpedoClass();
}

MBulletClass* MakeDepthChargeClass()
{
    return new MDepthChargeClass();
}

MBulletClass* MakeWaterMineClass()
{
    return new MWaterMineClass();
}

MBulletClass* MakeParatrooperClass()
{
    return new MParatrooperClass();
}

MBulletClass* MakeDummyKamikazePlaneClass()
{
    return new MDummyKamikazePlaneClass();
}

MBulletClass* MakeDummySubmarineClass()
{
    return new MDummySubmarineClass();
}

MBulletClass* MakeDummyTargetClass()
{
    return new MDummyTargetClass();
}

MBulletClass* MakeRocketClass()
{
    return new MRocketClass();
}

// The server's word of an ended bomb to every client replicating it.
void SendBombKill(SEntity* entity, int event, int underWater, const Orn::cVector3& point, const Orn::cVector3& dir)
{
    if (auto* bomb = dynamic_cast<MBomb*>(entity))
        MBomb::IssueCmd(*bomb, MBomb::KillBulletMsg(event, underWater, point, dir), 4);
}

} // namespace

MBombClass::MBombClass()
{
    ClassType = BCT_BOMB;
}

MBombClass::~MBombClass() = default;

bool MBombClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_BOMB;
}

Orn::tRefPtr<TvEfxDef> MBombClass::ReadEffect(const Orn::cLua::cVariable& entry, const char* key)
{
    const Orn::cLua::cVariable v = entry.GetVariable(key);
    return TvEfxDef::GetEffectDef(v.IsFloat() ? v.GetInt() : 0, true);
}

bool MBombClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBulletClass::ProcessParams(entry);
    // The new reference is taken before the old one goes.
    Orn::tRefPtr<TvEfxDef> timeOut = ReadEffect(entry, "TimeOutEfx");
    m_TimeOutEfx = timeOut;
    return read;
}

MBulletBase* MBombClass::PlaceGenerated(MBomb* bomb, int party, const Orn::cVector3& pos, const Orn::cVector3& dir)
{
    bomb->bulletClass = this;
    bomb->mParty = static_cast<SEntity::_Party>(party);
    bomb->SetHierarchy(nullptr, SScene::GameScene, Orn::cMatrix4x4::Identity());
    bomb->velocity = dir * V0;
    Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
    local.SetRow(2, dir);
    NormalMatrix_zy(local);
    local.SetRow(3, pos);
    bomb->mLocal = local;
    bomb->tickStartPos = pos;
    bomb->prevTickStartPos = pos;
    bomb->InvalidateWorld();
    return bomb;
}

MBulletBase* MBombClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                                  bool, bool, GenerateParam*)
{
    return PlaceGenerated(new MBomb(netId), party, pos, dir);
}

void MBombClass::RegisterKinds()
{
    MBulletClass::RegisterKind("Bomb", BCT_BOMB, &MakeBombClass);
    MBulletClass::RegisterKind("Torpedo", BCT_TORPEDO, &MakeTorpedoClass);
    MBulletClass::RegisterKind("DepthCharge", BCT_DEPTHCHARGE, &MakeDepthChargeClass);
    MBulletClass::RegisterKind("WaterMine", BCT_WATERMINE, &MakeWaterMineClass);
    MBulletClass::RegisterKind("Paratrooper", BCT_PARATROOPER, &MakeParatrooperClass);
    MBulletClass::RegisterKind("DummyKamikazePlane", BCT_DUMMYKAMIKAZEPLANE, &MakeDummyKamikazePlaneClass);
    MBulletClass::RegisterKind("DummySubmarine", BCT_DUMMYSUBMARINE, &MakeDummySubmarineClass);
    MBulletClass::RegisterKind("DummyTarget", BCT_DUMMYTARGET, &MakeDummyTargetClass);
    MBulletClass::RegisterKind("Rocket", BCT_ROCKET, &MakeRocketClass);
    if (MShotSystem::s_Link.sendBombKill == nullptr)
        MShotSystem::s_Link.sendBombKill = &SendBombKill;
}
