#include "SGameEntity.h"

#include "GameHelpers.h"
#include "InnerComm.h"
#include "MBotLevels.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvLuaLockHolder.h"
#include "cTvLua.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/cCriticalSection.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

UniqueIdCont SGameEntity::mEntIdCont(0, 4096);
UniqueIdCont SGameEntity::mLocalIdCont(4096, 4096);
int (*SGameEntity::PlayerParty)(int) = nullptr;
cTvLua* SGameEntity::ScriptHost = nullptr;
float SGameEntity::ThinkTime = 0.0f;
CLIST<SGameEntity> SGameEntity::Scripteds;
CLIST<SGameEntity> SGameEntity::NewScripteds;
void (*SGameEntity::UsageReport)(int, SGameEntity*, float) = nullptr;

namespace
{
// Generic notice code: the roles changed.
constexpr unsigned int kMsgRolesChanged = 5;

bool IsPlayerValue(int player)
{
    return player >= 0 && player <= SGameEntity::PLAYER_ANY;
}

lua_State* ScriptState()
{
    return SGameEntity::ScriptHost != nullptr ? SGameEntity::ScriptHost->GetState() : nullptr;
}

// Pushes the global "thisTable", made when it is missing.
void PushThisTable(lua_State* L)
{
    lua_getglobal(L, "thisTable");
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "thisTable");
}

// Pushes thisTable[key]; false (nothing pushed) when it is not a table.
bool PushEntityTable(lua_State* L, const Orn::tString<char>& key)
{
    PushThisTable(L);
    lua_pushstring(L, key.GetText());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

void SetField(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

// Runs fill with the entity's script table on top of the stack, under the script lock, and pops
// the table; nothing happens without a script state, a table key or the table.
template <class Fill>
void WithEntityTable(lua_State* L, const Orn::tString<char>& key, Fill&& fill)
{
    if (L == nullptr || key.IsEmpty())
        return;
    Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
    if (!PushEntityTable(L, key))
        return;
    fill(L);
    lua_pop(L, 1);
}

void SetPartyRaceFields(lua_State* L, int party, int race)
{
    lua_pushinteger(L, race);
    SetField(L, "Race");
    lua_pushinteger(L, party);
    SetField(L, "Party");
}

} // namespace

SGameEntity::SGameEntity(bool networked, uint16_t requestedId)
{
    Orn::cCriticalSectionLocker lock(SGameEntityLockHolder::Instance().m_Lock);
    mType = ET_GAMEENTITY;
    mId = (networked ? mEntIdCont : mLocalIdCont).AllocId(requestedId, this);
    mPlayerInControl = false;
    mOwnerPlayer = PLAYER_ANY;
    SGameEntity::SetRoleAvailableFlags(kAllRoles, PLAYER_ANY);
    for (_Players& owner : mRoleOwner)
        owner = PLAYER_NONE;
    mUsageStart = TvExtrapolated::CalcTimeSum;
    CreatedListPushBack();
    mUntouchable = false;
}

SGameEntity::~SGameEntity()
{
    // The think lists hold plain pointers.
    Scripteds.Remove(this);
    NewScripteds.Remove(this);
    if (mId != 0)
        (mId < kFirstLocalId ? mEntIdCont : mLocalIdCont).ReleaseId(mId);
    delete[] mThinkFunction;
}

bool SGameEntity::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == mType;
}

void SGameEntity::SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local)
{
    Orn::cCriticalSectionLocker lock(SGameEntityLockHolder::Instance().m_Lock);
    const bool changed = scene != mScene;
    if (changed && mScene != nullptr)
        RemoveFromTypeList();
    SEntity::SetHierarchy(parent, scene, local);
    if (changed && mScene != nullptr)
        Add2TypeList();
}

void SGameEntity::OnSetKill()
{
    if (lua_State* L = ScriptState(); L != nullptr && !mThisTableKey.IsEmpty())
    {
        Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
        if (PushEntityTable(L, mThisTableKey))
        {
            lua_pushlightuserdata(L, nullptr);
            SetField(L, "Ptr");
            const Orn::cVector3 p = ValidateWorld().GetRow(3);
            lua_newtable(L);
            lua_pushnumber(L, p.x);
            SetField(L, "x");
            lua_pushnumber(L, p.y);
            SetField(L, "y");
            lua_pushnumber(L, p.z);
            SetField(L, "z");
            SetField(L, "LastPosition");
            lua_pop(L, 1);
        }
    }
    if (mScene != nullptr)
        RemoveFromTypeList();
    SEntity::OnSetKill();
}

