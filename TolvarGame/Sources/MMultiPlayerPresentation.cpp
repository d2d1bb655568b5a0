// The server's presentation effects: its scripts apply them locally and, in a network game,
// the session mirrors each to every client, which hands it to its own panel or music.
#include "MMultiPlayer.h"

#include "MPresentationMsgs.h"
#include "TvExtrapolated.h"

sPresentationHooks& MMultiPlayer::PresentationHooks()
{
    static sPresentationHooks hooks;
    return hooks;
}

void MMultiPlayer::ServerSendMusicControlSetLevel(unsigned int level)
{
    MMusicControlSetLevelMsg msg;
    msg.mLevel = level;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendBlackout(float darkness, float seconds)
{
    MBlackoutMsg msg;
    msg.mDarkness = darkness;
    msg.mTime = seconds;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendBlackBar(bool start)
{
    MBlackBarMsg msg;
    msg.mStart = start;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendMovCamNewAddPoint(const void* position)
{
    MMovCamNewAddPointMsg msg(position);
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ClientReceiveMovCamNewAddPoint(const MMultiMsg& msg)
{
    if (IsServer())
        return;
    auto& point = const_cast<MMovCamNewAddPointMsg&>(static_cast<const MMovCamNewAddPointMsg&>(msg));
    const sPresentationHooks& hooks = PresentationHooks();
    if (point.GetPosition() == nullptr || hooks.TakeCameraPosition == nullptr)
        return;
    const float offset = MovCamPointTimeOffset(point.mTimeTick, TvExtrapolated::CalcTimeTick);
    if (hooks.TakeCameraPosition(point.GetPosition(), offset))
        point.Release();
}

bool MMultiPlayer::DispatchPresentation(const MMultiMsg& msg)
{
    const sPresentationHooks& hooks = PresentationHooks();
    switch (msg.GetType())
    {
    case MMultiMsg::MT_MUSICCONTROL_SETLEVEL:
        if (hooks.SetMusicLevel != nullptr)
            hooks.SetMusicLevel(static_cast<int>(static_cast<const MMusicControlSetLevelMsg&>(msg).mLevel));
        return true;
    case MMultiMsg::MT_BLACKOUT:
    {
        const auto& blackout = static_cast<const MBlackoutMsg&>(msg);
        if (hooks.Blackout != nullptr)
            hooks.Blackout(blackout.mDarkness, blackout.mTime);
        return true;
    }
    case MMultiMsg::MT_MOVCAMNEW_ADDPOSITION:
        ClientReceiveMovCamNewAddPoint(msg);
        return true;
    case MMultiMsg::MT_MOVCAM_BLACKBAR:
        if (hooks.BlackBars != nullptr)
            hooks.BlackBars(static_cast<const MBlackBarMsg&>(msg).mStart);
        return true;
    default:
        return false;
    }
}
