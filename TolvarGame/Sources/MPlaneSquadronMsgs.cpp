// The squadron's messages (187, 188, 190) and its save record.
#include "MPlaneSquadron.h"

#include "MGameUnit.h"
#include "MMultiPlayer.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "TerrainGridLayer.h"

#include "LuaAPI/cLua.h"
#include "System/InputBuffer.h"
#include "System/LoadInterface.h"
#include "System/OutputBuffer.h"
#include "System/SaveInterface.h"

#include <string>

namespace
{

void SquadronLog(const std::string& line)
{
    Orn::cLua::Log("squadron %s", line.c_str());
}

} // namespace

// ---- 187 ----------------------------------------------------------------------------------

MPlaneSquadron::MCreateMsg::MCreateMsg()
    : MNetEntCreateMsg(MT_PLANESQUADRON_CREATE)
{
}

MPlaneSquadron::MCreateMsg::MCreateMsg(int classId, MPlaneSquadron* squadron, SGameEntity* home, bool insideHome)
    : MNetEntCreateMsg(MT_PLANESQUADRON_CREATE, classId, *squadron, true)
    , mPlaneClassIndex(squadron->planeClass != nullptr ? MVehicleClass::GetClassIndex(squadron->planeClass) : classId)
    , mHomeBaseId(home != nullptr ? home->mId : 0)
    , mInsideHomeBase(insideHome)
    , mSquadUnit(squadron->gameUnit != nullptr ? MGameUnitCreateMsg(squadron->gameUnit) : MGameUnitCreateMsg())
    , mClimbTangent(squadron->climbAngleLayer != nullptr ? squadron->climbAngleLayer->GetSlope() : 0.0f)
    , mBehaviour(squadron->behaviour)
    , mReloadEnabled(squadron->reloadEnabled)
{
}

bool MPlaneSquadron::MCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANESQUADRON_CREATE || MNetEntCreateMsg::IsA(type);
}

void MPlaneSquadron::MCreateMsg::Send(OutputBuffer& out) const
{
    MNetEntCreateMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mPlaneClassIndex) & 0x3ffu, 10);
    out.WriteMUID(SGameEntity::WireId(mHomeBaseId), 12);
    mSquadUnit.Send(out);
    out.WriteFloat(mClimbTangent, false, false, 10.0f, 16);
    out.WriteSInt(mBehaviour, 4);
    out.WriteBool(mReloadEnabled);
}

void MPlaneSquadron::MCreateMsg::Receive(InputBuffer& in)
{
    MNetEntCreateMsg::Receive(in);
    unsigned int classIndex = 0;
    in.ReadUInt(&classIndex, 10);
    mPlaneClassIndex = static_cast<int>(classIndex);
    in.ReadMUID(&mHomeBaseId, 12);
    if (!mSquadUnit.Receive(in))
        in.SetError();
    in.ReadFloat(&mClimbTangent, false, false, 10.0f, 16);
    in.ReadSInt(&mBehaviour, 4);
    in.ReadBool(&mReloadEnabled);
}

MNetEntity* MPlaneSquadron::MCreateMsg::ClientReceiveCreate()
{
    MPlaneClass* type = MPlaneClass::Get(mPlaneClassIndex);
    if (type == nullptr)
    {
        SquadronLog("creation of " + std::to_string(mNetId) + " names class " + std::to_string(mPlaneClassIndex) +
                    ", no plane class; no squadron is made");
        return nullptr;
    }
    auto* squadron = new MPlaneSquadron(mNetId);
    if (mHasName)
        squadron->mName = mName;
    squadron->reloadEnabled = mReloadEnabled;
    squadron->planeClass = type;
    return squadron;
}

// ---- 188 ----------------------------------------------------------------------------------

MPlaneSquadron::MAttackRunCmdMsg::MAttackRunCmdMsg()
    : MNetEntCmdMsg(MT_PLANESQUADRON_ATTACKRUN)
{
}

MPlaneSquadron::MAttackRunCmdMsg::MAttackRunCmdMsg(bool attack)
    : MNetEntCmdMsg(MT_PLANESQUADRON_ATTACKRUN)
    , mAttack(attack)
{
}

bool MPlaneSquadron::MAttackRunCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANESQUADRON_ATTACKRUN || MNetEntCmdMsg::IsA(type);
}

void MPlaneSquadron::MAttackRunCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mAttack);
}

void MPlaneSquadron::MAttackRunCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mAttack);
}

// ---- 190 ----------------------------------------------------------------------------------

MPlaneSquadron::MSetLeaderMsg::MSetLeaderMsg()
    : MNetEntMsg(MT_PLANESQUADRON_SETLEADER)
{
}