void SGameEntity::OnSetDeadMeat()
{
    ReportUnitUsage();
    SetupThisTable();
    SendScriptDeadMeat();
    SEntity::OnSetDeadMeat();
}

void SGameEntity::SetPartyRace(_Party party, int race, const PartyChangeProps& props)
{
    SEntity::SetPartyRace(party, race, props);
    WithEntityTable(ScriptState(), mThisTableKey, [this](lua_State* L) { SetPartyRaceFields(L, mParty, mRace); });
}

void SGameEntity::InitParentChildren()
{
    SEntity::InitParentChildren();
    // An entity without an id cannot be named by scripts: it gets no table.
    if (mId == 0)
        return;
    char key[8];
    std::snprintf(key, sizeof(key), "%u", static_cast<unsigned>(mId));
    mThisTableKey = key;
    lua_State* L = ScriptState();
    if (L == nullptr)
        return;
    Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
    PushThisTable(L);
    const bool restoring = mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA;
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    const bool exists = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!restoring || !exists)
    {
        lua_pushstring(L, key);
        lua_newtable(L);
        lua_pushstring(L, key);
        SetField(L, "ID");
        lua_pushboolean(L, 0);
        SetField(L, "Dead");
        lua_rawset(L, -3);
    }
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    lua_pushlightuserdata(L, this);
    SetField(L, "Ptr");
    lua_pop(L, 2);
}

void SGameEntity::PostInit()
{
    SEntity::PostInit();
    // A restored entity reads its record through LoadGameEntityRecord; its table is the saved one.
    if (mInitEnv == nullptr || mInitEnv->mKind != InitEnv::KIND_SAVEDATA)
        SetupThisTable();
}

void SGameEntity::SetupThisTable()
{
    WithEntityTable(ScriptState(), mThisTableKey, [this](lua_State* L) {
        SetPartyRaceFields(L, mParty, mRace);
        const char* name = GetName();
        if (name != nullptr && name[0] != '\0')
        {
            lua_pushstring(L, name);
            SetField(L, "Name");
        }
        const char* type = mType >= 0 && mType < ET_COUNT ? EtTypeNames[mType] : nullptr;
        if (type != nullptr)
        {
            lua_pushstring(L, type);
            SetField(L, "Type");
        }
    });
}

