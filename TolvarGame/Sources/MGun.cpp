#include "MGun.h"

#include "GenerateParam.h"
#include "InnerComm.h"
#include "MBulletBase.h"
#include "MBulletClass.h"
#include "MFirePathHelper.h"
#include "MGameObject.h"
#include "MGunMsgs.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "SGameEntity.h"
#include "Tv3DMath.h"
#include "TvExtrapolatedProcess.h"

#include "3D/c3dNode.h"
#include "Math/cMatrix4x4.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/OrnString.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

MGun::GunLink MGun::s_GunLink;

namespace
{


bool IsAAFunction(int f)
{
    return f == MGunClass::AAMACHINEGUN || f == MGunClass::FLAK || f == MGunClass::LIGHTARTILLERYFLAK;
}

float GunDistance(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const float sq = (a - b).LengthSq();
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

} // namespace

// ---- safe-to-fire cache -------------------------------------------------------------------

MSafeToFireCache::~MSafeToFireCache()
{
    Clear();
}

void MSafeToFireCache::Init(MGun* owner)
{
    gun = owner;
    delete firePath;
    firePath = nullptr;
    if (owner != nullptr && owner->gunClass != nullptr && IsAAFunction(owner->gunClass->gunFunction))
        firePath = new MFirePathHelper_Linear();
}

bool MSafeToFireCache::IsSafeToFire(SEntity* target)
{
    if (firePath == nullptr)
        return true;
    for (const Entry& e : entries)
        if (e.target == target)
            return e.safe;
    const Orn::cVector3 start = gun->ValidateWorld().GetTranslation();
    const MBulletClass* type =
        gun->curFireModeClass != nullptr ? gun->curFireModeClass->bulletClass.Get() : nullptr;
    const bool blocked = firePath->CheckFire(start, gun->vehicle, target, type != nullptr ? type->V0 : 0.0f);
    const float timeOut = MGun::s_GunLink.safeToFireTimeOut != nullptr ? MGun::s_GunLink.safeToFireTimeOut() : 1.0f;
    Entry entry;
    entry.target = target;
    entry.safe = !blocked;
    entry.lifeTime = timeOut * Orn::ThreadRandom::GetInRange(1, 0.8f, 1.2f);
    if (entries.size() == entries.capacity())
        entries.reserve(entries.size() * 2 + 2);
    entries.push_back(entry);
    return entry.safe;
}

void MSafeToFireCache::Age(float dt)
{
    for (size_t i = 0; i < entries.size();)
    {
        entries[i].lifeTime -= dt;
        if (entries[i].lifeTime < 0.0f)
        {
            entries[i] = entries.back();
            entries.pop_back();
        }
        else
            ++i;
    }
}

void MSafeToFireCache::Forget(const SEntity* target)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.target == target; }),
                  entries.end());
}

void MSafeToFireCache::Clear()
{
    delete firePath;
    firePath = nullptr;
    entries.clear();
}

// ---- weapon priorities --------------------------------------------------------------------

// clang-format off
const int32_t MGun::WeaponPriority[kPriorityRows][kPriorityColumns] = {
    {ET_COUNT},
    {ET_KAMIKAZEPLANE, ET_TORPEDOBOMBER, ET_DIVEBOMBER, ET_SMALLRECONPLANE, ET_LARGERECONPLANE, ET_LEVELBOMBER,
     ET_FIGHTER, ET_TORPEDOBOAT, ET_LANDINGSHIP, ET_CARGO, ET_SUBMARINE, ET_NAVPOINT},
    {ET_DESTROYER, ET_LANDINGSHIP, ET_CARGO, ET_TORPEDOBOAT, ET_CRUISER, ET_SUBMARINE, ET_MOTHERSHIP, ET_BATTLESHIP,
     ET_COMMANDBUILDING, ET_LANDFORT, ET_AIRFIELD, ET_SHIPYARD, ET_LANDVEHICLE, ET_NAVPOINT},
    {ET_DESTROYER, ET_CRUISER, ET_SUBMARINE, ET_MOTHERSHIP, ET_LANDINGSHIP, ET_CARGO, ET_TORPEDOBOAT, ET_BATTLESHIP,
     ET_COMMANDBUILDING, ET_LANDFORT, ET_AIRFIELD, ET_SHIPYARD, ET_LANDVEHICLE, ET_NAVPOINT},
    {ET_BATTLESHIP, ET_CRUISER, ET_DESTROYER, ET_MOTHERSHIP, ET_LANDINGSHIP, ET_CARGO, ET_SUBMARINE, ET_TORPEDOBOAT,
     ET_COMMANDBUILDING, ET_LANDFORT, ET_AIRFIELD, ET_SHIPYARD, ET_LANDVEHICLE, ET_NAVPOINT},
    {ET_KAMIKAZEPLANE, ET_TORPEDOBOMBER, ET_DIVEBOMBER, ET_SMALLRECONPLANE, ET_LARGERECONPLANE, ET_RECONPLANE,
     ET_LEVELBOMBER, ET_FIGHTER, ET_TORPEDOBOAT},
    {ET_KAMIKAZEPLANE, ET_TORPEDOBOMBER, ET_DIVEBOMBER, ET_LARGERECONPLANE, ET_SMALLRECONPLANE, ET_RECONPLANE,
     ET_LEVELBOMBER, ET_FIGHTER, ET_TORPEDOBOAT, ET_DESTROYER, ET_SUBMARINE, ET_CARGO, ET_LANDINGSHIP, ET_MOTHERSHIP,
     ET_CRUISER, ET_BATTLESHIP, ET_COMMANDBUILDING, ET_LANDFORT, ET_AIRFIELD, ET_SHIPYARD, ET_LANDVEHICLE,
     ET_NAVPOINT},
    {ET_MOTHERSHIP, ET_BATTLESHIP, ET_CRUISER, ET_DESTROYER, ET_LANDINGSHIP, ET_CARGO, ET_SUBMARINE, ET_NAVPOINT},
    {ET_SUBMARINE, ET_NAVPOINT},
    {ET_SUBMARINE, ET_NAVPOINT},
    {},
    {},
};
// clang-format on
int32_t MGun::WeaponPriorityPoint[kPriorityRows][kPriorityColumns] = {};

