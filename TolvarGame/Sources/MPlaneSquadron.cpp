#include "MPlaneSquadron.h"

#include "EntityTypes.h"
#include "MGameUnit.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "CmdTarget.h"
#include "MAirBase.h"
#include "MCommand.h"
#include "MGameUnitMsg.h"
#include "MNetEntityMsgs.h"
#include "MVehicleMsgs.h"
#include "MSquadGameUnit.h"
#include "SScene.h"
#include "TerrainGrid.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/LoadInterface.h"

#include "LuaAPI/cLua.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

MPlaneSquadron::FollowParams MPlaneSquadron::s_Follow;
MPlaneSquadron::Link MPlaneSquadron::s_Link;
MSquadronTakeoffHelper::Link MSquadronTakeoffHelper::s_Link;

namespace
{

constexpr float kSettingTimer = 0.5f;
constexpr float kLowestSlot = 10.0f;

} // namespace

void MPlaneSquadron::PilotBotSettings::SetAttackAlt(float alt, bool hold)
{
    maxattackalt = alt;
    attackAltTimer = kSettingTimer;
    newattackalt = true;
    enablealtrnd = false;
    attackAltHold = hold;
}

void MPlaneSquadron::PilotBotSettings::SetTravelAlt(float alt, bool hold)
{
    maxtravelalt = alt;
    travelAltTimer = kSettingTimer;
    newtravelalt = true;
    enablealtrnd = false;
    travelAltHold = hold;
}

void MPlaneSquadron::PilotBotSettings::SetReleaseAlt(float alt, bool hold)
{
    maxreleasealt = alt;
    releaseAltTimer = kSettingTimer;
    newreleasealt = true;
    enablealtrnd = false;
    releaseAltHold = hold;
}

void MPlaneSquadron::PilotBotSettings::SetTravelSpeed(float speed, bool hold)
{
    travelspeed = speed;
    travelSpeedTimer = kSettingTimer;
    newtravelspd = true;
    travelSpeedHold = hold;
}

MPlaneSquadron::MPlaneSquadron(unsigned short id)
    : MNetEntity(id)
    , TvExtrapolated(this, ORDER_3)
{
    mType = ET_PLANESQUADRON;
    followerRecountTimer = -Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
}

MPlaneSquadron::~MPlaneSquadron() = default;

bool MPlaneSquadron::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY || type == ET_PLANESQUADRON ||
           type == mType;
}

SGameEntity* MPlaneSquadron::GetPilotEntity()
{
    return GetLeader();
}

void MPlaneSquadron::SetSkillLevel(MSkillLevel level)
{
    for (int i = 0; i < planeCount; ++i)
        planes[i]->SetSkillLevel(level);
}

int MPlaneSquadron::GetSkillLevel() const
{
    const MPlane* leader = GetLeader();
    return leader != nullptr ? leader->GetSkillLevel() : static_cast<int>(SKILL_NORMAL_SP);
}

void MPlaneSquadron::CollectTargetables(std::vector<SEntity*>* list)
{
    for (int i = 0; i < planeCount; ++i)
        list->push_back(planes[i]);
}

float MPlaneSquadron::RecalcHPPercentage()
{
    if (initialSize <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < planeCount; ++i)
        sum += planes[i]->GetHPPercentage();
    return sum / static_cast<float>(initialSize);
}

void MPlaneSquadron::OnSetKill()
{
    MNetEntity::OnSetKill();
    if (s_Link.addPlaneKillReason != nullptr)
        s_Link.addPlaneKillReason(*this, mKillReason, planeCount);
    KillAllPlanes(mKillReason);
}

