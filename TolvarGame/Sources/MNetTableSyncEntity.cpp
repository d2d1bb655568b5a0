#include "MNetTableSyncEntity.h"

#include "GGame.h"
#include "MPlayerInfo.h"
#include "TvExtrapolated.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <lua.h>

#include <cfloat>
#include <cmath>
#include <iterator>

namespace
{
const char* const kScore = "MultiScore";
const char* const kSaved = "MultiScore_save";

lua_State* GameLua()
{
    return Game != nullptr ? Game->m_Lua.GetState() : nullptr;
}

// An integer-valued number that fits the 32-bit key or value forms.
bool IsIntegral(lua_Number n)
{
    return std::isfinite(n) && std::floor(n) == n && n >= -2147483648.0 && n <= 2147483647.0;
}

// Pushes global[name][slot] (nil when either is not a table).
void PushSub(lua_State* L, const char* name, int slot)
{
    lua_getglobal(L, name);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, -1, slot);
    lua_remove(L, -2);
}

void NewSlotTables(lua_State* L, const char* name)
{
    lua_newtable(L);
    for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
    {
        lua_newtable(L);
        lua_rawseti(L, -2, i);
    }
    lua_setglobal(L, name);
}

bool SameValue(lua_State* L, int a, int b)
{
    const int ta = lua_type(L, a);
    if (ta != lua_type(L, b))
        return false;
    if (ta == LUA_TNUMBER)
        return static_cast<float>(lua_tonumber(L, a)) == static_cast<float>(lua_tonumber(L, b));
    if (ta == LUA_TSTRING)
    {
        size_t la = 0;
        size_t lb = 0;
        const char* sa = lua_tolstring(L, a, &la);
        const char* sb = lua_tolstring(L, b, &lb);
        return la == lb && std::equal(sa, sa + la, sb);
    }
    // Booleans, tables and the rest: the same kind counts as unchanged.
    return true;
}
} // namespace

MNetTableSyncEntity::MCreateMsg::MCreateMsg()
    : MNetEntCreateMsg(MT_MNETTABLESYNCENTITY_CREATE)
{
}

MNetTableSyncEntity::MCreateMsg::MCreateMsg(const MNetEntity& entity)
    : MNetEntCreateMsg(MT_MNETTABLESYNCENTITY_CREATE, 0, entity, false)
{
}

bool MNetTableSyncEntity::MCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_MNETTABLESYNCENTITY_CREATE || MNetEntCreateMsg::IsA(type);
}

MNetEntity* MNetTableSyncEntity::MCreateMsg::ClientReceiveCreate()
{
    return new MNetTableSyncEntity(mNetId);
}

MNetTableSyncEntity::MSyncMsg::MSyncMsg()
    : MNetEntSyncMsg(MT_MNETTABLESYNCENTITY_SYNC)
{
}

MNetTableSyncEntity::MSyncMsg::MSyncMsg(Map entries)
    : MNetEntSyncMsg(MT_MNETTABLESYNCENTITY_SYNC)
    , mEntries(std::move(entries))
{
}

bool MNetTableSyncEntity::MSyncMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_MNETTABLESYNCENTITY_SYNC || MNetEntSyncMsg::IsA(type);
}

void MNetTableSyncEntity::MSyncMsg::Send(OutputBuffer& out) const
{
    MNetEntSyncMsg::Send(out);
    const size_t count = std::min<size_t>(mEntries.size(), kMaxEntries);
    out.WriteUInt(static_cast<unsigned int>(count), 5);
    size_t written = 0;
    for (const auto& [key, value] : mEntries)
    {
        if (written++ == count)
            break;
        out.WriteBool(key.GetKind() == 1);
        if (key.GetKind() == 1)
            out.WriteCString(key.GetName());
        else
            out.WriteSInt(key.GetIndex(), 32);
        out.WriteBool(value.mIsString);
        if (value.mIsString)
            out.WriteCString(value.mText);
        else
            out.WriteFloat(value.mNumber, false, true, FLT_MAX, 32);
    }
}