void MGun::CalcWeaponPriorityPoint()
{
    for (int row = 0; row < kPriorityRows; ++row)
    {
        std::fill(std::begin(WeaponPriorityPoint[row]), std::end(WeaponPriorityPoint[row]), 0);
        int counter = 1;
        for (int i = 0; i < kPriorityColumns; ++i)
        {
            const int32_t v = WeaponPriority[row][i];
            if (v == 0)
                continue;
            if (v < kPriorityColumns)
                WeaponPriorityPoint[row][v] = counter;
            ++counter;
        }
    }
}

// ---- life cycle ---------------------------------------------------------------------------

MGun::MGun(unsigned short id)
    : MDevice(id)
{
    mType = ET_GUN;
}

MGun::~MGun()
{
    if (contFireEfx.Get() != nullptr)
    {
        contFireEfx->Stop();
        contFireEfx->m_ReleaseWhenEnded = 1;
        contFireEfx.Reset();
    }
    if (curFireModeClass != nullptr && inContFireRumble)
        curFireModeClass->RemoveContFiring(this);
    delete genParam;
    genParam = nullptr;
    fireTarget = nullptr;
    safeToFireCache.Clear();
    for (MGameObject*& round : loadedBulletMeshes)
        DropRound(round);
    for (TvExtrapolatedProcess*& bot : bots)
        if (bot != nullptr && s_GunLink.deleteBot != nullptr)
        {
            s_GunLink.deleteBot(bot);
            bot = nullptr;
        }
    if (m_GameObject != nullptr)
        m_GameObject->Release();
    if (m_OwnNode != nullptr)
    {
        // Off the unit's node first: the parent holds a reference of its own.
        m_OwnNode->SetParent(nullptr);
        m_OwnNode->Release();
        m_OwnNode = nullptr;
    }
    if (gunClass != nullptr)
        gunClass->Release();
}

bool MGun::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY || type == ET_FRAGILE ||
           type == ET_DEVICE || type == ET_GUN || type == mType;
}

bool MGun::IsNetworkClient() const
{
    return NetworkMode() == 2;
}

bool MGun::VehicleInferior() const
{
    if (vehicle == nullptr)
        return false;
    if (s_GunLink.vehicleInferior != nullptr)
        return s_GunLink.vehicleInferior(*vehicle);
    return vehicle->m_InferiorFailure != 0;
}

bool MGun::Operate() const
{
    return !VehicleInferior() && !destroyed && !mDeadMeat;
}

void MGun::IssueCmd(const MNetEntMsg& msg, int mode)
{
    if (s_GunLink.issueCmd != nullptr)
        s_GunLink.issueCmd(*this, msg, mode);
    else
        DoCmd(msg, mode);
}

void MGun::SendToClients(const MNetEntMsg& msg)
{
    if (s_GunLink.sendToClients != nullptr)
        s_GunLink.sendToClients(*this, msg);
    else
        SendMsgToAllClients(msg);
}

void MGun::InitParentChildren()
{
    MDevice::InitParentChildren();
    const int n = gunClass != nullptr ? gunClass->GetFireModeCount() : 0;
    if (n > 0)
    {
        fireModes.resize(static_cast<size_t>(n));
        SetFireMode(0, true);
    }
    vehicle = dynamic_cast<MVehicle*>(mParent);
}

void MGun::Init()
{
    MDevice::Init();
    safeToFireCache.Init(this);
    const int positions = gunClass != nullptr ? static_cast<int>(gunClass->firePositions.size()) : 0;
    barrelNum = positions > 0 ? positions : 1;
    nextFireBarrel = 0;
    loadTime.assign(static_cast<size_t>(barrelNum), 0.0f);
    fullReloadTime.assign(static_cast<size_t>(barrelNum), 0.0f);
    for (size_t i = 0; i < fireModes.size(); ++i)
    {
        MFireMode& mode = fireModes[i];
        const MGunClass::MFireModeClass* type = gunClass->GetFireMode(static_cast<int>(i));
        const int ratio = type != nullptr ? type->tracerRatio : 0;
        mode.tracerCount = delayGroupSize > 0 ? ratio / delayGroupSize : ratio;
        if (mode.tracerCount <= 0)
            mode.tracerCount = 1;
        mode.barrelTracerPhase.assign(static_cast<size_t>(barrelNum), 0);
        for (int j = 0; j < barrelNum; ++j)
            mode.barrelTracerPhase[static_cast<size_t>(j)] = j * mode.tracerCount / barrelNum;
    }
    if (!IsNetworkClient())
        AddBots();
    if (const auto* msg = dynamic_cast<const MCreateMsg*>(mInitEnv != nullptr ? mInitEnv->GetCreateMsg() : nullptr))
    {
        for (size_t i = 0; i < fireModes.size() && i < 2; ++i)
            fireModes[i].ammo = msg->ammo[i];
        // A mode the gun lacks is ignored.
        if (msg->fireMode < fireModes.size())
            SetFireMode(msg->fireMode, true);
    }
    barrelDelayTime = 0.0f;
    if (gunClass != nullptr && gunClass->loadedBulletMesh != nullptr)
        loadedBulletMeshes.assign(static_cast<size_t>(barrelNum), nullptr);
    SetupModel();
    for (size_t i = 0; i < fireModes.size(); ++i)
    {
        const MGunClass::MFireModeClass* type = gunClass->GetFireMode(static_cast<int>(i));
        fireModes[i].ammo = static_cast<uint16_t>(std::clamp(type != nullptr ? type->ammo : 0, 0, 0xffff));
    }
    if (GetDamagedGFXLevel() != 0)
        SetFailure("destroyed", nullptr);
    fireNode = barrelNode != nullptr ? barrelNode : baseNode != nullptr ? baseNode : gunNode;
    for (int i = 0; i < barrelNum; ++i)
        SetBarrelReloadTime(i, 0.0f, false);
    if (gunNode != nullptr)
    {
        underwaterNode = gunNode->GetChildNode("underwater", true);
        if (underwaterNode != nullptr)
            underwaterNode->SetVisibility(0.0f, true);
    }
    SetupRenderFlags();
}

