#include "MPlayerInfo.h"

#include "MPlayerInfoChangeMsg.h"

#include "System/OrnDebug.h"

#include <cstdio>

Orn::tString<char> Local_GetNoseArtTextureName(const Orn::cLua::cVariable& globals, int index)
{
    char path[48];
    std::snprintf(path, sizeof path, "NoseArt.%d.Texture", index);
    bool found = false;
    const Orn::cLua::cVariable texture = globals.GetVariablePath(path, found);
    if (!found || !texture.IsString())
        return Orn::tString<char>();
    return Orn::tString<char>("models/Textures/noseart/") + texture.GetString();
}

MPlayerInfo::MPlayerInfo() = default;

MPlayerInfo::~MPlayerInfo() = default;

bool MPlayerInfo::IsCamValid(int32_t currentTick) const
{
    return static_cast<int64_t>(currentTick) - m_CameraTick < kCamValidTicks;
}

void MPlayerInfo::SetCamera(int32_t tick, const Orn::cVector3& position, const Orn::cVector3& direction, float fov,
                            bool mapFlag)
{
    m_CameraTick = tick;
    m_CameraPosition = position;
    m_CameraDirection = direction;
    m_CameraFov = fov;
    m_CameraMapFlag = mapFlag;
}

void MPlayerInfo::SetTalking(bool talking, float now)
{
    if (talking)
        m_TalkTime = now;
}

bool MPlayerInfo::IsTalking(float now)
{
    if (m_TalkTime > now + 10.0f)
        m_TalkTime = 0.0f;
    return m_TalkTime + 1.0f > now;
}

Orn::tString<char> MPlayerInfo::GetPimpTextureName(int party, const Orn::cLua::cVariable& globals) const
{
    if (party < 0 || party >= kPartyCount)
        return Orn::tString<char>();
    return Local_GetNoseArtTextureName(globals, m_PimpTextureIndices[party]);
}

uint32_t MPlayerInfo::SetPimpTextureIndices(const int32_t indices[kPartyCount])
{
    uint32_t changed = 0;
    for (int k = 0; k < kPartyCount; ++k)
    {
        if (indices[k] == m_PimpTextureIndices[k])
            continue;
        m_PimpTextureIndices[k] = indices[k];
        changed |= 1u << k;
    }
    return changed;
}

MPlayerInfo::eReceiveResult MPlayerInfo::ReceiveSetPimpTextureIndices(const MPlayerInfoChangeMsg& msg,
                                                                      MPlayerInfo (&players)[kPlayerCount],
                                                                      int networkMode)
{
    const bool server = networkMode == 1;
    if (!server && networkMode != 2)
        return RR_DROPPED;
    const int32_t index = msg.m_PlayerIndex;
    if (index < 0 || index >= kPlayerCount)
        return RR_DROPPED;
    MPlayerInfo& record = players[index];
    // The server's own choice has no source peer; a client may change only its own record.
    if (server && msg.mSourcePeer != nullptr && msg.mSourcePeer != record.m_Peer)
        return RR_DROPPED;
    Orn::debugPrintf(server ? "PIMP: server receives from player %d" : "PIMP: client receives from player %d", index);
    record.SetPimpTextureIndices(msg.m_Indices);
    Orn::debugPrintf("PIMP: local %d:%d/%d", record.m_PlayerIndex, record.m_PimpTextureIndices[0],
                     record.m_PimpTextureIndices[1]);
    return server ? RR_RELAY : RR_APPLIED;
}