namespace
{

// Pushes global[index], or nil when the global is no table.
void PushGlobalEntry(lua_State* L, const char* global, int index)
{
    lua_getglobal(L, global);
    if (lua_istable(L, -1))
    {
        lua_rawgeti(L, -1, index);
        lua_remove(L, -2);
    }
    else
    {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

} // namespace

void SGameEntity::SetThisTableInt(const char* name, int value)
{
    WithEntityTable(ScriptState(), mThisTableKey, [name, value](lua_State* L) {
        lua_pushinteger(L, value);
        SetField(L, name);
    });
}

void SGameEntity::LuaInitClassName(int classId, const char* name)
{
    WithEntityTable(ScriptState(), mThisTableKey, [classId, name](lua_State* L) {
        lua_pushinteger(L, classId);
        SetField(L, "ClassID");
        lua_pushstring(L, name != nullptr ? name : "");
        SetField(L, "Name");
        PushGlobalEntry(L, "VehicleClass", classId);
        SetField(L, "Class");
    });
}

void SGameEntity::SetThisTableEntryOf(const char* name, const char* global, int index)
{
    WithEntityTable(ScriptState(), mThisTableKey, [name, global, index](lua_State* L) {
        PushGlobalEntry(L, global, index);
        SetField(L, name);
    });
}

void SGameEntity::PushLuaEnt(lua_State* L) const
{
    char key[8];
    std::snprintf(key, sizeof(key), "%u", static_cast<unsigned>(mId));
    PushThisTable(L);
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

int SGameEntity::Call(const Orn::tString<char>& function, const tScriptParamArray* params, int first, int last)
{
    if (ScriptHost == nullptr)
        return 0;
    return ScriptHost->Call(&mThisTableKey, function, params, first, last);
}

void SGameEntity::Think()
{
    if (mThinkFunction != nullptr)
        Call(Orn::tString<char>(mThinkFunction), nullptr, 0, -1);
}

void SGameEntity::Message(const tScriptParamArray& params)
{
    if (mThinkFunction != nullptr)
        Call(Orn::tString<char>(mThinkFunction), &params, 0, -1);
}

void SGameEntity::SendScriptDeadMeat()
{
    if (mThisTableKey.IsEmpty())
        return;
    if (lua_State* L = ScriptState())
    {
        Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
        if (PushEntityTable(L, mThisTableKey))
        {
            lua_pushboolean(L, 1);
            SetField(L, "Dead");
            const int reason = mKillReason >= KR_NONE && mKillReason <= KR_EDITOR ? mKillReason : KR_NONE;
            lua_pushstring(L, KillReasonNames[reason]);
            SetField(L, "KillReason");
            lua_pop(L, 1);
        }
    }
    if (mThinkFunction == nullptr)
        return;
    tScriptParamArray params;
    cScriptParam notice;
    cScriptParam::tMap& table = notice.SetTable();
    table[cScriptParamMapKey("Message")] = cScriptParam(0);
    table[cScriptParamMapKey("ID")] = cScriptParam(mThisTableKey);
    params.PushBack(notice);
    Message(params);
    Scripteds.Remove(this);
    NewScripteds.Remove(this);
    delete[] mThinkFunction;
    mThinkFunction = nullptr;
}

SGameEntity* SGameEntity::FromScriptTable(lua_State* L, int index)
{
    if (L == nullptr || !lua_istable(L, index))
        return nullptr;
    lua_pushvalue(L, index);
    lua_pushstring(L, "ID");
    lua_rawget(L, -2);
    const char* key = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    char* end = nullptr;
    const unsigned long id = key != nullptr ? std::strtoul(key, &end, 10) : 0;
    const bool numeric = key != nullptr && key[0] >= '0' && key[0] <= '9' && end != nullptr && *end == '\0';
    lua_pop(L, 1);
    lua_pushstring(L, "Ptr");
    lua_rawget(L, -2);
    const void* ptr = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 2);
    if (!numeric || id == 0 || id > 0xffff || ptr == nullptr)
        return nullptr;
    // The pointer is only compared, never followed: the id names the entity.
    SGameEntity* e = FromId(static_cast<uint16_t>(id));
    return e != nullptr && e == ptr && !e->mKilled ? e : nullptr;
}

void SGameEntity::SetThinkFunction(const char* name)
{
    const bool had = mThinkFunction != nullptr;
    delete[] mThinkFunction;
    mThinkFunction = name != nullptr ? my_strdup(name) : nullptr;
    mTimingSet = false;
    if (!had && mThinkFunction != nullptr && NewScripteds.Find(this) == nullptr)
        NewScripteds.AddTail(this);
}

void SGameEntity::SetWait(float seconds)
{
    mTimingSet = true;
    mTiming = seconds > kMinWait ? seconds : kMinWait;
}

void SGameEntity::DoScript(float dt)
{
    ThinkTime -= dt;
    for (auto* node = Scripteds.GetHead(); node != nullptr;)
    {
        auto* next = node->m_Next;
        SGameEntity* e = node->m_Item;
        if (!e->mActive || e->mDeadMeat || e->mDeadMeatRequested || e->mKilled || e->mThinkFunction == nullptr)
            Scripteds.Unlink(node);
        else if (e->mTimingSet && e->mTiming > 0.0f)
        {
            e->mTiming -= dt;
            if (e->mTiming <= 0.0f)
                e->Think();
        }
        else if (ThinkTime < 0.0f)
            e->Think();
        node = next;
    }
    // Low-memory garbage collection is the memory manager's to ask for once it reports it.
    if (ThinkTime < 0.0f)
        ThinkTime += kThinkPeriod;
    while (auto* node = NewScripteds.GetHead())
    {
        Scripteds.AddTail(node->m_Item);
        NewScripteds.Unlink(node);
    }
}

void SGameEntity::ResetThinking()
{
    Scripteds.RemoveAll();
    NewScripteds.RemoveAll();
    ThinkTime = 0.0f;
}

MGameUnit* SGameEntity::GetGameUnitData()
{
    return nullptr;
}

void SGameEntity::Relocate(const Orn::cVector3& position)
{
    mLocal.SetRow(3, position);
    InvalidateWorld();
}

void SGameEntity::Rerotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, {c, 0.0f, s});
    m.SetRow(2, {-s, 0.0f, c});
    m.SetRow(3, mLocal.GetRow(3));
    mLocal = m;
    InvalidateWorld();
}