void MGun::SetupModel()
{
    const Orn::cMatrix4x4 mount = GetInitMatrix();
    Orn::c3dNode* parentNode = mParent != nullptr ? mParent->Get3dNode() : nullptr;
    MGameObjectTemplate* model = gunClass != nullptr ? gunClass->m_Template : nullptr;
    if (model != nullptr)
        m_GameObject = dynamic_cast<MGameObject*>(model->CreateInstance(0, 1.0f));
    if (m_GameObject != nullptr)
    {
        gunNode = m_GameObject->GetRoot();
        baseNode = m_GameObject->GetByNote("base");
        if (baseNode != nullptr)
            barrelNode = m_GameObject->GetByNote("barrel");
        if (barrelNode != nullptr && gunClass->recoilDistMax != 0.0f)
            for (int n = 1;; ++n)
            {
                const std::string note = "barrelfront_" + std::to_string(n);
                Orn::c3dNode* front = m_GameObject->GetByNote(note.c_str());
                if (front == nullptr)
                    break;
                // The type is shared: the first gun of a type rewrites its barrel positions.
                gunClass->firePositions.resize(static_cast<size_t>(n));
                gunClass->firePositions[static_cast<size_t>(n - 1)] = front->GetLocalPosition();
                barrelRecoilVec.resize(static_cast<size_t>(n));
                barrelRecoilVec[static_cast<size_t>(n - 1)] = MBarrelRecoil{front, 0.0f, 0.0f, 0.0f, false};
            }
    }
    else
    {
        m_OwnNode = new Orn::c3dNode(gunClass != nullptr ? gunClass->m_Mesh : Orn::tString<char>(""));
        gunNode = m_OwnNode;
    }
    if (gunNode != nullptr)
    {
        gunNode->SetLocalMatrix(mount);
        if (parentNode != nullptr)
            gunNode->SetParent(parentNode);
    }
    SetLocal(mount);
}

void MGun::PostInit()
{
    MDevice::PostInit();
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA && s_GunLink.saveReader != nullptr)
        if (LoadInterface* l = s_GunLink.saveReader(*this))
            LoadGunRecord(*l);
    if (vehicle != nullptr)
        mParty = vehicle->mParty;
}

void MGun::Save(SaveInterface& s)
{
    MDevice::Save(s);
    SaveInterfaceSubTable gun = s.CreateTable("_gun");
    {
        SaveInterfaceSubTable ammo = gun.CreateTable("fireModeAmmo");
        for (size_t i = 0; i < fireModes.size(); ++i)
            ammo.SaveValue(static_cast<int>(i), static_cast<int>(fireModes[i].ammo));
    }
    gun.SaveValue("fireMode", fireMode);
    gun.SaveValue("destroyed", destroyed);
    {
        SaveInterfaceSubTable recoil = gun.CreateTable("barrelRecoilVec");
        for (size_t k = 0; k < barrelRecoilVec.size(); ++k)
        {
            SaveInterfaceSubTable entry = recoil.CreateTable(static_cast<int>(k));
            entry.SaveValue("dist", barrelRecoilVec[k].dist);
            entry.SaveValue("speed", barrelRecoilVec[k].speed);
            entry.SaveValue("DT", barrelRecoilVec[k].DT);
        }
    }
    gun.SaveValue("throwA", throwA);
    gun.SaveValue("throwB", throwB);
    {
        SaveInterfaceSubTable times = gun.CreateTable("loadTime");
        for (int i = 0; i < barrelNum && i < static_cast<int>(loadTime.size()); ++i)
            times.SaveValue(i, loadTime[static_cast<size_t>(i)]);
    }
    gun.SaveValue("barrelDelayTime", barrelDelayTime);
    if (genParam != nullptr)
    {
        SaveInterfaceSubTable param = gun.CreateTable("genParam");
        genParam->Save(param);
    }
    gun.SaveValue("delayGroupSize", delayGroupSize);
    gun.SaveValue("delayGroupIndex", delayGroupIndex);
    gun.SaveValue("delayGroupCnt", delayGroupCnt);
    gun.SaveValue("contFiring", contFiring);
    gun.SaveValue("nextFireBarrel", nextFireBarrel);
    gun.SaveValue("barrelNum", barrelNum);
}

