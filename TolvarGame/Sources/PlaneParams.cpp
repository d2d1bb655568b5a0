#include "PlaneParams.h"

#include "EntityTypes.h"
#include "SEntity.h"

#include "LuaAPI/cLua.h"

#include <cstring>
#include <string>

PlaneParams::PlaneParams()
{
    initLists();
}

void PlaneParams::initLists()
{
    Orn::cLua lua;
    bool read = lua.InitDataState();
    if (read)
    {
        lua.DoFile(kInitFileName, false);
        read = lua.DoFile(kFileName, false);
    }
    if (!read)
    {
        Orn::cLua::Log("%s: not read; squadrons choose no targets by themselves", kFileName);
        return;
    }
    const Orn::cLua::cVariable lists = lua.GetGlobalTable().GetVariable("AttackLists");
    if (!lists.IsTable())
    {
        Orn::cLua::Log("%s: no table \"AttackLists\"; every attack list is empty", kFileName);
        return;
    }
    struct Named
    {
        const char* name;
        List* list;
    };
    const Named kLists[] = {
        {"DepthCharge", &depthChargeList}, {"Strike", &rocketList},         {"DiveBomb", &diveBombList},
        {"LevelBomb", &levelBombList},     {"TorpedoBomb", &torpedoList},   {"NonFighterGun", &nonFighterGunList},
        {"FighterGun", &fighterGunList},   {"Kamikaze", &kamikazeList},
    };
    for (const Named& n : kLists)
    {
        n.list->clear();
        const Orn::cLua::cVariable table = lists.GetVariable(n.name);
        if (!table.IsTable())
        {
            if (!table.IsNil())
                Orn::cLua::Log("%s: AttackLists.%s is not a table; the list is empty", kFileName, n.name);
            continue;
        }
        for (int i = 0; i < kMaxEntries; ++i)
        {
            const Orn::cLua::cVariable entry = table.GetVariable(std::to_string(i).c_str());
            if (entry.IsNil())
                continue;
            if (!entry.IsString())
            {
                n.list->push_back(entry.GetInt(-1));
                continue;
            }
            const char* name = entry.GetString();
            int value = -1;
            for (int t = 0; t < ET_TABLESYNC; ++t)
                if (EtTypeNames[t] != nullptr && name != nullptr && std::strcmp(EtTypeNames[t], name) == 0)
                {
                    value = t;
                    break;
                }
            if (value < 0)
                Orn::cLua::Log("%s: AttackLists.%s[\"%d\"] names no entity type: \"%s\"", kFileName, n.name, i,
                               name != nullptr ? name : "");
            n.list->push_back(value);
        }
    }
}

int PlaneParams::findValue(const List& list, const SEntity* entity) const
{
    if (entity == nullptr)
        return 0;
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] >= 0 && list[static_cast<size_t>(i)] < ET_COUNT &&
            entity->IsA(static_cast<EntityTypes>(list[static_cast<size_t>(i)])))
            return n - i;
    return 0;
}
