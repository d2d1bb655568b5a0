#include "PilotTestSupport.h"

#include "MCommand.h"
#include "MPlaneFighter.h"
#include "TvExtrapolated.h"

#include <cmath>

namespace PilotTest
{

const char* const kSteeringKeys =
    "RollSpd = 2, RollAccel = 4, PitchSpd = 1, PitchAccel = 2, YawSpd = 0.5, YawAccel = 1, SlideRatio = 0.3,"
    " TurnRollSpd = 0.4, NegativePitchRatio = 0.5, TurnRoll = 1.0, TurnRollLeader = 0.8";

void OrderUnit::Order(const MCommand* cmd, const CmdTarget& target)
{
    mCmdMode = cmd != nullptr ? 2 : 0;
    mTempCmd.mCmd = cmd;
    mTempCmd.mTarget = target;
}

bool KindEntity::IsA(EntityTypes type) const
{
    if (type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY)
        return true;
    for (EntityTypes k : mKinds)
        if (k == type)
            return true;
    return false;
}

FakeCmd::FakeCmd(MPilotBot* bot, std::vector<std::string>* log, const char* name, const MCommand* order,
                 bool temporary)
    : MPilotBotCmd(bot, CMD_MOVETO), mLog(log), mName(name), mOrder(order), mTemporary(temporary)
{
}

FakeCmd::~FakeCmd()
{
    if (mLog != nullptr)
        mLog->push_back(mName + ":delete");
}

bool FakeCmd::HandleNeedBombing()
{
    if (mLog != nullptr)
        mLog->push_back(mName + ":drop");
    return mTakesDrop;
}

void FakeCmd::Enter()
{
    if (mLog != nullptr)
        mLog->push_back(mName + ":enter");
}

void FakeCmd::Leave()
{
    if (mLog != nullptr)
        mLog->push_back(mName + ":leave");
    MPilotBotCmd::Leave();
}

void FakeCmd::Process(float dt)
{
    ++mProcessed;
    mLastDt = dt;
    if (mFinishAfter > 0 && --mFinishAfter == 0)
        SetCompleted();
}

void KeyRecorder::PushTable(const ScriptKey& key)
{
    mKeys.push_back(std::string(key.AsText().GetText()) + "{");
}

void KeyRecorder::SaveValue(const ScriptKey& key, const ScriptValue&)
{
    mKeys.push_back(key.AsText().GetText());
}

void PilotFixture::SetUp()
{
    PlaneFixture::SetUp();
    mSkills.SetName("PilotBot");
    PilotBotClass = &mSkills;
    TvExtrapolated::DataReadIndex = 0;
    TvExtrapolated::DataWriteIndex = 1;
    TvExtrapolated::CalcTimeSum = 0.0f;
    PlaneGlobalsRecord& g = PlaneGlobals::Instance();
    g.General = PlaneGlobalsRecord::sGeneral();
    g.General.SoftHdgZone = 0.01f;
    g.General.SoftHdgMul = 1.0f;
    g.General.SoftRollMul = 1.0f;
    g.General.WaggleLimit = 1.0f;
    g.General.TurnRollLimitSmall = 1.2f;
    g.General.TurnRollLimitLarge = 0.6f;
    g.General.YawCtrlSetTimeMul = 1.0f;
    g.General.PitchCtrlSetTimeMul = 1.0f;
    g.General.ClimbDist = 200.0f;
    g.General.DropDist = 200.0f;
    g.Dynamics.Ceiling = 5000.0f;
}

void PilotFixture::TearDown()
{
    MPilotBot::s_CmdFactories = MPilotBot::CmdFactories();
    MPilotBot::s_Link = MPilotBot::Link();
    MPilotBotDecision::s_ForcedControls = nullptr;
    // The planes delete their processes, the bots among them.
    for (MPlane* p : planes)
        p->m_Squadron = nullptr;
    PlaneFixture::TearDown();
    delete squadron;
    delete unit;
    squadron = nullptr;
    unit = nullptr;
    PilotBotClass = nullptr;
    PlaneGlobals::ResetInstance();
}

void PilotFixture::Place(MPlane* p, const Orn::cVector3& pos, float heading, float pitch, float roll)
{
    // Nose from heading and pitch, then the wings banked about it.
    const Orn::cVector3 fwd{std::sin(heading) * std::cos(pitch), std::sin(pitch), std::cos(heading) * std::cos(pitch)};
    Orn::cVector3 right = Orn::cVector3{0.0f, 1.0f, 0.0f}.Cross(fwd);
    right = right * (1.0f / right.Length());
    const Orn::cVector3 up0 = fwd.Cross(right);
    // Turned so that the plane's own bank reads `roll`.
    const Orn::cVector3 rightR = right * std::cos(roll) + up0 * std::sin(roll);
    const Orn::cVector3 upR = fwd.Cross(rightR);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, rightR);
    m.SetRow(1, upR);
    m.SetRow(2, fwd);
    m.SetRow(3, pos);
    p->SetLocal(m);
    p->CalcPosParams(0.0f);
    // The plane measures its bank against the levelled nose; the laws read these values.
    p->m_Pitch = pitch;
    p->m_Bank = roll;
}

MPlane* PilotFixture::FlyingPlane(float height, float speed, const std::string& keys)
{
    MPlane* p = NewPlane<MPlaneFighterClass>(std::string(kSteeringKeys) + (keys.empty() ? "" : ", ") + keys);
    p->Init();
    p->StartInState(MPlane::PLANE_FLYING);
    p->m_LaunchTimer = -1.0f;
    Place(p, {0.0f, height, 0.0f}, 0.0f, 0.0f, 0.0f);
    p->m_Dynamics.SetVelocity(Orn::cVector3{0.0f, 0.0f, speed});
    p->m_Dynamics.mSpeed = speed;
    if (squadron == nullptr)
    {
        squadron = new MPlaneSquadron(900);
        unit = new OrderUnit;
        squadron->gameUnit = unit;
    }
    p->m_Squadron = squadron;
    p->m_SquadronIndex = squadron->planeCount;
    squadron->planes[squadron->planeCount++] = p;
    auto* b = new MPilotBot;
    b->Init(p->GetExtrapolated());
    p->m_PilotBot = b;
    if (plane == nullptr)
    {
        plane = p;
        bot = b;
    }
    return p;
}

} // namespace PilotTest