void MGun::LoadGunRecord(LoadInterface& l)
{
    if (!l.EnterTable("_gun"))
        return;
    if (l.EnterTable("fireModeAmmo"))
    {
        for (size_t i = 0; i < fireModes.size(); ++i)
        {
            int ammo = fireModes[i].ammo;
            l.LoadValue(static_cast<int>(i), ammo);
            fireModes[i].ammo = static_cast<uint16_t>(std::clamp(ammo, 0, 0xffff));
        }
        l.ExitTable();
    }
    int mode = fireMode;
    l.LoadValue("fireMode", mode);
    // A saved mode the type does not have is refused.
    if (mode >= 0 && mode < static_cast<int>(fireModes.size()))
        SetFireMode(mode, true);
    else
        Orn::cLua::Log("Gun %s: saved fireMode %d refused", mName.c_str(), mode);
    l.LoadValue("destroyed", destroyed);
    if (l.EnterTable("barrelRecoilVec"))
    {
        for (size_t k = 0; k < barrelRecoilVec.size(); ++k)
            if (l.EnterTable(static_cast<int>(k)))
            {
                l.LoadValue("dist", barrelRecoilVec[k].dist);
                l.LoadValue("speed", barrelRecoilVec[k].speed);
                l.LoadValue("DT", barrelRecoilVec[k].DT);
                l.ExitTable();
            }
        l.ExitTable();
    }
    l.LoadValue("throwA", throwA);
    l.LoadValue("throwB", throwB);
    if (l.EnterTable("loadTime"))
    {
        for (int i = 0; i < barrelNum; ++i)
        {
            float saved = 0.0f;
            l.LoadValue(i, saved);
            // A barrel saved without ammunition stays empty; every other comes back loaded.
            loadTime[static_cast<size_t>(i)] = saved >= kNoAmmo ? kNoAmmo : 0.0f;
        }
        l.ExitTable();
    }
    l.LoadValue("barrelDelayTime", barrelDelayTime);
    if (l.KeyExists("genParam") && l.EnterTable("genParam"))
    {
        if (GenerateParam* restored = GenerateParam::RestoreGenerateParam(l))
        {
            delete genParam;
            genParam = restored;
        }
        l.ExitTable();
    }
    l.LoadValue("delayGroupSize", delayGroupSize);
    l.LoadValue("delayGroupIndex", delayGroupIndex);
    l.LoadValue("delayGroupCnt", delayGroupCnt);
    l.LoadValue("contFiring", contFiring);
    int next = nextFireBarrel;
    l.LoadValue("nextFireBarrel", next);
    int count = barrelNum;
    l.LoadValue("barrelNum", count);
    if (count != barrelNum)
        Orn::cLua::Log("Gun %s: saved barrelNum %d refused, the type gives %d", mName.c_str(), count, barrelNum);
    nextFireBarrel = next >= 0 && next < barrelNum ? next : 0;
    if (delayGroupSize < 1)
        delayGroupSize = 1;
    const int slots = curFireMode != nullptr ? curFireMode->tracerCount * delayGroupSize : 1;
    if (delayGroupCnt < 0 || delayGroupCnt >= slots)
        delayGroupCnt = 0;
    l.ExitTable();
}

// ---- barrels ------------------------------------------------------------------------------

float MGun::MinReloadTime() const
{
    float best = kMaxReportedReload;
    for (int i = 0; i < barrelNum && i < static_cast<int>(loadTime.size()); ++i)
        best = std::min(best, loadTime[static_cast<size_t>(i)]);
    return best;
}

int MGun::MinReloadIndex() const
{
    int best = 0;
    for (int i = 1; i < barrelNum && i < static_cast<int>(loadTime.size()); ++i)
        if (loadTime[static_cast<size_t>(i)] < loadTime[static_cast<size_t>(best)])
            best = i;
    return best;
}

bool MGun::IsAnyBarrelLoaded(float lookAhead) const
{
    return GetNumLoadedBarrels(lookAhead) > 0;
}

int MGun::GetNumLoadedBarrels(float lookAhead) const
{
    int n = 0;
    for (int i = 0; i < barrelNum && i < static_cast<int>(loadTime.size()); ++i)
        if (loadTime[static_cast<size_t>(i)] <= lookAhead)
            ++n;
    return n;
}

bool MGun::HasAmmo() const
{
    for (int i = 0; i < barrelNum && i < static_cast<int>(loadTime.size()); ++i)
        if (loadTime[static_cast<size_t>(i)] < kNoAmmo)
            return true;
    return false;
}

float MGun::PowerupMultiplier(int effectType) const
{
    if (s_GunLink.powerupMultiplier == nullptr || vehicle == nullptr)
        return 1.0f;
    return s_GunLink.powerupMultiplier(vehicle, effectType);
}

void MGun::SetBarrelReloadTime(int barrel, float time, bool setFull)
{
    if (barrel < 0 || barrel >= static_cast<int>(loadTime.size()))
        return;
    if (time < kNoAmmo)
    {
        const float mul = PowerupMultiplier(kReloadPowerup);
        if (mul > 0.0f && mul != 1.0f)
            time /= mul;
    }
    StoreBarrelTime(barrel, time, setFull);
}