void MNetTableSyncEntity::MSyncMsg::Receive(InputBuffer& in)
{
    MNetEntSyncMsg::Receive(in);
    mEntries.clear();
    unsigned int count = 0;
    in.ReadUInt(&count, 5);
    for (unsigned int i = 0; i < count && !in.HasError(); ++i)
    {
        bool named = false;
        in.ReadBool(&named);
        std::string name;
        int index = 0;
        if (named)
            in.ReadCString(name);
        else
            in.ReadSInt(&index, 32);
        Value value;
        in.ReadBool(&value.mIsString);
        if (value.mIsString)
            in.ReadCString(value.mText);
        else
            in.ReadFloat(&value.mNumber, false, true, FLT_MAX, 32);
        if (named)
            mEntries[cScriptParamMapKey(std::move(name))] = std::move(value);
        else
            mEntries[cScriptParamMapKey(index)] = std::move(value);
    }
}

MNetTableSyncEntity::MNetTableSyncEntity(uint16_t id)
    : MNetEntity(id)
{
    mType = ET_TABLESYNC;
    mParty = PARTY_NEUTRAL;
    mRace = 0;
    mOwnerPlayer = PLAYER_ANY;
    if (lua_State* L = GameLua())
        ResetTables(L);
}

bool MNetTableSyncEntity::IsA(EntityTypes type) const
{
    return type == ET_TABLESYNC || type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY;
}

bool MNetTableSyncEntity::DoCmdSwitch(const MNetEntMsg& msg)
{
    (void)msg;
    return false;
}

void MNetTableSyncEntity::ServerSendCreate(MPlayerInfo* player)
{
    MCreateMsg msg(*this);
    msg.mRace = 0;
    const int me = LocalPlayerIndex();
    msg.mOwnerPlayer = static_cast<uint8_t>(me >= 0 && me <= 9 ? me : 9);
    SendMsgToClient(player, msg);
}

void MNetTableSyncEntity::ServerSendSync(MPlayerData* data)
{
    if (!mForceSend && TvExtrapolated::CalcTimeTick - data->mLastSyncTick <= kSyncTicks)
        return;
    int& count = sNumSyncMsgsToSend[kSyncLevels - 1];
    if (count >= kSyncSlots)
        return;
    sSendSyncMsg[kSyncLevels - 1][count] = {this, data, 0};
    ++count;
    mForceSend = false;
}

void MNetTableSyncEntity::ServerSendPrioritedSync(MPlayerData* data, int range)
{
    (void)range;
    lua_State* L = GameLua();
    if (L == nullptr || data == nullptr || data->mPlayer == nullptr)
        return;
    const int slot = data->mPlayer->m_Slot;
    if (slot < 0 || slot >= MPlayerInfo::kPlayerCount)
        return;
    Map changes;
    if (!CollectChanges(L, slot, changes))
        return;
    // The count field holds 31: larger change sets go in several messages.
    Map part;
    for (auto& entry : changes)
    {
        part.insert(entry);
        if (part.size() == static_cast<size_t>(kMaxEntries))
        {
            SendMsgToClient(data->mPlayer, MSyncMsg(std::move(part)));
            part.clear();
        }
    }
    if (!part.empty())
        SendMsgToClient(data->mPlayer, MSyncMsg(std::move(part)));
    SyncSetSend(data);
}

void MNetTableSyncEntity::ReceiveSync(MNetEntSyncMsg& msg)
{
    lua_State* L = GameLua();
    const MPlayerInfo* me = Game != nullptr ? Game->m_MultiPlayer.GetPlayer(LocalPlayerIndex()) : nullptr;
    if (L == nullptr || me == nullptr || !msg.IsA(MMultiMsg::MT_MNETTABLESYNCENTITY_SYNC))
        return;
    Apply(L, me->m_Slot, static_cast<const MSyncMsg&>(msg).mEntries);
}

