#include "Achievements.h"

#include "LuaAPI/cLua.h"

#include <cstring>
#include <strings.h>

Achievements* gAchievements = nullptr;

const char* const Achievements::rankNames[kRankCount] = {
    "FE.playerrank_01", "FE.playerrank_02", "FE.playerrank_03", "FE.playerrank_04", "FE.playerrank_05",
    "FE.playerrank_06", "FE.playerrank_07", "FE.playerrank_08", "FE.playerrank_09", "FE.playerrank_10",
    "FE.playerrank_11", "FE.playerrank_12", "FE.playerrank_13", "FE.playerrank_14", "FE.playerrank_15",
    "FE.playerrank_16", "FE.playerrank_17", "FE.playerrank_18", "FE.playerrank_19", "FE.playerrank_20",
};

namespace
{

constexpr const char* kAchievementsFile = "Scripts\\datatables\\Achievements.lua";

// A text field: strings as they are, numbers as their decimal text; anything else leaves it.
void ReadAwardText(const Orn::cLua::cVariable& entry, const char* key, Achievements::Text& out)
{
    const Orn::cLua::cVariable v = entry[key];
    if (v.IsNil())
        return;
    const char* text = v.GetString();
    out = text != nullptr ? text : "";
}

} // namespace

bool Achievements::KeyLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

Achievements::Achievements()
{
    Read(kAchievementsFile, nullptr);
}

Achievements* Achievements::FromText(const char* text)
{
    auto* table = new Achievements(NoRead{});
    table->Read(nullptr, text != nullptr ? text : "");
    return table;
}

Achievements::~Achievements() = default;

void Achievements::Read(const char* file, const char* text)
{
    m_Names.clear();
    m_Records.clear();
    Orn::cLua lua;
    if (!lua.InitState(static_cast<Orn::cLua::eLuaLib>(Orn::cLua::LUALIB_BASE | Orn::cLua::LUALIB_MATH), false))
        return;
    const bool ran = file != nullptr ? lua.DoFile(file, false) : lua.DoString(text);
    if (!ran)
        return;
    const Orn::cLua::cVariable table = lua.GetGlobalTable()["Achievements"];
    if (!table.IsTable())
        return;
    Orn::cLua::cVariable key;
    Orn::cLua::cVariable value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        // Array elements (number keys) are not achievements.
        if (std::strcmp(key.GetTypeString(), "string") != 0)
            continue;
        const std::string name = key.GetString();
        AwardTypeStruct& record = m_Records[name];
        m_Names.push_back(name);
        if (!value.IsTable())
            continue;
        ReadAwardText(value, "Description", record.Description);
        ReadAwardText(value, "GUITexture", record.GUITexture);
        ReadAwardText(value, "Name", record.Name);
        ReadAwardText(value, "Sound", record.Sound);
        record.ID = value["ID"].GetInt();
        record.Multi = value["Multi"].GetBool();
        record.Score = value["Score"].GetInt(0);
        record.XLastAchievementID = value["XLastAchievementID"].GetInt(-1);
        const Orn::cLua::cVariable params = value["Params"];
        if (!params.IsNil() && !params.IsTable())
            record.Params.push_back(0);
        else if (params.IsTable())
            for (int i = 1; i <= kMaxParams; ++i)
            {
                const Orn::cLua::cVariable p = params[i];
                // A hole is skipped, except at the first place, which always counts.
                if (p.IsNil() && i > 1)
                    continue;
                record.Params.push_back(p.GetInt(0));
            }
        const Orn::cLua::cVariable unlock = value["Unlock"];
        if (!unlock.IsTable())
            continue;
        const char* type = unlock["Type"].GetString();
        record.Unlock.Type = type != nullptr ? type : "";
        const Orn::cLua::cVariable index = unlock["Index"];
        for (int i = 1; index.IsTable(); ++i)
        {
            const Orn::cLua::cVariable v = index[i];
            if (v.IsNil() || !v.Valid())
                break;
            record.Unlock.Index.push_back(v.GetInt());
        }
    }
}

const Achievements::AwardTypeStruct* Achievements::Find(const Text& key) const
{
    const auto it = m_Records.find(key.IsEmpty() ? std::string() : std::string(key.c_str()));
    return it != m_Records.end() ? &it->second : nullptr;
}

int Achievements::GetValidXLastAchievementID(const Text& key) const
{
    const AwardTypeStruct* record = Find(key);
    return record != nullptr ? record->XLastAchievementID : 0;
}

Achievements::Text Achievements::GetAchievementName(const Text& key) const
{
    const AwardTypeStruct* record = Find(key);
    return record != nullptr ? record->Name : Text();
}

Achievements::Text Achievements::GetTextureName(const Text& key) const
{
    const AwardTypeStruct* record = Find(key);
    return record != nullptr ? record->GUITexture : Text();
}
