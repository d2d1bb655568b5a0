#include "TvLuaInterfaceAccess.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MPlayerInfo.h"

namespace
{
TvLuaInterfaceAccess s_InterfaceAccessNone;
TvLuaInterfaceAccess* s_InterfaceAccess = nullptr;
} // namespace

void SetTvLuaInterfaceAccess(TvLuaInterfaceAccess* access)
{
    s_InterfaceAccess = access;
}

TvLuaInterfaceAccess& GetTvLuaInterfaceAccess()
{
    return s_InterfaceAccess != nullptr ? *s_InterfaceAccess : s_InterfaceAccessNone;
}

bool TvLuaInterfaceAccess::GameCycle()
{
    if (Game == nullptr)
        return false;
    Game->MiniGameCycle();
    return true;
}

bool TvLuaInterfaceAccess::UnloadLibs()
{
    if (Game == nullptr)
        return false;
    Game->UnloadLibs();
    return true;
}

bool TvLuaInterfaceAccess::SetLocalParty(int party)
{
    MPlayerInfo* player = Game != nullptr ? Game->m_MultiPlayer.GetPlayer(Game->m_MultiPlayer.GetMyPlayerIndex()) : nullptr;
    if (player == nullptr)
        return false;
    player->m_Party = party;
    return true;
}