bool MPlaneSquadron::DoCmdSwitch(const MNetEntMsg& msg)
{
    // Party, race and roles belong to the squadron and every plane alike.
    switch (msg.GetType())
    {
    case MMultiMsg::MT_VEHICLE_SET_PARTY:
    {
        const auto party = static_cast<_Party>(static_cast<const MVehicle::MSetPartyMsg&>(msg).mParty);
        SetPartyRace(party, mRace, PartyChangeProps());
        for (int i = 0; i < planeCount; ++i)
            planes[i]->SetPartyRace(party, mRace, PartyChangeProps());
        return true;
    }
    case MMultiMsg::MT_VEHICLE_SET_RACE:
    {
        const int race = static_cast<const MVehicle::MSetRaceMsg&>(msg).mRace;
        SetPartyRace(mParty, race, PartyChangeProps());
        for (int i = 0; i < planeCount; ++i)
            planes[i]->SetPartyRace(mParty, race, PartyChangeProps());
        return true;
    }
    case MMultiMsg::MT_ROLEOWNER:
        for (int i = 0; i < planeCount; ++i)
            planes[i]->ForceRoleOwner(msg);
        return true;
    case MMultiMsg::MT_ROLEAVAILABLE:
    {
        const auto& roles = static_cast<const MRoleAvailableCmdMsg&>(msg);
        for (int i = 0; i < planeCount; ++i)
            planes[i]->SetRoleAvailableFlags(roles.mRoleMask, static_cast<int>(roles.mPlayer));
        return true;
    }
    default:
        break;
    }
    if (const auto* run = dynamic_cast<const MAttackRunCmdMsg*>(&msg))
    {
        attackRun = run->mAttack ? 2 : 0;
        return true;
    }
    if (const auto* lead = dynamic_cast<const MSetLeaderMsg*>(&msg))
    {
        const int i = lead->mLeaderIndex;
        if (i > 0 && i < planeCount)
        {
            MPlane* plane = planes[i];
            for (int k = i; k > 0; --k)
                planes[k] = planes[k - 1];
            planes[0] = plane;
            UpdatePlaneIndices();
        }
        return true;
    }
    return false;
}

void MPlaneSquadron::SetLeader(MPlane* plane)
{
    const int index = GetSquadronIndex(plane);
    if (planeCount < 2 || index <= 0 || (MGameUnit::IsNetworkClient != nullptr && MGameUnit::IsNetworkClient()))
        return;
    MSetLeaderMsg msg(index);
    DoCmd(msg, 5);
}

void MPlaneSquadron::ServerSendCreate(MPlayerInfo* player)
{
    MPlane* leader = GetLeader();
    if (leader == nullptr)
        return;
    MCreateMsg msg(MVehicleClass::GetClassIndex(leader->GetClass()), this, homeBase.Get(), isInsideHomeBase);
    SendMsgToClient(player, msg);
}

void MPlaneSquadron::ServerSendSync(MPlayerData*)
{
}

void MPlaneSquadron::ReceiveSync(MNetEntSyncMsg&)
{
}

void MPlaneSquadron::Add2TypeList()
{
    SGameEntity::Add2TypeList();
    mScene->TypeList(ET_NETENTITY).AddTail(this);
    mScene->TypeList(ET_PLANESQUADRON).AddTail(this);
}

void MPlaneSquadron::RemoveFromTypeList()
{
    SGameEntity::RemoveFromTypeList();
    mScene->TypeList(ET_NETENTITY).Remove(this);
    mScene->TypeList(ET_PLANESQUADRON).Remove(this);
}

const MPlaneSquadron::MCreateMsg* MPlaneSquadron::CreationMsg() const
{
    return mInitEnv != nullptr ? dynamic_cast<const MCreateMsg*>(mInitEnv->GetCreateMsg()) : nullptr;
}

LoadInterface* MPlaneSquadron::SavedRecord()
{
    if (mInitEnv == nullptr || mInitEnv->mKind != InitEnv::KIND_SAVEDATA || s_Link.saveReader == nullptr)
        return nullptr;
    return s_Link.saveReader(*this);
}

void MPlaneSquadron::InitParentChildren()
{
    MNetEntity::InitParentChildren();
    if (mInitEnv != nullptr && mInitEnv->GetPropTree() != nullptr)
    {
        InitFromScene(*mInitEnv->GetPropTree());
        return;
    }
    // From a creation message the planes come by their own messages and join through AddPlane.
    if (const MCreateMsg* msg = CreationMsg())
    {
        if (planeClass == nullptr)
            planeClass = MPlaneClass::Get(msg->mPlaneClassIndex);
        SetAvoidanceClimbAngle(msg->mClimbTangent, false);
        behaviour = msg->mBehaviour;
        return;
    }
    if (LoadInterface* l = SavedRecord())
    {
        l->EnterTable("_planeSquadron");
        int classIndex = -1;
        l->LoadValue("classIndex", classIndex);
        planeClass = classIndex >= 0 ? MPlaneClass::Get(classIndex) : nullptr;
        float climb = 0.0f;
        if (l->LoadValue("climbAngleTangent", climb))
            SetAvoidanceClimbAngle(climb, false);
        l->ExitTable();
    }
}