void MGun::StoreBarrelTime(int barrel, float time, bool setFull)
{
    if (barrel < 0 || barrel >= static_cast<int>(loadTime.size()))
        return;
    loadTime[static_cast<size_t>(barrel)] = time;
    if (setFull)
        fullReloadTime[static_cast<size_t>(barrel)] = time;
    if (gunClass == nullptr || gunClass->loadedBulletMesh == nullptr ||
        barrel >= static_cast<int>(loadedBulletMeshes.size()))
        return;
    MGameObject*& round = loadedBulletMeshes[static_cast<size_t>(barrel)];
    if (time <= 0.0f && round == nullptr)
    {
        round = dynamic_cast<MGameObject*>(gunClass->loadedBulletMesh->CreateInstance(0, 1.0f));
        if (round != nullptr && round->GetRoot() != nullptr)
        {
            if (barrel < static_cast<int>(gunClass->firePositions.size()))
                round->GetRoot()->SetLocalPosition(gunClass->firePositions[static_cast<size_t>(barrel)]);
            if (fireNode != nullptr)
                round->GetRoot()->SetParent(fireNode);
        }
    }
    else if (time > 0.0f)
        DropRound(round);
}

void MGun::DropRound(MGameObject*& round)
{
    if (round != nullptr)
        round->Release();
    round = nullptr;
}

void MGun::SetBarrelReload(int barrel, bool start)
{
    const bool ammo = vehicle == nullptr || (s_GunLink.vehicleHasAmmo != nullptr ? s_GunLink.vehicleHasAmmo(*vehicle, gunClass)
                                                                                : vehicle->HasAmmo(gunClass));
    if (!ammo)
    {
        SetBarrelReloadTime(barrel, kNoAmmo, false);
        return;
    }
    if (vehicle != nullptr && s_GunLink.vehicleGetAmmo != nullptr)
        s_GunLink.vehicleGetAmmo(*vehicle, gunClass);
    else if (vehicle != nullptr)
        vehicle->GetAmmo(gunClass);
    if (!start)
        return;
    const MGunClass::MFireModeClass* mode = curFireModeClass;
    const float lo = mode != nullptr ? mode->reloadTimeMin : 0.0f;
    const float hi = mode != nullptr ? mode->reloadTimeMax : 0.0f;
    SetBarrelReloadTime(barrel, Orn::ThreadRandom::GetInRange(1, lo, hi), true);
}

// ---- fire modes and delay groups ----------------------------------------------------------

void MGun::SetFireMode(FireModeEnum mode, bool keepBarrels)
{
    if (mode == fireMode || (mode == 0 && fireModes.empty()))
        return;
    if (mode < 0 || mode >= static_cast<int>(fireModes.size()))
        return;
    if (curFireModeClass != nullptr && inContFireRumble)
    {
        curFireModeClass->RemoveContFiring(this);
        inContFireRumble = false;
    }
    fireMode = mode;
    curFireMode = &fireModes[static_cast<size_t>(mode)];
    curFireModeClass = gunClass->GetFireMode(mode);
    if (!keepBarrels)
        for (int i = 0; i < barrelNum; ++i)
            SetBarrelReload(i, false);
    MSetFireModeCmdMsg msg(mode);
    msg.mEntityId = mId;
    SendToClients(msg);
}

float MGun::MinFlakRange() const
{
    if (gunClass == nullptr)
        return 0.0f;
    const MGunClass::MFireModeClass* mode =
        gunClass->GetFireMode(gunClass->gunFunction == MGunClass::LIGHTARTILLERYFLAK ? 1 : 0);
    return mode != nullptr && mode->bulletClass.Get() != nullptr ? mode->bulletClass->MinRange : 0.0f;
}

void MGun::SetDelayGroup(int size, int index)
{
    delayGroupSize = size;
    delayGroupIndex = index;
}

void MGun::CalcDelayGroup()
{
    const int groups = delayGroupSize;
    const int index = delayGroupIndex;
    if (index < 0 || groups < 1 || index >= groups)
        return;
    for (MFireMode& mode : fireModes)
    {
        const int b = mode.tracerCount;
        const int n = groups * b;
        mode.barrelTracerPhase.clear();
        std::vector<std::vector<int>> table(static_cast<size_t>(groups), std::vector<int>(static_cast<size_t>(n), 0));
        for (int g = 0; g < groups; ++g)
            table[static_cast<size_t>(g)][static_cast<size_t>(g * b)] = 3;
        for (int l = 0; l < n; ++l)
        {
            if (l % b == 0)
                continue;
            const int w = (l / groups) * groups;
            for (int r = 0; r < groups; ++r)
            {
                bool free = true;
                for (int c = w; c < w + groups && c < n; ++c)
                    free = free && table[static_cast<size_t>(r)][static_cast<size_t>(c)] == 0;
                if (free)
                {
                    table[static_cast<size_t>(r)][static_cast<size_t>(l)] = 1;
                    break;
                }
            }
        }
        mode.delayPattern = table[static_cast<size_t>(index)];
    }
}

// ---- control and model --------------------------------------------------------------------

void MGun::SetAIControl()
{
    SetRoleOwner(0, PLAYER_NONE);
    SetContFiring(false);
    ClearWeaponTarget();
}

void MGun::SetActualUnit(bool isActual)
{
    if (contFireEfx.Get() == nullptr)
        return;
    // The player's own unit is heard in the middle.
    contFireEfx->m_TrailParam = isActual ? 0.0f : 1.0f;
}

void MGun::SetupRenderFlags()
{
    // The null render build keeps no render flags on nodes.
}

void MGun::ShowUnderwaterNode()
{
    const bool damaged = GetDamagedGFXLevel() != 0;
    SetUnderwaterLook(!damaged);
}

