#include "PilotAttackScene.h"

#include "MPilotBot.h"
#include "MPlaneFighter.h"
#include "MPlaneSquadron.h"
#include "PilotAttackLink.h"
#include "PlaneGlobals.h"

#include "System/OrnRandom.h"

#include <cmath>

namespace PlanesTest
{

void PilotAttackScene::SetUp()
{
    PlaneFixture::SetUp();
    Orn::ThreadRandom::SetSeed(1, 77);
    skill.AimShootDistance = 500.0f;
    skill.AimDistortAngle[0] = 0.01f;
    skill.DogfightFollowDist = 300.0f;
    skill.DogfightBoringTime = 4.0f;
    skill.DogfightAvoidTime = 3.0f;
    skill.DogfightTurnAfterChance = 0.5f;
    skill.DogfightManeuverChangeTime = 5.0f;
    skill.StrikeTooClose = 200.0f;
    skill.StrikeGoAwayDistance = 1500.0f;
    skill.StrikeAttackAngle = 0.3f;
    skill.StrikeTargetPrec = 0.5f;
    skill.StrikeFireAngle = 0.1f;
    skill.StrikeHomingAngle = 0.2f;
    skill.StrikeRepeatTime = 0.5f;
    skill.StrikeFireDist[0] = 1000.0f;
    skill.StrikeFireDist[1] = 800.0f;
    skill.StrikeFireDist[2] = 600.0f;
    skill.KamikazeTargetPrecision = 0.5f;
    skill.KamikazeManeuverPrecisionTimer = 1.0f;
    skill.KamikazeManeuverPrecisionMul[0] = 0.9f;
    skill.KamikazeManeuverPrecisionMul[1] = 1.1f;
    skill.StrafeTooCloseDistance = 150.0f;
    skill.StrafeGoAwayDistance = 1200.0f;
    skill.StrafeAttackAngle = 0.25f;
    skill.StrafeTargetPointSelectPrec = 0.5f;
    auto* cls = new MPilotBotClass;
    for (MPilotSkill& level : cls->mLevels)
        level = skill;
    m_SavedClass = PilotBotClass;
    PilotBotClass = cls;

    PlaneGlobals::ResetInstance();
    PlaneGlobals& g = PlaneGlobals::Instance();
    g.Dynamics.Ceiling = 3000.0f;
    g.Dogfight = {1000.0f, 1200.0f, 1.8f, 1.2f, 100.0f};
    g.Strike = {900.0f, 1200.0f, 100.0f};
    g.Strafe = {700.0f, 1000.0f, 100.0f};
    g.AutoStrafeAngle = {0.05f, 0.08f, 0.15f, 0.1f};
    g.General.ClimbDist = 600.0f;
    g.General.DropDist = 600.0f;
}

void PilotAttackScene::TearDown()
{
    for (MPilotBot* bot : bots)
        delete bot;
    for (MPlane* p : planes)
        p->m_PilotBot = nullptr;
    for (MPlaneSquadron* s : squads)
        delete s;
    delete PilotBotClass;
    PilotBotClass = m_SavedClass;
    PilotAttackLink::Reset();
    PlaneGlobals::ResetInstance();
    PlaneFixture::TearDown();
}

void PilotAttackScene::Place(MPlane* plane, const Orn::cVector3& pos, float heading)
{
    const Orn::cVector3 forward(std::sin(heading), 0.0f, std::cos(heading));
    const Orn::cVector3 up(0.0f, 1.0f, 0.0f);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, up.Cross(forward));
    m.SetRow(1, up);
    m.SetRow(2, forward);
    m.SetRow(3, pos);
    plane->SetLocal(m);
}

MPlane* PilotAttackScene::Fly(const Orn::cVector3& pos, float heading, float speed, const std::string& keys)
{
    return Launch(NewPlane<MPlaneFighterClass>(keys), pos, heading, speed);
}

MPlane* PilotAttackScene::Launch(MPlane* plane, const Orn::cVector3& pos, float heading, float speed)
{
    plane->mActive = true;
    Place(plane, pos, heading);
    plane->SetVelocity(Orn::cVector3(std::sin(heading), 0.0f, std::cos(heading)) * speed);
    plane->m_TerrainAltitude = pos.y;
    auto* bot = new MPilotBot;
    bot->mEntity = plane;
    plane->m_PilotBot = bot;
    bots.push_back(bot);
    return plane;
}

MPlaneSquadron* PilotAttackScene::Squad(const std::vector<MPlane*>& members)
{
    auto* squad = new MPlaneSquadron(static_cast<unsigned short>(0));
    squad->mActive = true;
    squad->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    for (size_t i = 0; i < members.size(); ++i)
        squad->AddPlane(members[i], static_cast<int>(i));
    squads.push_back(squad);
    return squad;
}

// --- Ordered store ----------------------------------------------------------------------------

std::string OrderedSaveStore::Path(const ScriptKey& key) const
{
    std::string path;
    for (const std::string& s : m_Stack)
        path += s + ".";
    return path + key.AsText().GetText();
}

const ScriptValue* OrderedSaveStore::Find(const std::string& path) const
{
    for (auto it = written.rbegin(); it != written.rend(); ++it)
        if (it->first == path)
            return &it->second;
    return nullptr;
}

void OrderedSaveStore::PushTable(const ScriptKey& key)
{
    m_Stack.push_back(key.AsText().GetText());
}

void OrderedSaveStore::ExitTable()
{
    if (!m_Stack.empty())
        m_Stack.pop_back();
}

void OrderedSaveStore::SaveValue(const ScriptKey& key, const ScriptValue& value)
{
    written.emplace_back(Path(key), value);
}

bool OrderedSaveStore::EnterTable(const ScriptKey& key)
{
    m_Stack.push_back(key.AsText().GetText());
    return true;
}

bool OrderedSaveStore::LoadValue(const ScriptKey& key, const ScriptLeftValue& target)
{
    const ScriptValue* v = Find(Path(key));
    if (v == nullptr)
        return false;
    target.Store(*v);
    return true;
}

bool OrderedSaveStore::LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def)
{
    if (!LoadValue(key, target))
        target.Store(def);
    return true;
}

bool OrderedSaveStore::KeyExists(const ScriptKey& key)
{
    return Find(Path(key)) != nullptr;
}

int OrderedSaveStore::GetKeySet(ScriptKeySet&)
{
    return 0;
}

std::vector<std::string> OrderedSaveStore::TopKeys() const
{
    std::vector<std::string> keys;
    for (const auto& w : written)
    {
        std::string top = w.first.substr(0, w.first.find('.'));
        bool seen = false;
        for (const std::string& k : keys)
            seen = seen || k == top;
        if (!seen)
            keys.push_back(top);
    }
    return keys;
}

void OrderedSaveStore::Set(const std::string& path, const ScriptValue& value)
{
    written.emplace_back(path, value);
}

} // namespace PlanesTest
