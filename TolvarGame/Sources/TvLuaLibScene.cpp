// Script functions: the player's input, pause, and the end of a scene and of its multiplayer
// scoring.
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "GGame.h"
#include "GIDialogBox.h"
#include "MMultiPlayer.h"
#include "MNetTableSyncEntity.h"
#include "MPlayerInfo.h"
#include "MSessionEndMsgs.h"
#include "PlayerSceneScore.h"
#include "SScene.h"
#include "Scoring.h"

#include "Input/cInputSystem.h"

#include <lua.hpp>

namespace
{

// Scripts take the controls with the scene-start screen's group: at level 5 only the inputs of
// level-5 groups stay active.
constexpr int kScriptInputLevel = 5;

// The checkpoint store's deletion of the active checkpoint, installed by the store.
void (*g_DeleteActCheckpoint)() = nullptr;

} // namespace

int luaTV_EnableInput(lua_State* L)
{
    TvLuaCall c(L, "EnableInput");
    const bool enable = c.Bool(0);
    Orn::cInputWrapper::InstancePtr()->SetGroupLevel(GGame::kInputGroupSceneStart, enable ? 0 : kScriptInputLevel);
    return c.Done();
}

int luaTV_Pause(lua_State* L)
{
    TvLuaCall c(L, "Pause");
    const bool pause = c.Bool(0);
    if (Game == nullptr)
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    Game->SetPaused(pause, false, true);
    return c.Done();
}

int luaTV_ForceMultiScoreSend(lua_State* L)
{
    TvLuaCall c(L, "ForceMultiScoreSend");
    if (!IsServerGame() || SScene::GameScene == nullptr)
        return c.Done();
    for (auto* node = SScene::GameScene->TypeList(ET_TABLESYNC).GetHead(); node != nullptr; node = node->m_Next)
        if (auto* sync = dynamic_cast<MNetTableSyncEntity*>(node->m_Item))
            sync->mForceSend = true;
    return c.Done();
}

int luaTV_EndSCore(lua_State* L)
{
    TvLuaCall c(L, "EndSCore");
    if (!IsServerGame())
        return c.Done();
    MMultiPlayer& session = Game->m_MultiPlayer;
    // Once a scene: the exchange of scene scores it starts must not run twice.
    if (session.m_SessionEndStarted)
        return c.Done();
    session.m_SessionEndStarted = true;
    const uint32_t index = static_cast<uint32_t>(session.GetMyPlayerIndex()) & 0xffu;
    MSessionManagerMsg msg(1, index);
    session.SendMsgToAllClients(msg);
    int players = 0;
    for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
        if (GGame::TakesPart(session.GetPlayer(slot)))
            ++players;
    // The online layer installs the hook and writes only while it is online.
    const sSessionEndHooks& hooks = MMultiPlayer::SessionEndHooks();
    if (players == 1 && hooks.WriteStatsMulti != nullptr)
        hooks.WriteStatsMulti();
    return c.Done();
}

int luaTV_TraingingGroundEndScene(lua_State* L)
{
    TvLuaCall c(L, "TraingingGroundEndScene");
    if (Game == nullptr)
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    Game->EndScene(true);
    return c.Done();
}

int luaTV_EndScene(lua_State* L)
{
    TvLuaCall c(L, "EndScene");
    if (Game == nullptr)
        return c.Done();
    const PlayerSceneScore* own =
        Game->m_Scoring != nullptr ? Game->m_Scoring->Record(Game->GetMyPlayerSlotIndex()) : nullptr;
    const bool completed = own != nullptr && own->mission_completed != 0;
    if (completed || Game->m_MultiPlayer.GetNetworkMode() != MMultiPlayer::NETWORK_NONE)
    {
        Game->EndScene(false);
        return c.Done();
    }
    // No checkpoint store answers yet: the two-button request.
    GIDialogBox::InstancePtr()->SetMode(GIDialogBox::MODE_YESNO);
    return c.Done();
}

void SetRestartCheckpointDeleter(void (*deleteActCheckpoint)())
{
    g_DeleteActCheckpoint = deleteActCheckpoint;
}

void RestartRequestCallback(int result)
{
    if (Game == nullptr)
        return;
    Game->EndScene(false);
    if (result == 3)
    {
        if (g_DeleteActCheckpoint != nullptr)
            g_DeleteActCheckpoint();
        result = 1;
    }
    if (result == 1)
        Game->PushGameState(GGame::GS_SCENE_RELOAD);
}