void MGun::HideUnderwaterNode()
{
    SetUnderwaterLook(false);
}

void MGun::SetUnderwaterLook(bool underwater)
{
    if (underwaterNode == nullptr)
        return;
    underwaterNode->SetVisibility(underwater ? 1.0f : 0.0f, true);
    Orn::c3dNode* parent = underwaterNode->GetParent();
    if (parent == nullptr)
        return;
    for (size_t i = 0; i < parent->GetChildCount(); ++i)
    {
        Orn::c3dNode* sibling = parent->GetChild(i);
        if (sibling != underwaterNode && Orn::StringCompareNoCase(sibling->GetName().c_str(), "MeshHolder") == 0)
            sibling->SetVisibility(underwater ? 0.0f : 1.0f, true);
    }
}

// ---- failures and damage ------------------------------------------------------------------

bool MGun::IsDestroyedName(const Orn::tString<char>& name)
{
    return Orn::StringCompareNoCase(name.c_str(), "destroyed") == 0;
}

bool MGun::GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value)
{
    (void)param;
    if (!IsDestroyedName(name))
        return false;
    value = destroyed;
    return true;
}

bool MGun::SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param)
{
    (void)param;
    if (!IsDestroyedName(name))
        return false;
    MSetDestroyedFailureCmdMsg msg;
    msg.mEntityId = mId;
    IssueCmd(msg, 7);
    return true;
}

bool MGun::ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param)
{
    (void)param;
    if (!IsDestroyedName(name))
        return false;
    MClearDestroyedFailureCmdMsg msg;
    msg.mEntityId = mId;
    IssueCmd(msg, 7);
    return true;
}

void MGun::SetFailureCmd(const MNetEntMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_GUN_SET_DESTROYEDFAILURE))
    {
        destroyed = true;
        ForceDamagedGFXLevel(DamagedGFXLevels() - 1);
    }
    if (VehicleInferior() || destroyed || mDeadMeat)
    {
        RemoveFireEffects();
        RegroupVehicleGuns();
    }
}

void MGun::ClearFailureCmd(const MNetEntMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_GUN_CLEAR_DESTROYEDFAILURE))
    {
        destroyed = false;
        ForceDamagedGFXLevel(0);
        ShowEmberkek(true);
        ClearDeadMeatForReplaceableDevices();
    }
    RegroupVehicleGuns();
}

void MGun::RegroupVehicleGuns()
{
    if (vehicle == nullptr)
        return;
    if (s_GunLink.vehicleCollectGuns != nullptr)
        s_GunLink.vehicleCollectGuns(*vehicle);
    else
        vehicle->CollectGuns();
}

int MGun::DamagedGFXLevels() const
{
    return s_GunLink.damagedGFXLevels != nullptr ? s_GunLink.damagedGFXLevels(*this) : 0;
}

void MGun::AddDamage(float amount)
{
    if (!destroyed)
        MDevice::AddDamage(amount);
}

void MGun::OnSetDeadMeat()
{
    MDevice::OnSetDeadMeat();
    if (vehicle == nullptr)
        return;
    if (vehicle->mDeadMeat || vehicle->mDeadMeatRequested || vehicle->mKilled)
    {
        if (s_GunLink.vehicleRemoveGun != nullptr)
            s_GunLink.vehicleRemoveGun(*vehicle, this);
        else
            vehicle->RemoveGun(this);
    }
    else
        RegroupVehicleGuns();
}

void MGun::RemoveFireEffects()
{
    if (contFireEfx.Get() != nullptr)
    {
        contFireEfx->Stop();
        contFireEfx->m_ReleaseWhenEnded = 1;
        contFireEfx.Reset();
    }
    if (inContFireRumble && curFireModeClass != nullptr)
        curFireModeClass->RemoveContFiring(this);
    inContFireRumble = false;
}

// ---- commands and network -----------------------------------------------------------------

bool MGun::DoCmdSwitch(const MNetEntMsg& msg)
{
    switch (msg.GetType())
    {
    case MMultiMsg::MT_GUN_SET_DESTROYEDFAILURE:
        SetFailureCmd(msg);
        return true;
    case MMultiMsg::MT_GUN_CLEAR_DESTROYEDFAILURE:
        ClearFailureCmd(msg);
        return true;
    case MMultiMsg::MT_GUN_SET_FIRE_MODE:
    {
        const int mode = static_cast<const MSetFireModeCmdMsg&>(msg).mode;
        // A mode the gun lacks is ignored.
        if (mode < static_cast<int>(fireModes.size()))
            SetFireMode(mode, false);
        return true;
    }
    case MMultiMsg::MT_GUN_FIRE:
        Fire();
        return true;
    case MMultiMsg::MT_ROLEOWNER:
    case MMultiMsg::MT_ROLEAVAILABLE:
        return true;
    default:
        return MDevice::DoCmdSwitch(msg);
    }
}

void MGun::ServerSendCreate(MPlayerInfo* player)
{
    const MCreateMsg msg(gunClass != nullptr ? gunClass->m_ClassIndex : 0, *this);
    SendMsgToClient(player, msg);
}

// ---- the per-tick and per-frame steps -----------------------------------------------------

