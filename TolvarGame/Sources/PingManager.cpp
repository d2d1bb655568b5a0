#include "PingManager.h"

#include "GGame.h"
#include "MChatMsgs.h"
#include "MMultiPlayer.h"
#include "TvExtrapolated.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>
#include <cmath>
#include <string>

float PingManager::cooldownExpires = 0.0f;
void (*PingManager::sPlayCue)(PingManager::eCue) = nullptr;

namespace
{
float PingNow()
{
    return TvExtrapolated::CalcTimeSum;
}

void PlayPingCue(PingManager::eCue cue)
{
    if (PingManager::sPlayCue != nullptr)
        PingManager::sPlayCue(cue);
}

// Hundreds of world units, truncated towards zero; a value no int holds saturates.
long long PingCoordinate(float v)
{
    const double h = std::trunc(static_cast<double>(v) * 0.01);
    if (!(h == h))
        return 0;
    return h > 1e15 ? 1000000000000000LL : (h < -1e15 ? -1000000000000000LL : static_cast<long long>(h));
}
} // namespace

MPlayerPingMsg::MPlayerPingMsg()
    : MGuaranteedMsg(MT_PLAYER_PING)
{
}

void MPlayerPingMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mPlayer & 7u, 3);
    out.WriteUInt(mPingType & 3u, 2);
    out.WriteFloat(mX, false, true, FLT_MAX, 32);
    out.WriteFloat(mY, false, true, FLT_MAX, 32);
}

void MPlayerPingMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mPlayer, 3);
    in.ReadUInt(&mPingType, 2);
    in.ReadFloat(&mX, false, true, FLT_MAX, 32);
    in.ReadFloat(&mY, false, true, FLT_MAX, 32);
}

void PingManager::Init()
{
    cooldownExpires = 0.0f;
}

Orn::tString<char> PingManager::PingText(const char* name, ePingType type, const Orn::cVector2& point)
{
    std::string text = name != nullptr ? name : "";
    text += " has pinged on <" + std::to_string(PingCoordinate(point.x)) + "," + std::to_string(PingCoordinate(point.y)) +
            ">";
    if (type == PING_ATTACK)
        text += " (attack)";
    else if (type == PING_DEFEND)
        text += " (defend)";
    return Orn::tString<char>(text.c_str());
}

void PingManager::SendPing(ePingType type, const Orn::cVector2& point)
{
    const float now = PingNow();
    if (now < cooldownExpires)
    {
        PlayPingCue(CUE_REFUSED);
        return;
    }
    cooldownExpires = now + kLifeSeconds;
    if (Game == nullptr)
        return;
    MMultiPlayer& session = Game->m_MultiPlayer;
    const int me = session.GetMyPlayerIndex();
    MPlayerPingMsg msg;
    msg.mPlayer = static_cast<uint32_t>(me) & 7u;
    msg.mPingType = static_cast<uint32_t>(type) & 3u;
    msg.mX = point.x;
    msg.mY = point.y;
    if (session.IsClient())
        session.SendMsgToServer(msg);
    else
        ReceivePing(msg);
    const MPlayerInfo* local = session.GetPlayer(me);
    const int party = local != nullptr ? local->m_Party : 0;
    session.SendChat(Orn::tString<char>(), party == 0 ? CMF_PARTY0 : CMF_PARTY1, CET_PING,
                     PingText(local != nullptr ? local->m_Name.GetText() : "", type, point), Orn::tString<char>(),
                     MChatMsg::kServerSender);
}

void PingManager::ReceivePing(const MMultiMsg& msg)
{
    if (msg.GetType() != MMultiMsg::MT_PLAYER_PING || Game == nullptr)
        return;
    const auto& ping = static_cast<const MPlayerPingMsg&>(msg);
    MMultiPlayer& session = Game->m_MultiPlayer;
    if (session.IsServer())
        session.SendMsgToAllClients(ping);
    const MPlayerInfo* local = session.GetPlayer(session.GetMyPlayerIndex());
    const MPlayerInfo* pinger = session.GetPlayer(static_cast<int>(ping.mPlayer));
    if (local == nullptr || pinger == nullptr || pinger->m_Party != local->m_Party)
        return;
    m_Pings.push_back({static_cast<int32_t>(ping.mPlayer), static_cast<int32_t>(ping.mPingType), ping.mX, ping.mY,
                       PingNow() + kLifeSeconds});
    PlayPingCue(CUE_PING);
}

void PingManager::SendPingFake4Tutorial(ePingType type, const Orn::cVector2& point)
{
    const int me = Game != nullptr ? Game->m_MultiPlayer.GetMyPlayerIndex() : 0;
    m_Pings.push_back({me, type, point.x, point.y, PingNow() + kLifeSeconds});
    PlayPingCue(CUE_PING);
}

void PingManager::ClearExpiredPings()
{
    const float now = PingNow();
    m_Pings.remove_if([now](const Entry& e) { return !(e.expiry > now); });
}

void RegisterPingMsgs()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_PLAYER_PING, &MMultiMsg::MakeMsg<MPlayerPingMsg>);
}
