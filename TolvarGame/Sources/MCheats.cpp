#include "MCheats.h"

#include "GGame.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "MRecon.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvLuaLockHolder.h"
#include "cTvLua.h"

#include <lua.hpp>

#include <strings.h>

tScriptParamArray MCheats::CheatMessage(int cheat, bool shift, bool ctrl, bool alt)
{
    cScriptParam message;
    cScriptParam::tMap& table = message.SetTable();
    table[cScriptParamMapKey("F")] = cScriptParam(cheat);
    table[cScriptParamMapKey("Message")] = cScriptParam(kCheatMessage);
    table[cScriptParamMapKey("Shift")] = cScriptParam(shift ? 1 : 0);
    table[cScriptParamMapKey("Ctrl")] = cScriptParam(ctrl ? 1 : 0);
    table[cScriptParamMapKey("Alt")] = cScriptParam(alt ? 1 : 0);
    tScriptParamArray params;
    params.PushBack(message);
    return params;
}

void MCheats::ScriptCheat(int cheat, bool shift, bool ctrl, bool alt)
{
    lua_State* L = SGameEntity::ScriptHost != nullptr ? SGameEntity::ScriptHost->GetState() : nullptr;
    if (L == nullptr)
        return;
    SGameEntity* mission = nullptr;
    {
        Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
        lua_getglobal(L, "Mission");
        mission = SGameEntity::FromScriptTable(L, -1);
        lua_pop(L, 1);
    }
    if (mission != nullptr)
        mission->Message(CheatMessage(cheat, shift, ctrl, alt));
}

void MCheats::NextParty()
{
    if (Game == nullptr)
        return;
    MPlayerInfo* player = Game->m_MultiPlayer.GetPlayer(Game->m_MultiPlayer.GetMyPlayerIndex());
    if (player == nullptr)
        return;
    const int party = player->m_Party == 0 ? 1 : 0;
    player->m_Party = party;
    if (MRecon* recon = MRecon::GetRecon(party))
        recon->DoRecon();
    if (SScene* scene = SScene::GameScene)
    {
        SEntity* next = nullptr;
        for (SEntity* e = scene->Entities().mFirst; e != nullptr; e = next)
        {
            next = e->mNextInScene;
            if (!GGame::IsListable(e))
                continue;
            if (auto* net = dynamic_cast<MNetEntity*>(e))
            {
                const MReconDataParty::Levels level = net->GetReconLevel(party);
                net->OnReconLevelChanged(static_cast<SEntity::_Party>(party), level, level);
            }
        }
    }
    Game->SelectLocalUnit();
}

bool MCheats::ConsoleCommand(const char* command)
{
    if (command == nullptr)
        return false;
    if (strcasecmp(command, "nextparty") == 0)
    {
        NextParty();
        return true;
    }
    if (strcasecmp(command, "missionphase") == 0)
    {
        ScriptCheat(1, true, false, false);
        return true;
    }
    return false;
}