void MGun::MoveCalcMovement(float dt)
{
    safeToFireCache.Age(dt);
    contFireDelay -= dt;
    barrelDelayTime -= dt;
    if (!Operate())
        return;
    for (int i = 0; i < barrelNum && i < static_cast<int>(loadTime.size()); ++i)
    {
        const float t = loadTime[static_cast<size_t>(i)];
        // An empty barrel (the largest float) never counts down; the reload power-up already
        // shortened the time when the reload started.
        if (t >= 0.0f && t < kNoAmmo)
            StoreBarrelTime(i, t - dt, false);
    }
    if (contFiring)
    {
        SGameEntity* target = dynamic_cast<SGameEntity*>(fireTarget.Get());
        MFireCmdMsg msg(target != nullptr ? target->mId : 0);
        msg.mEntityId = mId;
        IssueCmd(msg, 1);
    }
}

void MGun::Move(float seconds)
{
    if (underwaterNode != nullptr && underwaterNode->GetParent() != nullptr && vehicle != nullptr &&
        (vehicle->mDeadMeat || vehicle->IsA(ET_SUBMARINE)) && gunNode != nullptr)
    {
        if (gunNode->GetWorldPosition().y < 0.0f)
            ShowUnderwaterNode();
        else
            HideUnderwaterNode();
    }
    MDevice::Move(seconds);
    StepRecoil(seconds);
}

void MGun::StepRecoil(float seconds)
{
    if (gunClass == nullptr)
        return;
    for (MBarrelRecoil& r : barrelRecoilVec)
    {
        if (r.speed == 0.0f)
        {
            r.active = false;
            continue;
        }
        r.active = true;
        r.DT += seconds;
        while (r.DT >= kRecoilStep && r.speed != 0.0f)
        {
            r.DT -= kRecoilStep;
            if (r.speed >= 0.0f)
            {
                r.dist += r.speed;
                if (r.dist >= 0.0f)
                {
                    r.dist = r.speed = r.DT = 0.0f;
                }
            }
            else
            {
                r.dist += r.speed;
                r.speed *= gunClass->recoilBackSpeedFact;
                if (!(r.dist > gunClass->recoilDistMax))
                    r.speed = gunClass->recoilFrontSpeedStart;
            }
        }
    }
}

// ---- bots, targets and checks -------------------------------------------------------------

void MGun::SetBotSkillLevel(MSkillLevel level)
{
    if (s_GunLink.botSetLevel == nullptr)
        return;
    for (TvExtrapolatedProcess* bot : bots)
        if (bot != nullptr)
            s_GunLink.botSetLevel(bot, level);
}

void MGun::AddBots()
{
    if (gunClass == nullptr || s_GunLink.createBot == nullptr)
        return;
    const int f = gunClass->gunFunction;
    auto make = [&](BotSlot slot, BotKind kind) {
        if (bots[slot] == nullptr)
            bots[slot] = s_GunLink.createBot(kind, *this);
    };
    if (f == MGunClass::AAMACHINEGUN && bots[BOT_AAGUNNER] == nullptr && IsA(ET_T_GUN))
        make(BOT_AAGUNNER, SearchParentType(ET_PLANE) != nullptr ? BK_TAILGUNNER : BK_AAGUNNER);
    if ((f == MGunClass::FLAK || f == MGunClass::LIGHTARTILLERYFLAK) && bots[BOT_FLAK] == nullptr)
    {
        make(BOT_FLAK, BK_AAFLAK);
        if (bots[BOT_AAGUNNER] != nullptr && s_GunLink.deleteBot != nullptr)
        {
            s_GunLink.deleteBot(bots[BOT_AAGUNNER]);
            bots[BOT_AAGUNNER] = nullptr;
        }
    }
    if (MGunClass::IsArtilleryFunction(f))
        make(BOT_ARTILLERY, BK_ARTILLERY);
    if (f == MGunClass::TORPEDO)
        make(BOT_TORPEDO, BK_TORPEDO);
    if (f == MGunClass::DEPTHCHARGE)
        make(BOT_DEPTHCHARGE, BK_DEPTHCHARGE);
    if (f == MGunClass::DEPTHCHARGELAUNCHER)
        make(BOT_LAUNCHER, BK_ARTILLERY);
    if (vehicle != nullptr)
        SetBotSkillLevel(static_cast<MSkillLevel>(vehicle->GetSkillLevel()));
}

void MGun::SetWeaponTarget(SEntity* target, bool isFireTarget)
{
    if (target == nullptr)
        return;
    auto set = [&](TvExtrapolatedProcess* bot) {
        if (bot != nullptr && s_GunLink.botSetTarget != nullptr)
            s_GunLink.botSetTarget(bot, target);
    };
    auto clear = [&](TvExtrapolatedProcess* bot) {
        if (bot != nullptr && s_GunLink.botClearTarget != nullptr)
            s_GunLink.botClearTarget(bot);
    };
    set(bots[BOT_AAGUNNER]);
    set(bots[BOT_DEPTHCHARGE]);
    set(bots[BOT_LAUNCHER]);
    set(bots[BOT_TORPEDO]);
    if (bots[BOT_TORPEDO] != nullptr && s_GunLink.botSetTargetIsFireTarget != nullptr)
        s_GunLink.botSetTargetIsFireTarget(bots[BOT_TORPEDO], isFireTarget);
    if (target->IsA(ET_PLANE))
        clear(bots[BOT_ARTILLERY]);
    else
        set(bots[BOT_ARTILLERY]);
    if (target->IsA(ET_PLANE) || target->IsA(ET_TORPEDOBOAT))
        set(bots[BOT_FLAK]);
    else
        clear(bots[BOT_FLAK]);
}

