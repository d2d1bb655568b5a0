#include "MRaces.h"

#include "TvDataRead.h"

#include <string>

std::vector<MRace*> races;

void MRace::ProcessParams(Orn::cLua::cVariable& table)
{
    const std::string path = "Races[" + std::to_string(m_Race) + "]";
    if (!table.IsTable())
    {
        Orn::cLua::Log("%s: not a table; an unnamed black race", path.c_str());
        return;
    }
    m_Name = TvDataRead::String(table, "Name", "", path.c_str());
    const Orn::cLua::cVariable color = table.GetVariable("Color");
    if (color.IsTable())
        for (int i = 0; i < 3; ++i)
            m_Color[i] = color.GetVariable(i + 1).GetFloat();
    else if (!color.IsNil())
        TvDataRead::ReportKind(color, "Color", "table", path.c_str());
    m_Color[3] = 1.0f;
}

bool MRace::Check()
{
    return true;
}

bool MRace::LoadLib()
{
    Orn::cLua lua;
    if (!lua.InitDataState() || !lua.DoFile(kFileName, false))
    {
        Orn::cLua::Log("%s: not loaded; races unchanged", kFileName);
        return false;
    }
    const Orn::cLua::cVariable table = lua.GetGlobalTable().GetVariable("Races");
    if (!table.IsTable())
    {
        Orn::cLua::Log("%s: no table \"Races\"; races unchanged", kFileName);
        return false;
    }
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        // A key that is not a number reads as race 0.
        const float number = key.GetFloat();
        if (!(number >= 0.0f && number < static_cast<float>(kMaxRace + 1)))
        {
            Orn::cLua::Log("Races: key %g outside 0..%d; entry skipped", number, kMaxRace);
            continue;
        }
        const int n = static_cast<int>(number);
        if (static_cast<int>(races.size()) <= n)
            races.resize(n + 1, nullptr);
        auto* race = new MRace;
        race->m_Race = n;
        delete races[n];
        races[n] = race;
        race->ProcessParams(value);
    }
    return true;
}

void MRace::UnloadLib()
{
    for (MRace*& race : races)
    {
        delete race;
        race = nullptr;
    }
}