void MPlaneSquadron::Init()
{
    MNetEntity::Init();
    attackRun = 1;
    RestoreTravelSpeed();
    const int kind = mInitEnv != nullptr ? mInitEnv->mKind : InitEnv::KIND_NONE;
    if (kind != InitEnv::KIND_SAVEDATA && gameUnit == nullptr)
        gameUnit = new MSquadGameUnit(this, this);
    if (const MCreateMsg* msg = CreationMsg())
    {
        mRace = msg->mRace;
        SGameEntity* base = msg->mHomeBaseId != 0 ? SGameEntity::FromId(msg->mHomeBaseId) : nullptr;
        // A client's squadron waits inside any home base it has.
        if (base != nullptr)
            SetHomeBase(base, true);
        gameUnit->OnCreateMsg(msg->mSquadUnit);
        reloadEnabled = msg->mReloadEnabled;
        SetSkillLevel(msg->mHasSkillLevel && msg->mSkillLevel <= SKILL_ELITE ? static_cast<MSkillLevel>(msg->mSkillLevel)
                                                                              : SKILL_NORMAL_SP);
        return;
    }
    const CPropTree* props = mInitEnv != nullptr ? mInitEnv->GetPropTree() : nullptr;
    if (props == nullptr)
    {
        SetSkillLevel(SKILL_NORMAL_SP);
        return;
    }
    const auto skill = static_cast<MSkillLevel>(GetSkillFromInitEnv());
    for (int i = 0; i < planeCount; ++i)
        planes[i]->SetPartyRace(mParty, mRace, PartyChangeProps());
    MGameUnitCreateMsg msg(gameUnit);
    if (const CPropValue* stance = props->finditem("FireStance"); stance != nullptr && stance->IsNumber() &&
                                                                   stance->GetInt() >= 0)
    {
        const auto s = stance->GetInt() != 0 ? static_cast<MGameUnit::MFireStance>(1)
                                             : static_cast<MGameUnit::MFireStance>(0);
        msg.mFreeFire = gameUnit->StanceIsFreeFire(s);
        msg.mFreeMove = gameUnit->StanceIsFreeMove(s);
    }
    const CPropValue* commands = props->finditem("PlayerCommandsEnabled");
    msg.mPlayerCommandsEnabled = commands != nullptr && !commands->GetBool() ? 0u : 0x1ffu;
    if (const CPropValue* reload = props->finditem("ReloadEnabled"); reload != nullptr && reload->GetType() == PROP_BOOL)
        reloadEnabled = reload->GetBool();
    gameUnit->OnCreateMsg(msg);
    SetSkillLevel(skill);
}

void MPlaneSquadron::PostInit()
{
    MNetEntity::PostInit();
    initialSize = planeCount;
    if (MPlane* leader = GetLeader())
        unitCategory = leader->GetUnitCategory();
    psFormation = 1;
    UpdatePlaneIndices();
    if (const CPropTree* props = mInitEnv != nullptr ? mInitEnv->GetPropTree() : nullptr)
        PostInitScene(*props);
    else
        PostInitRestored();
    // A squadron at its carrier or air field is launched from there; a client's squadron
    // follows the server's planes instead.
    SGameEntity* home = homeBase.Get();
    const bool fromMessage = mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_CREATEMSG;
    if (home != nullptr && !fromMessage && (home->IsA(ET_MOTHERSHIP) || home->IsA(ET_AIRFIELD)))
        if (TvExtrapolated* deck = home->GetExtrapolated())
        {
            auto* takeoff = new MSquadronTakeoffHelper(this);
            takeoff->Init(deck);
        }
    if (MPlane* leader = GetLeader())
        unitCategory = leader->GetUnitCategory();
}

void MPlaneSquadron::PostInitScene(const CPropTree& props)
{
    const CPropValue* state = props.finditem("State");
    bool waitInside = state != nullptr && state->IsNumber() && state->GetInt() < 2;
    SGameEntity* base = nullptr;
    if (const CPropValue* path = props.finditem("HomeBase");
        path != nullptr && path->GetType() == PROP_STRING && path->GetStr()[0] != '\0' && mScene != nullptr)
        base = dynamic_cast<SGameEntity*>(mScene->FindByPath(path->GetStr()));
    // A spawn point on a carrier or an air field makes that base home, and the planes start
    // inside it.
    if (const CPropValue* path = props.finditem("SpawnPoint");
        path != nullptr && path->GetType() == PROP_STRING && path->GetStr()[0] != '\0' && mScene != nullptr)
    {
        SEntity* point = mScene->FindByPath(path->GetStr());
        SEntity* owner = point != nullptr ? point->mParent : nullptr;
        if (HasAirBase(owner))
        {
            base = dynamic_cast<SGameEntity*>(owner);
            waitInside = true;
        }
    }
    SetHomeBase(base, waitInside);
    if (const CPropValue* v = props.finditem("Vel3D"); v != nullptr && v->GetType() == PROP_VECTOR)
        for (int i = 0; i < planeCount; ++i)
            planes[i]->SetVelocity(v->GetVector());
    if (!isInsideHomeBase)
        ArrangeWing();
    // A squadron without orders floats where it ditched, or flies home.
    MPlane* leader = GetLeader();
    const bool client = MGameUnit::IsNetworkClient != nullptr && MGameUnit::IsNetworkClient();
    if (client || gameUnit == nullptr || gameUnit->GetCurrentCommand() != nullptr || leader == nullptr)
        return;
    CmdTarget target;
    if (leader->GetState() == MPlane::PLANE_WATER)
        DispatchOrder(Command_Stop, CmdTarget::Point(ValidateWorld().GetTranslation()), true);
    else if (SGameEntity* home = homeBase.Get())
    {
        target.Init(home, 0.0f);
        DispatchOrder(Command_MoveTo, target, true);
    }
}