void SGameEntity::Rematrix(const Orn::cMatrix4x4& local)
{
    mLocal = local;
    InvalidateWorld();
}

bool SGameEntity::IsSelectable() const
{
    return false;
}

int SGameEntity::GetSkillLevel() const
{
    return 1;
}

int SGameEntity::GetSkillFromInitEnv() const
{
    const CPropTree* tree = mInitEnv != nullptr ? mInitEnv->GetPropTree() : nullptr;
    if (tree == nullptr)
        return SKILL_NORMAL_SP;
    // Levels outside the six would index past the bot classes' records.
    if (const CPropValue* skill = tree->finditem("Skill"); skill != nullptr && skill->GetType() == PROP_INT)
        return std::clamp(skill->GetInt(), static_cast<int>(SKILL_STUN), static_cast<int>(SKILL_ELITE));
    if (const CPropValue* crew = tree->finditem("Crew"); crew != nullptr && crew->GetType() == PROP_INT)
        return MBotLevelHandler::ConvertCrewToSkill(crew->GetInt());
    return SKILL_NORMAL_SP;
}

void SGameEntity::Add2TypeList()
{
    mScene->TypeList(ET_GAMEENTITY).AddTail(this);
}

void SGameEntity::RemoveFromTypeList()
{
    mScene->TypeList(ET_GAMEENTITY).Remove(this);
}

SGameEntity* SGameEntity::GetPilotEntity()
{
    return this;
}

SGameEntity* SGameEntity::SillyConceptEntity()
{
    return this;
}

void SGameEntity::SetOwnerPlayer(int player)
{
    if (!IsPlayerValue(player))
        return;
    mOwnerPlayer = static_cast<_Players>(player);
    SetRoleAvailableFlags(kAllRoles, player);
}

void SGameEntity::SetRoleAvailable(int role, _Players player)
{
    mRoleAvailable[role] = player;
    if (player == PLAYER_NONE && mRoleOwner[role] != PLAYER_NONE && IsA(ET_NETENTITY))
        GiveUpRole(1u << role, mRoleOwner[role]);
}

bool SGameEntity::SetRoleAvailableFlags(unsigned int mask, int player)
{
    if (!IsPlayerValue(player))
        return false;
    for (int i = 0; i < kRoleCount; ++i)
        if (mask & (1u << i))
            SetRoleAvailable(i, static_cast<_Players>(player));
    if (player < PLAYER_NONE && PlayerParty != nullptr)
    {
        const int party = PlayerParty(player);
        if (party >= PARTY_0 && party <= PARTY_NEUTRAL)
            SetPartyRace(static_cast<_Party>(party), mRace, PartyChangeProps{});
    }
    InnerComm::Message(this, kMsgRolesChanged, nullptr);
    return true;
}

void SGameEntity::ChangeRoleAvailableFlags(unsigned int mask, int from, int to)
{
    if (!IsPlayerValue(from) || !IsPlayerValue(to))
        return;
    for (int i = 0; i < kRoleCount; ++i)
        if ((mask & (1u << i)) && mRoleAvailable[i] == from)
            SetRoleAvailable(i, static_cast<_Players>(to));
    InnerComm::Message(this, kMsgRolesChanged, nullptr);
}

void SGameEntity::GiveUpRole(unsigned int, _Players)
{
}

void SGameEntity::ReportUnitUsage()
{
    const float now = TvExtrapolated::CalcTimeSum;
    const float elapsed = now - mUsageStart;
    mUsageStart = now;
    // A plane's usage is reported by its squadron's leader for the whole squadron; the plane
    // classes override the report path.
    const int owner = mRoleOwner[0];
    if (owner >= 0 && owner < PLAYER_NONE && IsA(ET_VEHICLE) && UsageReport != nullptr)
        UsageReport(owner, this, elapsed);
}

