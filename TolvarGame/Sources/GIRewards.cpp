#include "GIRewards.h"

#include "GGame.h"
#include "MPlayerInfo.h"
#include "PlayerSceneScore.h"
#include "Scoring.h"

#include <algorithm>

namespace
{

// The byte before an objective's text that orders the score's maps: 0x40 plus the entry's
// position in its list, or plus the slot for an objective of a whole party.
constexpr char kOrderBase = 0x40;
const char* const kRewardsGroupNames[GIRewards::kGroupCount] = {"primary", "secondary", "hidden"};

void AppendRewardsRecord(const GIRewards::Group& g, int order, const Orn::cLua::cVariable& entry, int slot)
{
    const Orn::cLua::cVariable text = entry.GetVariable("Text");
    const Orn::cLua::cVariable id = entry.GetVariable("ID");
    g.objectives.push_back(std::string(1, static_cast<char>(kOrderBase + order)) + (text.IsString() ? text.GetString() : ""));
    g.results.push_back(entry.GetVariable("Success").GetBool(false));
    g.parties.push_back(slot);
    g.ids.push_back(id.IsString() ? id.GetString() : "");
}

void ReadRewardsGroup(const GIRewards::Group& g, const Orn::cLua::cVariable& list)
{
    std::vector<int> keys;
    Orn::cLua::cVariable key;
    Orn::cLua::cVariable value;
    for (list.Begin(key, value); !list.End(key); list.Next(key, value))
        if (key.IsFloat())
            keys.push_back(key.GetInt());
    std::sort(keys.begin(), keys.end());
    MMultiPlayer& session = Game->m_MultiPlayer;
    for (size_t p = 0; p < keys.size(); ++p)
    {
        const Orn::cLua::cVariable entry = list.GetVariable(keys[p]);
        if (!entry.IsTable() || !entry.GetVariable("HideFromRewards").IsNil())
            continue;
        const Orn::cLua::cVariable active = entry.GetVariable("Active");
        if (!active.IsBool() || !active.GetBool())
            continue;
        const int position = static_cast<int>(p);
        const Orn::cLua::cVariable playerIndex = entry.GetVariable("PlayerIndex");
        const Orn::cLua::cVariable party = entry.GetVariable("Party");
        if (!playerIndex.IsNil())
        {
            const int slot = playerIndex.GetInt(-1);
            if (slot >= 0 && slot < MPlayerInfo::kPlayerCount)
                AppendRewardsRecord(g, position, entry, slot);
        }
        else if (!party.IsNil())
        {
            const int wanted = party.GetInt(-1);
            for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
            {
                const MPlayerInfo* record = session.GetSlotOccupant(slot);
                if (record != nullptr && record->m_Party == wanted)
                    AppendRewardsRecord(g, slot, entry, slot);
            }
        }
        else
        {
            const int slot = Game->GetMyPlayerSlotIndex();
            if (slot >= 0)
                AppendRewardsRecord(g, position, entry, slot);
        }
    }
}

} // namespace

GIRewards::Group GIRewards::GetGroup(int group)
{
    switch (group)
    {
    case 1:
        return {secondaryObjectives, secondaryResults, secondaryParties, secondaryID};
    case 2:
        return {hiddenObjectives, hiddenResults, hiddenParties, hiddenID};
    default:
        return {primaryObjectives, primaryResults, primaryParties, primaryID};
    }
}

void GIRewards::SetRewardsInfo()
{
    for (int g = 0; g < kGroupCount; ++g)
    {
        const Group group = GetGroup(g);
        group.objectives.clear();
        group.results.clear();
        group.parties.clear();
        group.ids.clear();
    }
}

void GIRewards::CollectAndSendRewardsData()
{
    if (Game == nullptr || Game->m_MultiPlayer.IsClient())
        return;
    SetRewardsInfo();
    if (Game->m_Lua.GetState() != nullptr)
    {
        const Orn::cLua::cVariable mission = Game->m_Lua.GetGlobalTable().GetVariable("Mission");
        const Orn::cLua::cVariable objectives =
            mission.IsTable() ? mission.GetVariable("Objectives") : Orn::cLua::cVariable();
        if (objectives.IsTable())
            for (int g = 0; g < kGroupCount; ++g)
            {
                const Orn::cLua::cVariable list = objectives.GetVariable(kRewardsGroupNames[g]);
                if (list.IsTable())
                    ReadRewardsGroup(GetGroup(g), list);
            }
    }
    if (Game->m_MultiPlayer.IsServer())
        Game->m_MultiPlayer.ServerSendSceneObjectives();
}

void GIRewards::CollectObjectiveInfo()
{
    if (Game == nullptr || Game->m_Scoring == nullptr)
        return;
    PlayerSceneScore* score = Game->m_Scoring->Record(Game->m_Scoring->GetLocalPlayerIndex());
    if (score == nullptr)
        return;
    const bool allied = score->allied_party != 0;
    PlayerSceneScore::ObjectiveMap* const maps[kGroupCount] = {
        allied ? &score->allied_primary_objectives : &score->japanese_primary_objectives,
        allied ? &score->allied_secondary_objectives : &score->japanese_secondary_objectives,
        allied ? &score->allied_hidden_objectives : &score->japanese_hidden_objectives,
    };
    for (int g = 0; g < kGroupCount; ++g)
    {
        const Group group = GetGroup(g);
        // The four lists grow together; a short one (a client's half-received series) bounds all.
        const size_t count = std::min({group.objectives.size(), group.results.size(), group.parties.size(),
                                       group.ids.size()});
        for (size_t i = 0; i < count; ++i)
        {
            if (group.parties[i] != score->usedSlot)
                continue;
            PlayerSceneScore::ObjectiveResult& entry = (*maps[g])[group.objectives[i]];
            entry.id = group.ids[i];
            entry.result = group.results[i] ? 1 : 0;
        }
    }
}