void MPlaneSquadron::PostInitRestored()
{
    if (LoadInterface* l = SavedRecord())
    {
        LoadSquadronRecord(*l);
        UpdatePlaneIndices();
        if (MPlane* leader = GetLeader())
            unitCategory = leader->GetUnitCategory();
    }
    if (gameUnit == nullptr)
        gameUnit = new MSquadGameUnit(this, this);
    if (!isInsideHomeBase)
        return;
    for (int i = 0; i < planeCount; ++i)
        planes[i]->SetInside();
}

bool MPlaneSquadron::HasAirBase(SEntity* entity)
{
    if (entity == nullptr)
        return false;
    if (s_Link.hasAirBase != nullptr)
        return s_Link.hasAirBase(*entity);
    return MAirBase::Find(entity, false) != nullptr;
}

void MPlaneSquadron::SetHomeBase(SGameEntity* base, bool placeInside)
{
    homeBase = base;
    isInsideHomeBase = false;
    if (!HasAirBase(base) || !placeInside)
        return;
    isInsideHomeBase = true;
    for (int i = 0; i < planeCount; ++i)
        planes[i]->SetInside();
}

bool MPlaneSquadron::InitFromScene(const CPropTree& props)
{
    const char* name = mName.GetText();
    const CPropValue* type = props.finditem("Type");
    if (type == nullptr || !type->IsNumber())
    {
        Orn::cLua::Log("squadron \"%s\": no \"Type\"; no planes made", name);
        return false;
    }
    const CPropValue* wings = props.finditem("WingCount");
    const int count = SceneWingCount(wings != nullptr && wings->IsNumber(), wings != nullptr ? wings->GetInt() : 0, name);
    planeClass = MPlaneClass::Get(type->GetInt());
    if (planeClass == nullptr)
    {
        Orn::cLua::Log("squadron \"%s\": Type %d is no plane class; no planes made", name, type->GetInt());
        return false;
    }
    initialSize = count;
    SGameEntity* parent = nullptr;
    if (const CPropValue* id = props.finditem("PlaneParentID"); id != nullptr && id->IsNumber())
        parent = SGameEntity::FromId(static_cast<uint16_t>(id->GetInt()));
    if (const CPropValue* b = props.finditem("Behaviour"); b != nullptr && b->IsNumber())
        behaviour = b->GetInt();
    for (int i = 0; i < count; ++i)
    {
        SGameEntity* made = planeClass->Generate(0);
        if (made == nullptr || !made->IsA(ET_PLANE))
        {
            delete made;
            continue;
        }
        auto* plane = static_cast<MPlane*>(made);
        // A plane in the air is a scene root at the squadron's place (the squadron has no body to
        // carry it); ArrangeWing then spreads the wing from there.
        if (parent != nullptr)
            plane->SetHierarchy(parent, mScene, Orn::cMatrix4x4::Identity());
        else
            plane->SetHierarchy(nullptr, mScene, mLocal);
        if (mInitEnv != nullptr)
            plane->mInitEnv = new InitEnv(*mInitEnv);
        plane->mName = PlaneName(name, count, i).c_str();
        AddPlane(plane, i);
    }
    return planeCount > 0;
}

int MPlaneSquadron::SceneWingCount(bool present, int value, const char* squadronName)
{
    if (!present)
        return kDefaultWingCount;
    if (value < 1)
        return 1;
    if (value > kMaxPlanes)
    {
        Orn::cLua::Log("squadron \"%s\": WingCount %d cut to %d", squadronName != nullptr ? squadronName : "", value,
                       kMaxPlanes);
        return kMaxPlanes;
    }
    return value;
}

