#pragma once
// A small air battle for the pilot attack commands: planes of a fighter type placed by heading
// and position, grouped in squadrons with their pilot bots, one pilot skill block for every
// level, and a nested save store that keeps the order in which keys were written.

#include "PlanesTestSupport.h"

#include "MBotClasses.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <string>
#include <utility>
#include <vector>

class MPilotBot;
class MPlaneSquadron;
class MBotClass;

namespace PlanesTest
{

class PilotAttackScene : public PlaneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A flying plane at the position, heading (radians, 0 along +z) and speed, with a bot.
    MPlane* Fly(const Orn::cVector3& pos, float heading, float speed, const std::string& keys = "");
    // The same with a plane type of the kind K.
    template <class K>
    MPlane* FlyAs(const Orn::cVector3& pos, float heading, float speed)
    {
        return Launch(NewPlane<K>(""), pos, heading, speed);
    }
    // A squadron of the planes in wing order.
    MPlaneSquadron* Squad(const std::vector<MPlane*>& members);
    void Place(MPlane* plane, const Orn::cVector3& pos, float heading);

    MPilotSkill skill;
    std::vector<MPlaneSquadron*> squads;
    std::vector<MPilotBot*> bots;

private:
    MPlane* Launch(MPlane* plane, const Orn::cVector3& pos, float heading, float speed);
    MBotClass* m_SavedClass = nullptr;
};

// Save and load over one store: nested tables by dotted path; the write order is kept.
class OrderedSaveStore : public SaveInterface, public LoadInterface
{
public:
    void PushTable(const ScriptKey& key) override;
    void ExitTable() override;
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override;
    bool EnterTable(const ScriptKey& key) override;
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) override;
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) override;
    bool KeyExists(const ScriptKey& key) override;
    int GetKeySet(ScriptKeySet& keys) override;

    // The top-level keys in the order written (each once).
    std::vector<std::string> TopKeys() const;
    // Replaces a stored value (for bad-input cases).
    void Set(const std::string& path, const ScriptValue& value);

    std::vector<std::pair<std::string, ScriptValue>> written;

private:
    std::string Path(const ScriptKey& key) const;
    const ScriptValue* Find(const std::string& path) const;
    std::vector<std::string> m_Stack;
};

} // namespace PlanesTest
