// The scene choice of the session: the server's scene list reaches each joining client name by
// name, its selection and the content it needs reach every client at each settings commit, and
// a client whose names disagree with the server's asks for the list again.
#include "MMultiPlayer.h"

#include "GGame.h"
#include "MSceneChoiceMsgs.h"
#include "SceneDef.h"

#include <cstring>
#include <strings.h>

int32_t MMultiSceneNum = 0;

namespace
{
// Empty on one side only differs; otherwise the names compare without regard to case.
bool SceneNamesDiffer(const Orn::tString<char>& a, const Orn::tString<char>& b)
{
    const char* x = a.GetText();
    const char* y = b.GetText();
    return std::strlen(x) != std::strlen(y) || strcasecmp(x, y) != 0;
}

MSceneIdxMsg SelectedSceneMsg(uint64_t contentMask)
{
    MSceneIdxMsg msg;
    msg.mIndex = static_cast<uint32_t>(Game->m_CurrentScene);
    msg.mName = Game->GetCurrentSceneDef()->mPath;
    msg.mContentMask = contentMask;
    return msg;
}
} // namespace

bool MMultiPlayer::IsSafeSceneName(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return false;
    return std::strpbrk(name, "/\\:") == nullptr && std::strstr(name, "..") == nullptr;
}

void MMultiPlayer::ServerSendSceneNames(MPeerInfo* peer)
{
    if (Game == nullptr)
        return;
    for (int i = 0; i < Game->GetSceneCount(); ++i)
    {
        const SceneDef* scene = Game->GetSceneDef(i);
        MSceneNameMsg msg;
        msg.mIndex = i;
        msg.mName = scene->mPath;
        msg.mDisplayName = scene->mTitle;
        SendMsgToClient(peer, msg);
    }
    if (Game->GetCurrentSceneDef() != nullptr)
        SendMsgToClient(peer, SelectedSceneMsg(m_SceneContentMask));
}

void MMultiPlayer::ServerSendSceneIdx()
{
    if (Game == nullptr || Game->GetCurrentSceneDef() == nullptr)
        return;
    SendMsgToAllClients(SelectedSceneMsg(m_SceneContentMask));
    if (LobbyHooks().RefreshSlots != nullptr)
        LobbyHooks().RefreshSlots();
}

void MMultiPlayer::ServerSendSubsceneID(const Orn::tString<char>& id, int weatherSet)
{
    MSubSceneMsg msg;
    msg.mId = id;
    msg.mWeatherSet = weatherSet;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ClientReceiveSceneName(const MSceneNameMsg& msg)
{
    if (Game == nullptr)
        return;
    if (!IsSafeSceneName(msg.mName.GetText()))
    {
        ++m_RefusedSceneNames;
        return;
    }
    // A name the list holds already is not added twice.
    if (Game->AddScene(msg.mName.GetText(), true, msg.mIndex, nullptr))
        ++MMultiSceneNum;
}

void MMultiPlayer::ClientReceiveSceneIdx(const MSceneIdxMsg& msg)
{
    if (Game == nullptr)
        return;
    const SceneDef* before = Game->GetCurrentSceneDef();
    if (before != nullptr && SceneNamesDiffer(before->mPath, msg.mName))
    {
        // Another scene: the local player is no longer ready for it.
        SendReadyPlayer(m_MyPlayerIndex, false, true);
        if (LobbyHooks().CloseUnlockScreen != nullptr)
            LobbyHooks().CloseUnlockScreen();
    }
    const int index = static_cast<int>(msg.mIndex);
    Game->SelectScene(index < Game->GetSceneCount() ? index : 0);
    if (const SceneDef* now = Game->GetCurrentSceneDef())
    {
        m_SceneListValid = !SceneNamesDiffer(now->mPath, msg.mName);
        if (!m_SceneListValid)
            SendMsgToServer(MSceneNamesRefreshMsg());
        if (LobbyHooks().RefillSettings != nullptr)
            LobbyHooks().RefillSettings();
    }
    m_SceneContentMask = msg.mContentMask;
}

void MMultiPlayer::ClientReceiveSubsceneID(const Orn::tString<char>& id, int weatherSet)
{
    if (IsServer() || Game == nullptr)
        return;
    Game->m_SubSceneName = id.GetText();
    if (LobbyHooks().SelectWeather != nullptr)
        LobbyHooks().SelectWeather(id.GetText(), weatherSet);
    if (LobbyHooks().RefillSettings != nullptr)
        LobbyHooks().RefillSettings();
}

bool MMultiPlayer::DispatchSceneChoice(const MMultiMsg& msg)
{
    using M = MMultiMsg;
    switch (msg.GetType())
    {
    case M::MT_SCENENAME:
        if (IsClient())
            ClientReceiveSceneName(static_cast<const MSceneNameMsg&>(msg));
        return true;
    case M::MT_SCENEIDX:
        if (IsClient())
            ClientReceiveSceneIdx(static_cast<const MSceneIdxMsg&>(msg));
        return true;
    case M::MT_REFRESHSCENE:
        if (IsServer() && msg.mSourcePeer != nullptr)
            ServerSendSceneNames(msg.mSourcePeer);
        return true;
    case M::MT_SUBSCENE:
    {
        const auto& weather = static_cast<const MSubSceneMsg&>(msg);
        ClientReceiveSubsceneID(weather.mId, weather.mWeatherSet);
        return true;
    }
    default:
        return false;
    }
}