void MNetTableSyncEntity::ResetTables(lua_State* L)
{
    NewSlotTables(L, kScore);
    NewSlotTables(L, kSaved);
}

bool MNetTableSyncEntity::CollectChanges(lua_State* L, int slot, Map& out)
{
    const int top = lua_gettop(L);
    PushSub(L, kScore, slot);
    const int t = lua_gettop(L);
    if (!lua_istable(L, t))
    {
        lua_settop(L, top);
        return false;
    }
    PushSub(L, kSaved, slot);
    const int s = lua_gettop(L);
    const bool haveSaved = lua_istable(L, s);
    lua_pushnil(L);
    while (lua_next(L, t) != 0)
    {
        const int k = lua_gettop(L) - 1;
        const int v = k + 1;
        const int keyType = lua_type(L, k);
        const bool intKey = keyType == LUA_TNUMBER && IsIntegral(lua_tonumber(L, k));
        const bool nameKey = keyType == LUA_TSTRING;
        if (intKey || nameKey)
        {
            if (haveSaved)
            {
                lua_pushvalue(L, k);
                lua_rawget(L, s);
            }
            else
                lua_pushnil(L);
            const bool same = haveSaved && SameValue(L, v, lua_gettop(L));
            lua_pop(L, 1);
            const int valueType = lua_type(L, v);
            const bool intValue = valueType == LUA_TNUMBER && IsIntegral(lua_tonumber(L, v));
            if (!same && (intValue || valueType == LUA_TSTRING))
            {
                Value value;
                value.mIsString = valueType == LUA_TSTRING;
                if (value.mIsString)
                {
                    size_t length = 0;
                    const char* text = lua_tolstring(L, v, &length);
                    value.mText.assign(text, std::min<size_t>(length, 255));
                }
                else
                    value.mNumber = static_cast<float>(lua_tonumber(L, v));
                if (intKey)
                    out[cScriptParamMapKey(static_cast<int>(lua_tonumber(L, k)))] = std::move(value);
                else
                {
                    // lua_tolstring on a copy: converting the key itself would confuse lua_next.
                    lua_pushvalue(L, k);
                    size_t length = 0;
                    const char* text = lua_tolstring(L, -1, &length);
                    out[cScriptParamMapKey(std::string(text, std::min<size_t>(length, 255)))] = std::move(value);
                    lua_pop(L, 1);
                }
            }
        }
        lua_pop(L, 1);
    }
    // MultiScore_save[slot] = copy_table(MultiScore[slot]), called, not composed as text.
    lua_getglobal(L, kSaved);
    if (lua_istable(L, -1))
    {
        lua_getglobal(L, "copy_table");
        if (lua_isfunction(L, -1))
        {
            lua_pushvalue(L, t);
            if (lua_pcall(L, 1, 1, 0) == 0)
                lua_rawseti(L, -2, slot);
            else
                lua_pop(L, 1);
        }
        else
            lua_pop(L, 1);
    }
    lua_settop(L, top);
    return true;
}

bool MNetTableSyncEntity::Apply(lua_State* L, int slot, const Map& entries)
{
    const int top = lua_gettop(L);
    PushSub(L, kScore, slot);
    if (!lua_istable(L, -1))
    {
        lua_settop(L, top);
        return false;
    }
    for (const auto& [key, value] : entries)
    {
        if (key.GetKind() == 1)
            lua_pushlstring(L, key.GetName().data(), key.GetName().size());
        else
            lua_pushnumber(L, key.GetIndex());
        if (value.mIsString)
            lua_pushlstring(L, value.mText.data(), value.mText.size());
        else
            lua_pushnumber(L, value.mNumber);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
    return true;
}

void RegisterTableSyncMsgs()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_MNETTABLESYNCENTITY_CREATE,
                               &MMultiMsg::MakeMsg<MNetTableSyncEntity::MCreateMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_MNETTABLESYNCENTITY_SYNC,
                               &MMultiMsg::MakeMsg<MNetTableSyncEntity::MSyncMsg>);
}