void MGun::ClearWeaponTarget()
{
    if (s_GunLink.botClearTarget == nullptr)
        return;
    // The launcher keeps its target.
    for (const BotSlot slot : {BOT_ARTILLERY, BOT_FLAK, BOT_AAGUNNER, BOT_TORPEDO, BOT_DEPTHCHARGE})
        if (bots[slot] != nullptr)
            s_GunLink.botClearTarget(bots[slot]);
}

float MGun::GetBotTargetAccuracy(int function)
{
    if (function == MGunClass::TORPEDO && bots[BOT_TORPEDO] != nullptr && s_GunLink.botTargetAccuracy != nullptr)
        return s_GunLink.botTargetAccuracy(bots[BOT_TORPEDO]);
    return 1.0f;
}

bool MGun::CanGunFireToTarget(SEntity* target)
{
    if (target == nullptr || gunClass == nullptr)
        return false;
    const int f = gunClass->gunFunction;
    const int modeIndex = f == MGunClass::LIGHTARTILLERYFLAK && target->IsA(ET_PLANE) ? 1 : 0;
    const MGunClass::MFireModeClass* mode = gunClass->GetFireMode(modeIndex);
    const MBulletClass* type = mode != nullptr ? mode->bulletClass.Get() : nullptr;
    if (type == nullptr)
        return false;
    if (target->IsA(ET_VEHICLE) && target->mParty == SEntity::PARTY_NEUTRAL)
        return false;
    const float d = GunDistance(ValidateWorld().GetTranslation(), target->ValidateWorld().GetTranslation());
    if (d > type->MaxRange)
        return false;
    TvExtrapolatedProcess* bot = nullptr;
    switch (type->ClassType)
    {
    case BCT_BULLET:
    case BCT_MACHINEGUN:
    case BCT_AAMACHINEGUN:
        bot = bots[BOT_AAGUNNER];
        break;
    case BCT_ARTILLERY:
    case BCT_LIGHTARTILLERY:
    case BCT_MEDIUMARTILLERY:
    case BCT_HEAVYARTILLERY:
        bot = bots[BOT_ARTILLERY];
        break;
    case BCT_FLAK:
        bot = bots[BOT_FLAK];
        break;
    case BCT_TORPEDO:
        bot = bots[BOT_TORPEDO];
        break;
    case BCT_DEPTHCHARGE:
        bot = f == MGunClass::DEPTHCHARGELAUNCHER ? bots[BOT_LAUNCHER] : bots[BOT_DEPTHCHARGE];
        break;
    default:
        return false;
    }
    return bot != nullptr && s_GunLink.botCanFireToTarget != nullptr && s_GunLink.botCanFireToTarget(bot, target);
}

bool MGun::IsSafeToFire(SEntity* target)
{
    return safeToFireCache.IsSafeToFire(target);
}

float MGun::GetTorpedoSwimDepth()
{
    if (gunClass == nullptr || gunClass->gunFunction != MGunClass::TORPEDO || bots[BOT_TORPEDO] == nullptr ||
        vehicle == nullptr || !vehicle->IsA(ET_SUBMARINE))
        return kDefaultTorpedoSwimDepth;
    SEntity* target = s_GunLink.botTarget != nullptr ? s_GunLink.botTarget(bots[BOT_TORPEDO]) : nullptr;
    if ((target == nullptr || !target->IsA(ET_SUBMARINE)) && vehicle->IsA(ET_SHIP) &&
        s_GunLink.shipFireTarget != nullptr)
        target = s_GunLink.shipFireTarget(*vehicle);
    if (target == nullptr || !target->IsA(ET_SUBMARINE))
        return kDefaultTorpedoSwimDepth;
    const MBulletClass* type = gunClass->GetDefaultBulletClass();
    if (type == nullptr || type->ClassType != BCT_TORPEDO)
        return kDefaultTorpedoSwimDepth;
    const float d = GunDistance(ValidateWorld().GetTranslation(), target->ValidateWorld().GetTranslation());
    const float speed = s_GunLink.torpedoWaterSpeed != nullptr ? s_GunLink.torpedoWaterSpeed(type) : 0.0f;
    float depth = kDefaultTorpedoSwimDepth;
    if (speed > 0.0f && s_GunLink.submarineTorpedoDepth != nullptr &&
        s_GunLink.submarineTorpedoDepth(target, d / speed, depth))
        return depth;
    return kDefaultTorpedoSwimDepth;
}

Orn::cMatrix4x4 MGun::GetInitMatrix()
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    if (vehicle != nullptr && s_GunLink.placeMatrix != nullptr)
        m = s_GunLink.placeMatrix(*vehicle, m_PlatformIndex);
    else if (vehicle != nullptr && vehicle->m_Class != nullptr)
        if (const MPlatform* platform = vehicle->m_Class->GetPlatform(m_PlatformIndex))
            m = platform->transform;
    SEntity* parent = mParent;
    if (parent == nullptr || !parent->IsA(ET_SHIPYARD) || parent->mParent == nullptr ||
        !parent->mParent->IsA(ET_LANDSCAPE))
        return m;
    // A shipyard's guns stand on the ground, never below the sea.
    const Orn::cMatrix4x4& w = parent->ValidateWorld();
    Orn::cMatrix4x4 g = m * w;
    const Orn::cVector3 p = g.GetTranslation();
    const float h = s_GunLink.terrainHeight != nullptr ? s_GunLink.terrainHeight(p.x, p.z) : 0.0f;
    g.m[3][1] = std::max(h, 0.0f);
    return g * parent->IXFWorld();
}