void SGameEntity::Save(SaveInterface& s)
{
    SEntity::Save(s);
    s.PushTable("_gameEntity");
    if (mThinkFunction != nullptr)
        s.SaveValue("thinkFunction", static_cast<const char*>(mThinkFunction));
    if (mTimingSet)
        s.SaveValue("timing", mTiming);
    s.PushTable("roleAvailable");
    for (int i = 0; i < kRoleCount; ++i)
        if (mRoleAvailable[i] != PLAYER_ANY)
            s.SaveValue(i, static_cast<int>(mRoleAvailable[i]));
    s.ExitTable();
    s.ExitTable();
}

void SGameEntity::LoadGameEntityRecord(LoadInterface& l)
{
    l.EnterTable("_gameEntity");
    Orn::tString<char> think;
    l.LoadValue("thinkFunction", think, Orn::tString<char>());
    if (!think.IsEmpty())
        SetThinkFunction(think.GetText());
    float timing = 0.0f;
    l.LoadValue("timing", timing, 0.0f);
    if (timing != 0.0f)
    {
        mTiming = timing;
        mTimingSet = true;
    }
    SetRoleAvailableFlags(kAllRoles, PLAYER_ANY);
    l.EnterTable("roleAvailable");
    for (int i = 0; i < kRoleCount; ++i)
    {
        if (!l.KeyExists(i))
            continue;
        int value = PLAYER_ANY;
        l.LoadValue(i, value);
        // Saves are outside input: a value that names no player leaves the role open.
        if (IsPlayerValue(value))
            mRoleAvailable[i] = static_cast<_Players>(value);
    }
    l.ExitTable();
    l.ExitTable();
}

void SGameEntity::SetRoleOwnerFlags(unsigned int mask, int player)
{
    for (unsigned int i = 0; i < kRoleCount; ++i)
        if (mask & (1u << i))
            SetRoleOwner(i, player);
}

void SGameEntity::SetRoleOwner(unsigned int role, int player)
{
    // An owner is a slot or nobody; anything else (as from a damaged message) is refused.
    if (role >= kRoleCount || player < 0 || player > PLAYER_NONE)
        return;
    if (role == 0)
    {
        if (player == PLAYER_NONE)
            mPlayerInControl = false;
        ReportUnitUsage();
    }
    mRoleOwner[role] = static_cast<_Players>(player);
}

unsigned int SGameEntity::GetRoleAvailableFlags(int player) const
{
    unsigned int mask = 0;
    for (int i = 0; i < kRoleCount; ++i)
        if (mRoleAvailable[i] == PLAYER_ANY || mRoleAvailable[i] == player)
            mask |= 1u << i;
    return mask;
}

bool SGameEntity::IsRoleAvailableAnywhere(int player) const
{
    return GetRoleAvailableFlags(player) != 0;
}

bool SGameEntity::IsAnyPlayerAvailableInRole(int role) const
{
    return role >= 0 && role < kRoleCount && mRoleAvailable[role] != PLAYER_NONE;
}

bool SGameEntity::IsRoleOwnerAny(int player) const
{
    for (_Players owner : mRoleOwner)
        if (owner == player)
            return true;
    return false;
}

SGameEntity* SGameEntity::FromId(uint16_t id)
{
    const UniqueIdCont& cont = id < 4096 ? mEntIdCont : mLocalIdCont;
    return cont.IsInRange(id) ? static_cast<SGameEntity*>(cont.Get(id)) : nullptr;
}

template <>
int EntityToSaveId<SGameEntity>(const SGameEntity* entity)
{
    return entity != nullptr ? entity->mId : 0;
}

template <>
SGameEntity* EntityFromSaveId<SGameEntity>(int saveId)
{
    if (saveId <= 0 || saveId > 0xffff)
        return nullptr;
    SGameEntity* e = SGameEntity::FromId(static_cast<uint16_t>(saveId));
    return e != nullptr && !e->mKilled && !e->mKillRequested ? e : nullptr;
}

template <>
int EntityToSaveId<SEntity>(const SEntity* entity)
{
    return EntityToSaveId<SGameEntity>(dynamic_cast<const SGameEntity*>(entity));
}

template <>
SEntity* EntityFromSaveId<SEntity>(int saveId)
{
    return EntityFromSaveId<SGameEntity>(saveId);
}