MPlaneSquadron::MSetLeaderMsg::MSetLeaderMsg(int index)
    : MNetEntMsg(MT_PLANESQUADRON_SETLEADER)
    , mLeaderIndex(index)
{
}

bool MPlaneSquadron::MSetLeaderMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANESQUADRON_SETLEADER || MNetEntMsg::IsA(type);
}

void MPlaneSquadron::MSetLeaderMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mLeaderIndex) & 7u, 3);
}

void MPlaneSquadron::MSetLeaderMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    unsigned int index = 0;
    in.ReadUInt(&index, 3);
    mLeaderIndex = static_cast<int>(index);
}

void RegisterPlaneSquadronMsgs()
{
    using M = MMultiMsg;
    using P = MMultiPlayer;
    M::RegisterFactory(M::MT_PLANESQUADRON_CREATE, &M::MakeMsg<MPlaneSquadron::MCreateMsg>);
    M::RegisterFactory(M::MT_PLANESQUADRON_ATTACKRUN, &M::MakeMsg<MPlaneSquadron::MAttackRunCmdMsg>);
    M::RegisterFactory(M::MT_PLANESQUADRON_SETLEADER, &M::MakeMsg<MPlaneSquadron::MSetLeaderMsg>);
    P::DeclareOrigin(M::MT_PLANESQUADRON_CREATE, P::ORIGIN_SERVER);
    P::DeclareOrigin(M::MT_PLANESQUADRON_SETLEADER, P::ORIGIN_SERVER);
    // A commander's attack and regroup shortcuts reach the server from his machine.
    P::DeclareOrigin(M::MT_PLANESQUADRON_ATTACKRUN, P::ORIGIN_ROLE0_OWNER);
}

// ---- names --------------------------------------------------------------------------------

std::string MPlaneSquadron::GuiNameText() const
{
    if (guiNameFixed)
        return SEntity::GetGuiName();
    std::string base = mGuiName.GetLength() != 0 ? mGuiName.GetText() : "";
    if (base.empty() && planeClass != nullptr)
        base = planeClass->m_Name != nullptr ? planeClass->m_Name : "";
    return "." + std::to_string(planeCount) + "x|" + base;
}

const char* MPlaneSquadron::GetGuiName() const
{
    mGuiNameText = GuiNameText();
    return mGuiNameText.c_str();
}

void MPlaneSquadron::SetGuiName(const Orn::tString<char>& name, bool fixed)
{
    guiNameFixed = fixed;
    MNetEntity::SetGuiName(name, fixed);
    if (MGameUnit::IsNetworkClient != nullptr && MGameUnit::IsNetworkClient())
        return;
    for (int i = 0; i < planeCount; ++i)
    {
        const std::string own = planes[i]->mName.GetText();
        const size_t bar = own.find('|');
        const std::string suffix = bar == std::string::npos ? own : own.substr(bar);
        planes[i]->SetGuiName(Orn::tString<char>((std::string(name.GetText()) + suffix).c_str()), fixed);
    }
}

// ---- save record --------------------------------------------------------------------------

void MPlaneSquadron::Save(SaveInterface& s)
{
    MNetEntity::Save(s);
    s.PushTable("_planeSquadron");
    s.PushTable("planes");
    for (int i = 0; i < planeCount; ++i)
        s.SaveEntity<SGameEntity>(i, planes[i]);
    s.ExitTable();
    s.SaveValue("attackRun", attackRun);
    s.SaveValue("numFollowers", numFollowers);
    s.SaveValue("initialSize", initialSize);
    s.SaveValue("psFormation", psFormation);
    s.SaveEntity<SGameEntity>("homeBase", homeBase.Get());
    s.SaveValue("collectedDamage", collectedDamage);
    s.SaveValue("pCollectedDamage", pCollectedDamage);
    s.SaveValue("retreatInProgress", retreatInProgress);
    s.SaveValue("avoidGridTanClimbAngle", avoidGridLayer != nullptr ? avoidGridLayer->GetSlope() : 0.0f);
    // The squad game unit's own record: it keeps none beyond what the squadron saves.
    s.PushTable("gameUnit");
    s.ExitTable();
    s.SaveValue("isInsideHomeBase", isInsideHomeBase);
    s.SaveValue("classIndex", planeClass != nullptr ? MVehicleClass::GetClassIndex(planeClass) : -1);
    s.SaveValue("climbAngleTangent", climbAngleLayer != nullptr ? climbAngleLayer->GetSlope() : 0.0f);
    s.PushTable("PilotBotSettings");
    const PilotBotSettings& p = pilotSettings;
    s.SaveValue("maxattackalt", p.maxattackalt);
    s.SaveValue("maxtravelalt", p.maxtravelalt);
    s.SaveValue("maxreleasealt", p.maxreleasealt);
    s.SaveValue("travelspeed", p.travelspeed);
    s.SaveValue("newtravelalt", p.newtravelalt);
    s.SaveValue("newattackalt", p.newattackalt);
    s.SaveValue("newreleasealt", p.newreleasealt);
    s.SaveValue("newtravelspd", p.newtravelspd);
    s.SaveValue("enablealtrnd", p.enablealtrnd);
    s.ExitTable();
    s.SaveValue("EQper", EQper);
    s.SaveValue("EnableLAutDrop", leaderAutoDrop);
    // Set by scripts and kept over a load; written only when they differ from the defaults.
    s.SaveValue("reloadEnabled", reloadEnabled, true);
    s.SaveValue("aiRetreatEnabled", aiRetreatEnabled, false);
    s.SaveValue("playerTakeoffEnabled", playerTakeoffEnabled, false);
    s.SaveValue("forceGunnerMode", forceGunnerMode, false);
    s.ExitTable();
}

