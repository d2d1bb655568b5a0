#include "MGun.h"

#include "GenerateParam.h"
#include "MFirePathHelper.h"
#include "MVehicle.h"

MSafeToFireCache::~MSafeToFireCache()
{
    Clear();
}

void MSafeToFireCache::Init(MGun* owner)
{
    gun = owner;
}

bool MSafeToFireCache::IsSafeToFire(SEntity* target)
{
    (void)target;
    return true;
}

void MSafeToFireCache::Age(float dt)
{
    (void)dt;
}

void MSafeToFireCache::Clear()
{
    delete firePath;
    firePath = nullptr;
    entries.clear();
}

MGun::GunLink MGun::s_GunLink;

const int32_t MGun::WeaponPriority[kPriorityRows][kPriorityColumns] = {};
int32_t MGun::WeaponPriorityPoint[kPriorityRows][kPriorityColumns] = {};

MGun::MGun(unsigned short id)
    : MDevice(id)
{
    mType = ET_GUN;
}

MGun::~MGun()
{
    delete genParam;
}

void MGun::SetBotSkillLevel(MSkillLevel level)
{
    (void)level;
}

void MGun::MoveCalcMovement(float dt)
{
    (void)dt;
}

void MGun::SetFailureCmd(const MNetEntMsg& msg)
{
    (void)msg;
}

void MGun::ClearFailureCmd(const MNetEntMsg& msg)
{
    (void)msg;
}

bool MGun::CanFire(bool checkTimers)
{
    (void)checkTimers;
    return false;
}

bool MGun::IsSafeToFire(SEntity* target)
{
    return safeToFireCache.IsSafeToFire(target);
}

void MGun::ForceFire(bool useGivenThrow, float givenThrowA, float givenThrowB)
{
    (void)useGivenThrow, (void)givenThrowA, (void)givenThrowB;
}

bool MGun::Fire()
{
    if (!CanFire(true))
        return false;
    ForceFire(false, 0.0f, 0.0f);
    return true;
}

void MGun::SetContFiring(bool on)
{
    (void)on;
}

void MGun::CalcDelayGroup()
{
}

bool MGun::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY || type == ET_FRAGILE ||
           type == ET_DEVICE || type == ET_GUN || type == mType;
}

void MGun::OnSetDeadMeat()
{
    MDevice::OnSetDeadMeat();
}

void MGun::InitParentChildren()
{
    MDevice::InitParentChildren();
}

void MGun::Init()
{
    MDevice::Init();
}

void MGun::PostInit()
{
    MDevice::PostInit();
}

void MGun::Save(SaveInterface& s)
{
    MDevice::Save(s);
}

void MGun::Move(float seconds)
{
    MDevice::Move(seconds);
}

bool MGun::DoCmdSwitch(const MNetEntMsg& msg)
{
    return MDevice::DoCmdSwitch(msg);
}

void MGun::ServerSendCreate(MPlayerInfo* player)
{
    (void)player;
}

bool MGun::SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param)
{
    (void)name, (void)param;
    return false;
}

bool MGun::GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value)
{
    (void)name, (void)param, (void)value;
    return false;
}

bool MGun::ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param)
{
    (void)name, (void)param;
    return false;
}

void MGun::AddDamage(float amount)
{
    if (!destroyed)
        MDevice::AddDamage(amount);
}

float MGun::MinReloadTime() const
{
    return kMaxReportedReload;
}

int MGun::MinReloadIndex() const
{
    return 0;
}

bool MGun::IsAnyBarrelLoaded(float lookAhead) const
{
    (void)lookAhead;
    return false;
}

int MGun::GetNumLoadedBarrels(float lookAhead) const
{
    (void)lookAhead;
    return 0;
}

bool MGun::HasAmmo() const
{
    return false;
}

void MGun::SetBarrelReloadTime(int barrel, float time, bool setFull)
{
    (void)barrel, (void)time, (void)setFull;
}

void MGun::SetBarrelReload(int barrel, bool start)
{
    (void)barrel, (void)start;
}

void MGun::SetFireMode(FireModeEnum mode, bool keepBarrels)
{
    (void)mode, (void)keepBarrels;
}

float MGun::MinFlakRange() const
{
    return 0.0f;
}

void MGun::SetDelayGroup(int size, int index)
{
    delayGroupSize = size;
    delayGroupIndex = index;
}

bool MGun::Operate() const
{
    return false;
}

void MGun::SetAIControl()
{
}

void MGun::SetActualUnit(bool isActual)
{
    (void)isActual;
}

void MGun::SetupRenderFlags()
{
}

void MGun::ShowUnderwaterNode()
{
}

void MGun::HideUnderwaterNode()
{
}

void MGun::RemoveFireEffects()
{
}

void MGun::Fire_Inside(const Orn::cVector3& position, const Orn::cVector3& barrelOffset,
                       const Orn::cVector3& direction, bool tracer)
{
    (void)position, (void)barrelOffset, (void)direction, (void)tracer;
}

MBulletBase* MGun::GenerateBullet(const Orn::cVector3& position, const Orn::cVector3& direction, bool tracers)
{
    (void)position, (void)direction, (void)tracers;
    return nullptr;
}

bool MGun::Fire_Fake(SGameEntity* shooter, int deviceTypeId, SEntity* target, const Orn::cVector3& fromLocal,
                     const Orn::cVector3& toLocal, float speed, bool tracers)
{
    (void)shooter, (void)deviceTypeId, (void)target, (void)fromLocal, (void)toLocal, (void)speed, (void)tracers;
    return false;
}

bool MGun::CanGunFireToTarget(SEntity* target)
{
    (void)target;
    return false;
}

float MGun::GetTorpedoSwimDepth()
{
    return -2.5f;
}

Orn::cMatrix4x4 MGun::GetInitMatrix()
{
    return Orn::cMatrix4x4::Identity();
}

void MGun::AddBots()
{
}

void MGun::SetWeaponTarget(SEntity* target, bool isFireTarget)
{
    (void)target, (void)isFireTarget;
}

void MGun::ClearWeaponTarget()
{
}

float MGun::GetBotTargetAccuracy(int function)
{
    (void)function;
    return 1.0f;
}

void MGun::CalcWeaponPriorityPoint()
{
}

bool MGun::IsNetworkClient() const
{
    return s_GunLink.networkMode != nullptr && s_GunLink.networkMode() == 2;
}

bool MGun::VehicleInferior() const
{
    return false;
}

void MGun::LoadGunRecord(LoadInterface& l)
{
    (void)l;
}