std::string MPlaneSquadron::RomanNumeral(int n)
{
    if (n < 1 || n > 3999)
        return "N/A";
    static const struct
    {
        int value;
        const char* text;
    } kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                     {40, "XL"},  {10, "X"},   {9, "IX"},   {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    for (const auto& r : kNumerals)
        for (; n >= r.value; n -= r.value)
            out += r.text;
    return out;
}

std::string MPlaneSquadron::PlaneName(const char* squadronName, int wingCount, int index)
{
    std::string name = squadronName != nullptr ? squadronName : "";
    if (wingCount == 1)
        return name + "|";
    return name + "|.-" + RomanNumeral(index + 1);
}

bool MPlaneSquadron::AddPlane(MPlane* plane, int index)
{
    planesChanged = true;
    if (plane == nullptr)
        return false;
    if (planeCount >= kMaxPlanes)
    {
        Orn::cLua::Log("squadron %u: a sixth plane is refused", static_cast<unsigned>(mId));
        return false;
    }
    plane->m_Squadron = this;
    plane->m_SquadronIndex = index;
    int at = 0;
    while (at < planeCount && planes[at]->m_SquadronIndex <= index)
        ++at;
    for (int j = planeCount; j > at; --j)
        planes[j] = planes[j - 1];
    planes[at] = plane;
    ++planeCount;
    return true;
}

int MPlaneSquadron::GetSquadronIndex(const MPlane* plane) const
{
    for (int i = 0; i < planeCount; ++i)
        if (planes[i] == plane)
            return i;
    return -1;
}

void MPlaneSquadron::UpdatePlaneIndices()
{
    bool taken[6] = {};
    for (int i = 0; i < planeCount; ++i)
    {
        MPlane* p = planes[i];
        p->m_SquadronIndex = i;
        int slot = 0;
        if (i > 0)
        {
            int odd = -1;
            for (int b : {1, 3, 5})
                if (!taken[b])
                {
                    odd = b;
                    break;
                }
            int even = -1;
            for (int c : {2, 4})
                if (!taken[c])
                {
                    even = c;
                    break;
                }
            if (odd < 0)
                slot = even;
            else if (even < 0)
                slot = odd;
            else
            {
                slot = std::min(odd, even);
                // A wingman on the even side stays there when the choice is between neighbours.
                const int previous = p->m_FormationIndex;
                if (previous > 0 && previous % 2 == 0 && odd == even - 1)
                    slot = even;
            }
        }
        taken[slot] = true;
        p->m_FormationIndex = slot;
    }
}

void MPlaneSquadron::RemovePlane(MPlane* plane, bool wasLanded)
{
    if (plane == nullptr || plane->m_Squadron == nullptr)
        return;
    const SEntity::KillReason reason = wasLanded ? SEntity::KR_LANDED : plane->mKillReason;
    if (s_Link.addPlaneKillReason != nullptr)
        s_Link.addPlaneKillReason(*this, reason, 1);
    const int at = GetSquadronIndex(plane);
    if (at >= 0)
    {
        for (int j = at; j + 1 < planeCount; ++j)
            planes[j] = planes[j + 1];
        --planeCount;
        planes[planeCount] = nullptr;
    }
    plane->m_Squadron = nullptr;
    UpdatePlaneIndices();
    planesChanged = true;
    if (planeCount == 0)
    {
        SetKill(plane->mKillReason);
        lastPlaneSuicideHit = !wasLanded && s_Link.suicideHit != nullptr && s_Link.suicideHit(*plane);
    }
}

void MPlaneSquadron::KillAllPlanes(SEntity::KillReason reason)
{
    for (int i = planeCount - 1; i >= 0; --i)
        planes[i]->SetKill(reason);
}

int MPlaneSquadron::GetPayloadType()
{
    if (s_Link.planePayloadType == nullptr)
        return 0;
    for (int i = 0; i < planeCount; ++i)
        if (const int type = s_Link.planePayloadType(*planes[i]); type != 0)
            return type;
    return 0;
}

float MPlaneSquadron::ClassTravelSpeed() const
{
    return s_Link.classTravelSpeed != nullptr ? s_Link.classTravelSpeed(planeClass) : kDefaultTravelSpeed;
}

void MPlaneSquadron::RestoreTravelSpeed()
{
    pilotSettings.travelSpeedTimer = kSettingTimer;
    pilotSettings.newtravelspd = true;
    pilotSettings.travelSpeedHold = false;
    pilotSettings.travelspeed = ClassTravelSpeed();
}

void MPlaneSquadron::HandleBotCommandChange()
{
    if (pilotSettings.travelSpeedHold)
        return;
    if (pilotSettings.travelSpeedTimer < 0.0f && !pilotSettings.newtravelspd)
        pilotSettings.travelspeed = ClassTravelSpeed();
    pilotSettings.newtravelspd = false;
}

Orn::cVector3 MPlaneSquadron::FormationOffset(int type, int a, float u, const Orn::cVector3& disp, float width,
                                              const FollowParams& follow)
{
    const float g = std::max(disp.x, 1.8f * width);
    const float dy = disp.y;
    const float dz = disp.z;
    const float k = static_cast<float>((a + 1) / 2);
    const float af = static_cast<float>(a);
    float h = 0.0f;
    float o = 0.0f;
    float m = 0.0f;
    bool keepSides = false;
    switch (type)
    {
    case 2:
    {
        h = g * k * std::max(2.0f * (u - 1.0f) + 1.0f, 0.8f);
        const float c = std::clamp(2.2f - 1.2f * u, 0.0f, 1.0f);
        o = dy * k * c;
        m = dz * k * (u >= 1.0f ? 1.0f / u : 1.0f);
        keepSides = u < 0.2f;
        break;
    }
    case 3:
        if (follow.symmetricalPosition)
        {
            h = g * k * u + 0.15f * g * af * (1.0f - u);
            m = dz * k * u + 0.8f * dz * af * (1.0f - u);
        }
        else
        {
            h = g * k * (0.7f * u + 0.3f);
            m = dz * k * (0.25f * u + 0.75f);
        }
        o = dy * k * u;
        break;
    case 4:
    {
        h = g * k * std::max(0.8f * (u - 1.0f) + 1.0f, 0.4f);
        const float c = std::clamp(2.4f - 1.4f * u, 0.0f, 1.0f);
        o = dy * k * c;
        m = dz * k * (0.8f * u + 0.2f);
        keepSides = u < 0.2f;
        break;
    }
    case 5:
        h = g * k;
        break;
    default:
        // Type 1, and any damaged value, scale every offset with the spread.
        h = g * k * u;
        o = dy * k * u;
        m = dz * k * u;
        break;
    }
    if (a % 2 == 1)
    {
        h = -h;
        if (!keepSides)
        {
            if (!follow.symmetricalAltitude)
                o = -o;
            if (!follow.symmetricalPosition)
                m = -m;
        }
    }
    return {h, o, m};
}

void MPlaneSquadron::GetFormationPosition(int a, FormationPosition& out) const
{
    if (a == 0)
        return;
    const MPlane* leader = GetLeader();
    if (leader == nullptr)
        return;
    out.heading = leader->GetHeading();
    out.headingRate = s_Link.headingRate != nullptr ? s_Link.headingRate(*leader) : 0.0f;
    const bool bomber = leader->IsA(ET_LEVELBOMBER) || leader->IsA(ET_RECONPLANE);
    Orn::cVector3 X, Y, Z, origin;
    const Orn::cVector3& disp = bomber ? s_Follow.bomberDisplacement : s_Follow.smallPlaneDisplacement;
    const Orn::cMatrix4x4& w = leader->ValidateWorld();
    origin = w.GetRow(3);
    if (bomber)
    {
        const float psi = out.heading;
        X = {std::cos(psi), 0.0f, -std::sin(psi)};
        Y = {0.0f, 1.0f, 0.0f};
        Z = {std::sin(psi), 0.0f, std::cos(psi)};
    }
    else
    {
        X = w.GetRow(0);
        Y = w.GetRow(1);
        Z = w.GetRow(2);
    }
    const float width = s_Link.classWidth != nullptr ? s_Link.classWidth(planeClass) : 0.0f;
    const Orn::cVector3 off = FormationOffset(psFormation, a, formationSpacing, disp, width, s_Follow);
    out.position = {origin.x + off.x * X.x + off.y * Y.x + off.z * Z.x,
                    origin.y + off.x * X.y + off.y * Y.y + off.z * Z.y,
                    origin.z + off.x * X.z + off.y * Y.z + off.z * Z.z};
}

float MPlaneSquadron::WingSlotAltitude(float slotY, float leaderY)
{
    if (slotY < kLowestSlot && slotY < leaderY)
        return std::min(leaderY, kLowestSlot);
    return slotY;
}

void MPlaneSquadron::SquadDist(const std::vector<Orn::cVector3>& local, const std::vector<int>& wing, int own,
                               const Orn::cVector3& e, Orn::cVector3& push, Orn::cVector3& crowding,
                               const Orn::cVector3& s)
{
    push = {0.0f, 0.0f, 0.0f};
    crowding = {0.0f, 0.0f, 0.0f};
    const float ext[3] = {e.x, e.y, e.z};
    const float tie[3] = {s.x, s.y, s.z};
    float P[3] = {e.x, e.y, e.z};
    float N[3] = {e.x, e.y, e.z};
    bool any = false;
    for (size_t c = 0; c < local.size(); ++c)
    {
        float p[3] = {local[c].x, local[c].y, local[c].z};
        if (std::fabs(p[0]) >= ext[0] || std::fabs(p[1]) >= ext[1] || std::fabs(p[2]) >= ext[2])
            continue;
        any = true;
        const int other = c < wing.size() ? wing[c] : 0;
        for (int i = 0; i < 3; ++i)
        {
            const float t = tie[i] > 0.0f ? std::fabs(p[i]) / ext[i] * tie[i] + 1.0f : 0.0f;
            if (std::fabs(p[i]) < t)
            {
                // Nearly level planes part in a fixed order by wing index.
                const bool positive = i == 1 ? other > own : other < own;
                p[i] = positive ? t : -t;
            }
            if (p[i] < 0.0f)
                N[i] = std::min(N[i], -p[i]);
            else
                P[i] = std::min(P[i], p[i]);
        }
    }
    if (!any)
        return;
    float out[3];
    float crowd[3];
    for (int i = 0; i < 3; ++i)
    {
        const float pos = P[i] < ext[i] ? 1.0f - P[i] / ext[i] : 0.0f;
        const float neg = N[i] < ext[i] ? 1.0f - N[i] / ext[i] : 0.0f;
        out[i] = pos - neg;
        crowd[i] = std::max(pos, neg);
    }
    push = {out[0], out[1], out[2]};
    crowding = {crowd[0], crowd[1], crowd[2]};
}

void MPlaneSquadron::Move(float)
{
    MPlane* leader = GetLeader();
    if (leader == nullptr)
        return;
    SEntity::SetLocal(leader->ValidateWorld());
}

void MPlaneSquadron::MoveCalcMovement(float dt)
{
    if (dt > 0.0f)
    {
        PilotBotSettings& p = pilotSettings;
        if (!p.attackAltHold)
            p.attackAltTimer -= dt;
        if (!p.travelAltHold)
            p.travelAltTimer -= dt;
        if (!p.releaseAltHold)
            p.releaseAltTimer -= dt;
        if (!p.travelSpeedHold)
            p.travelSpeedTimer -= dt;
        if (planesChanged)
        {
            planesChanged = false;
            int active = 0;
            int equipped = 0;
            for (int i = 0; i < planeCount; ++i)
            {
                if (!planes[i]->mActive)
                    continue;
                ++active;
                if (s_Link.equipmentNum != nullptr && s_Link.equipmentNum(*planes[i]) > 0)
                    ++equipped;
            }
            EQper = active > 0 ? static_cast<float>(equipped) / static_cast<float>(active) : 0.0f;
        }
    }
    // The spread drifts back to 1 at a quarter of the gap per second.
    formationSpacing += (1.0f - formationSpacing) * dt * 0.25f;
    if (dt >= followerRecountTimer)
    {
        followerRecountTimer += followerRecountPeriod - dt;
        numFollowers = 0;
        for (int i = 1; i < planeCount; ++i)
            if (planes[i]->m_FrameData[TvExtrapolated::DataReadIndex & 1].WingmanLag >= 0.0f)
                ++numFollowers;
    }
    else
        followerRecountTimer -= dt;
    landed = leaderStored;
    for (int i = 0; i < planeCount;)
    {
        MPlane* p = planes[i];
        if (p->m_PlaneLanded)
            landed = landed || p->IsLeader();
        if (p->GetState() == MPlane::PLANE_INSIDE && p->m_PlaneLanded)
        {
            // Stowed in the hangar: the plane leaves the game and the next one takes its place.
            p->SetKill(SEntity::KR_LANDED);
            RemovePlane(p, false);
            continue;
        }
        ++i;
    }
}

float MPlaneSquadron::GetHeading() const
{
    const MPlane* leader = GetLeader();
    return leader != nullptr ? leader->GetHeading() : 0.0f;
}

Orn::cVector3 MPlaneSquadron::GetVelocity() const
{
    const MPlane* leader = GetLeader();
    return leader != nullptr ? leader->GetVelocity() : Orn::cVector3{0.0f, 0.0f, 0.0f};
}

float MPlaneSquadron::GetVelocityMagnitude() const
{
    const MPlane* leader = GetLeader();
    return leader != nullptr ? leader->GetVelocityMagnitude() : 0.0f;
}

void MPlaneSquadron::Rematrix(const Orn::cMatrix4x4& local)
{
    SEntity::SetLocal(local);
    ArrangeWing();
}

void MPlaneSquadron::Rerotate(float angle)
{
    Orn::cMatrix4x4 m = mLocal;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m.m[0][0] = c;
    m.m[0][1] = 0.0f;
    m.m[0][2] = s;
    m.m[1][0] = 0.0f;
    m.m[1][1] = 1.0f;
    m.m[1][2] = 0.0f;
    m.m[2][0] = -s;
    m.m[2][1] = 0.0f;
    m.m[2][2] = c;
    SEntity::SetLocal(m);
    ArrangeWing();
}

void MPlaneSquadron::Relocate(const Orn::cVector3& position)
{
    Orn::cMatrix4x4 m = mLocal;
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    SEntity::SetLocal(m);
    ArrangeWing();
}

void MPlaneSquadron::SetAvoidanceClimbAngle(float value, bool isAngle)
{
    TerrainGrid& grid = TerrainGrid::Instance();
    climbAngleLayer = grid.GetLayer(value, isAngle);
    avoidGridLayer = grid.GetLayer(1.5f, true);
}

void MPlaneSquadron::ArrangeWing()
{
    MPlane* leader = GetLeader();
    if (leader == nullptr)
        return;
    isInsideHomeBase = false;
    // A leader standing on a deck keeps its place.
    if (leader->GetParent(1) == nullptr)
        leader->SetLocal(ValidateWorld());
    const Orn::cMatrix4x4 lead = leader->mLocal;
    const float leaderY = leader->ValidateWorld().m[3][1];
    for (int i = 1; i < planeCount; ++i)
    {
        MPlane* wingman = planes[i];
        FormationPosition slot;
        GetFormationPosition(wingman->m_FormationIndex, slot);
        Orn::cMatrix4x4 m = lead;
        m.m[3][0] = slot.position.x;
        m.m[3][1] = WingSlotAltitude(slot.position.y, leaderY);
        m.m[3][2] = slot.position.z;
        wingman->SetLocal(m);
    }
}

float MPlaneSquadron::WingmenLagBehind() const
{
    if (planeCount < 2 || psFormation == 0)
        return 1.0f;
    float r = 1.0f;
    for (int i = 1; i < planeCount; ++i)
    {
        const float w = planes[i]->m_FrameData[TvExtrapolated::DataReadIndex & 1].WingmanLag;
        if (w >= 0.0f)
            r = std::min(r, w);
    }
    return r;
}

MSquadronTakeoffHelper::MSquadronTakeoffHelper(MPlaneSquadron* s)
    : squadron(s)
{
}

MSquadronTakeoffHelper::~MSquadronTakeoffHelper()
{
    MPlaneSquadron* s = squadron.Get();
    if (s == nullptr)
        return;
    // The base was lost before every plane left: the planes still inside die with it.
    for (int i = 0; i < s->planeCount; ++i)
    {
        MPlane* p = s->planes[i];
        if (!p->mActive && p->GetState() == MPlane::PLANE_INSIDE)
            p->SetKill(SEntity::KR_HARM);
    }
    s->planesChanged = true;
    squadron = nullptr;
}

void MSquadronTakeoffHelper::Move(float dt)
{
    SEntity* base = mOwner != nullptr ? mOwner->mEntity : nullptr;
    const bool hasBase = base != nullptr && (base->IsA(ET_MOTHERSHIP) || base->IsA(ET_AIRFIELD));
    if (squadron.Get() != nullptr && hasBase && !base->mDeadMeat &&
        (s_Link.baseUsable == nullptr || s_Link.baseUsable(*base)))
    {
        countdown -= dt;
        if (countdown > 0.0f)
            return;
        if (s_Link.readyToSendNextPlane != nullptr && !s_Link.readyToSendNextPlane(*base))
            return;
        countdown = s_Link.sendInterval;
        const bool noneWaiting = s_Link.sendNextPlane == nullptr || s_Link.sendNextPlane(*squadron.Get());
        if (!noneWaiting)
            return;
        squadron = nullptr;
    }
    Kill();
}