void MPlaneSquadron::LoadSquadronRecord(LoadInterface& l)
{
    l.EnterTable("_planeSquadron");
    l.EnterTable("planes");
    int k = 0;
    for (; l.KeyExists(k) && planeCount < kMaxPlanes; ++k)
    {
        SGameEntity* entity = nullptr;
        l.LoadEntity(k, entity);
        if (entity != nullptr && entity->IsA(ET_PLANE))
        {
            auto* plane = static_cast<MPlane*>(entity);
            plane->m_Squadron = this;
            plane->m_SquadronIndex = planeCount;
            planes[planeCount++] = plane;
        }
    }
    int extra = 0;
    for (; l.KeyExists(k); ++k)
        ++extra;
    if (extra > 0)
        SquadronLog(std::string("\"") + GetName() + "\": the save lists " + std::to_string(extra) +
                    " planes beyond " + std::to_string(kMaxPlanes) + "; they are left out");
    l.ExitTable();
    l.LoadValue("attackRun", attackRun);
    l.LoadValue("numFollowers", numFollowers);
    l.LoadValue("initialSize", initialSize);
    psFormation = 1;
    l.LoadValue("psFormation", psFormation);
    SGameEntity* home = nullptr;
    l.LoadEntity("homeBase", home);
    homeBase = home;
    l.LoadValue("collectedDamage", collectedDamage);
    l.LoadValue("pCollectedDamage", pCollectedDamage);
    l.LoadValue("retreatInProgress", retreatInProgress);
    l.LoadValue("isInsideHomeBase", isInsideHomeBase);
    int classIndex = -1;
    l.LoadValue("classIndex", classIndex);
    planeClass = classIndex >= 0 ? MPlaneClass::Get(classIndex) : nullptr;
    float climb = 0.0f;
    if (l.LoadValue("climbAngleTangent", climb))
        SetAvoidanceClimbAngle(climb, false);
    if (l.LoadValue("avoidGridTanClimbAngle", climb))
        SetAvoidanceClimbAngle(climb, false);
    if (l.KeyExists("gameUnit"))
    {
        l.EnterTable("gameUnit");
        l.ExitTable();
    }
    l.EnterTable("PilotBotSettings");
    PilotBotSettings& p = pilotSettings;
    l.LoadValue("maxattackalt", p.maxattackalt);
    l.LoadValue("maxtravelalt", p.maxtravelalt);
    l.LoadValue("maxreleasealt", p.maxreleasealt);
    l.LoadValue("travelspeed", p.travelspeed);
    l.LoadValue("newtravelalt", p.newtravelalt);
    l.LoadValue("newattackalt", p.newattackalt);
    l.LoadValue("newreleasealt", p.newreleasealt);
    l.LoadValue("newtravelspd", p.newtravelspd);
    l.LoadValue("enablealtrnd", p.enablealtrnd);
    l.ExitTable();
    l.LoadValue("EQper", EQper);
    l.LoadValue("EnableLAutDrop", leaderAutoDrop);
    l.LoadValue("reloadEnabled", reloadEnabled, true);
    l.LoadValue("aiRetreatEnabled", aiRetreatEnabled, false);
    l.LoadValue("playerTakeoffEnabled", playerTakeoffEnabled, false);
    l.LoadValue("forceGunnerMode", forceGunnerMode, false);
    l.ExitTable();
}
