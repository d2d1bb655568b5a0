// The server's mission scripts mirror the countdown and the older movie camera to every
// client; a client repeats each on its own panels, with no callbacks.
#include "MMultiPlayer.h"

#include "MManageDialogsMsg.h"
#include "MWorldScriptMsgs.h"
#include "MovCamInterpolator.h"
#include "SGameEntity.h"
#include "TvLuaLibWorld.h"
#include "TvLuaWorldAccess.h"

#include <cmath>

namespace
{

// The entity a message names; null for none, a free id or a killed entity.
SGameEntity* MirroredEntity(uint16_t id)
{
    SGameEntity* e = id != 0 ? SGameEntity::FromId(id) : nullptr;
    return e != nullptr && !e->mKilled ? e : nullptr;
}

sMovCamTransition MirroredTransition(bool jump, float time)
{
    sMovCamTransition t;
    t.jump = jump;
    t.time = std::isfinite(time) ? time : 0.0f;
    return t;
}

} // namespace

void MMultiPlayer::ServerSendCountdown(const char* title, float value, float duration)
{
    MCountdownMsg msg;
    msg.mTitle = title != nullptr ? title : "";
    msg.mValue = value;
    msg.mDuration = duration;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendCancelCountdown()
{
    MCountdownMsg msg;
    msg.mCancel = true;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendMovCamHandModeTargeted(uint16_t entityId, bool follow, bool second)
{
    MMovCamHandModeTargetedMsg msg;
    msg.mEntityId = entityId;
    msg.mFollow = follow;
    msg.mSecond = second;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendMovCamRefPosModePolar(uint16_t entityId, float radius, float horizontal,
                                                   float elevation, bool jump, float time)
{
    MMovCamRefPosModePolarMsg msg;
    msg.mEntityId = entityId;
    msg.mRadius = radius;
    msg.mHorizontal = horizontal;
    msg.mElevation = elevation;
    msg.mJump = jump;
    msg.mTime = time;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendMovCamRefPosModeRadius(uint16_t entityId, float radius, bool jump, float time)
{
    MMovCamRefPosModeRadiusMsg msg;
    msg.mEntityId = entityId;
    msg.mRadius = radius;
    msg.mJump = jump;
    msg.mTime = time;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendMovCamPathWalkPathPointPropertyP(const Orn::cVector3& position, float reserved,
                                                              bool jump, float time)
{
    MMovCamPathWalkPathPointPropertyPMsg msg;
    msg.mPosition = position;
    msg.mReserved = reserved;
    msg.mJump = jump;
    msg.mTime = time;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendMovCamAddInterpolator(int type, float from, float to, float delay, float duration)
{
    MMovCamAddInterpolatorMsg msg;
    msg.mTargetType = static_cast<uint32_t>(type) & 0xffu;
    msg.mFrom = from;
    msg.mTo = to;
    msg.mDelay = delay;
    msg.mDuration = duration;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendMovCamSetDeviationFactor(float factor)
{
    MMovCamSetDeviationFactorMsg msg;
    msg.mFactor = factor;
    SendMsgToAllClients(msg);
}

bool MMultiPlayer::DispatchWorldScript(const MMultiMsg& msg)
{
    TvLuaWorldAccess& world = GetTvLuaWorldAccess();
    switch (msg.GetType())
    {
    case MMultiMsg::MT_COUNTDOWN:
    {
        const auto& countdown = static_cast<const MCountdownMsg&>(msg);
        if (!IsClient())
            return true;
        if (countdown.mCancel)
            world.HideCountdownFrame();
        else
            world.SetCountdown(countdown.mTitle.c_str(), countdown.mValue, countdown.mDuration, "", nullptr);
        return true;
    }
    case MMultiMsg::MT_MOVCAM_HANDMODETARGETED:
    {
        const auto& m = static_cast<const MMovCamHandModeTargetedMsg&>(msg);
        if (IsClient())
            world.MovCamHandTargeted(MirroredEntity(m.mEntityId), m.mFollow, m.mSecond);
        return true;
    }
    case MMultiMsg::MT_MOVCAM_REFPOSMODEPOLAR:
    {
        const auto& m = static_cast<const MMovCamRefPosModePolarMsg&>(msg);
        if (!IsClient())
            return true;
        const Orn::cVector3 offset = MovCamPolarOffset(m.mRadius, m.mHorizontal, m.mElevation);
        sMovCamTransition t = MirroredTransition(m.mJump, m.mTime);
        world.MovCamRefPos(MirroredEntity(m.mEntityId), offset, t);
        return true;
    }
    case MMultiMsg::MT_MOVCAM_REFPOSMODERADIUS:
    {
        const auto& m = static_cast<const MMovCamRefPosModeRadiusMsg&>(msg);
        if (!IsClient())
            return true;
        sMovCamTransition t = MirroredTransition(m.mJump, m.mTime);
        world.MovCamRefPosRadius(MirroredEntity(m.mEntityId), m.mRadius, t);
        return true;
    }
    case MMultiMsg::MT_MOVCAM_PATHWALKPATHPOINTPROPERTYP:
    {
        const auto& m = static_cast<const MMovCamPathWalkPathPointPropertyPMsg&>(msg);
        if (!IsClient())
            return true;
        sMovCamTransition t = MirroredTransition(m.mJump, m.mTime);
        world.MovCamWalkTo(m.mPosition, m.mReserved, t);
        return true;
    }
    case MMultiMsg::MT_MOVCAM_ADDINTERPOLATOR:
    {
        const auto& m = static_cast<const MMovCamAddInterpolatorMsg&>(msg);
        if (IsClient())
            world.MovCamAddInterpolator(
                new MovCamInterpolator(static_cast<int>(m.mTargetType), m.mFrom, m.mTo, m.mDelay, m.mDuration));
        return true;
    }
    case MMultiMsg::MT_MOVCAM_SETDEVIATIONFACTOR:
        if (IsClient())
            world.MovCamTune(TvLuaWorldAccess::TUNE_DEVIATION,
                             static_cast<const MMovCamSetDeviationFactorMsg&>(msg).mFactor, 0.0f);
        return true;
    case MMultiMsg::MT_MANAGE_DIALOGS:
    {
        const auto& m = static_cast<const MManageDialogsMsg&>(msg);
        std::string name;
        std::vector<std::string> messages;
        // Only the one form, and only for the dialogue the message names.
        if (IsClient() && MManageDialogsMsg::ParseDefinition(m.mDefinition, name, messages) && name == m.mName)
            world.StartClientDialog(name, messages);
        return true;
    }
    default:
        return false;
    }
}
