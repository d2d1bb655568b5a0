#include "ScriptWatch.h"

#include "SGameEntity.h"
#include "SScene.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>

Orn::cLua* (*ScriptWatch::s_GameLua)() = nullptr;

namespace
{

// The text form of a plain value: numbers as the script prints them, texts as they are.
std::string WatchValueText(const Orn::cLua::cVariable& v)
{
    switch (v.GetType())
    {
    case LUA_TNUMBER:
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.14g", static_cast<double>(v.GetFloat()));
        return text;
    }
    case LUA_TSTRING:
    {
        const char* s = v.GetString();
        return s != nullptr ? s : "";
    }
    case LUA_TBOOLEAN:
        return v.GetBool() ? "true" : "false";
    default:
        return v.GetTypeString();
    }
}

// The live game entity at that address, found among the scene's entities, never by
// following the pointer; null when none is there.
const SGameEntity* WatchedEntity(const void* p)
{
    SScene* scene = SScene::GameScene;
    if (p == nullptr || scene == nullptr)
        return nullptr;
    for (auto* n = scene->TypeList(ET_GAMEENTITY).GetHead(); n != nullptr; n = n->m_Next)
        if (static_cast<const void*>(n->m_Item) == p)
            return dynamic_cast<const SGameEntity*>(n->m_Item);
    return nullptr;
}

// The text values of a script table in its own order; numbers give their text.
std::vector<Orn::tString<char>> WatchPaths(const Orn::cLua::cVariable& table)
{
    std::vector<Orn::tString<char>> paths;
    if (!table.IsTable())
        return paths;
    Orn::cLua::cVariable key;
    Orn::cLua::cVariable value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
        if (value.IsString() || value.IsFloat() || value.IsInt())
            paths.emplace_back(value.GetString());
    return paths;
}

} // namespace

void ScriptWatch::AddWatch(Orn::tString<char> path)
{
    RemoveWatch(path);
    m_Watches.push_back(path);
}

void ScriptWatch::RemoveWatch(Orn::tString<char> path)
{
    m_Watches.erase(std::remove(m_Watches.begin(), m_Watches.end(), path), m_Watches.end());
}

bool ScriptWatch::RefreshWatchesFromFile()
{
    const Orn::sLuaFileSystem& fs = Orn::cLua::GetFileSystem();
    std::string text;
    if (fs.ReadFile == nullptr || !fs.ReadFile(kFileName, text))
        return false;
    return RefreshWatchesFromText(text);
}

bool ScriptWatch::RefreshWatchesFromText(const std::string& text)
{
    Orn::cLua state;
    if (!state.InitDataState())
        return false;
    // Errors in the file are the state's to report; what the globals hold is read anyway.
    const bool ran = state.DoBuffer(text.data(), text.size(), kFileName);
    const Orn::cLua::cVariable globals = state.GetGlobalTable();
    const std::vector<Orn::tString<char>> added = WatchPaths(globals["__AddWatch"]);
    const std::vector<Orn::tString<char>> removed = WatchPaths(globals["__RemoveWatch"]);
    for (const Orn::tString<char>& path : added)
        AddWatch(path);
    for (const Orn::tString<char>& path : removed)
        RemoveWatch(path);
    return ran;
}

Orn::tString<char> ScriptWatch::TableQuickLook(const Orn::cLua::cVariable& table, int limit)
{
    std::string text = "{";
    int count = 0;
    if (table.IsTable())
    {
        Orn::cLua::cVariable key;
        Orn::cLua::cVariable value;
        for (table.Begin(key, value); !table.End(key); table.Next(key, value))
        {
            if (count == limit)
                break;
            text += WatchValueText(key) + "=" + (value.IsTable() ? std::string("{...}") : WatchValueText(value)) + ",";
            ++count;
        }
    }
    if (count == limit)
        text += "...";
    text += "}";
    return Orn::tString<char>(text.c_str());
}

void ScriptWatch::Move(float)
{
    if (m_Watches.empty())
        return;
    m_Text.clear();
    Orn::cLua* lua = s_GameLua != nullptr ? s_GameLua() : nullptr;
    if (lua == nullptr || lua->GetState() == nullptr)
        return;
    const Orn::cLua::cVariable globals = lua->GetGlobalTable();
    for (const Orn::tString<char>& path : m_Watches)
    {
        bool found = false;
        const Orn::cLua::cVariable v = globals.GetVariablePath(path, found);
        std::string line = path.GetText();
        if (!found)
            line += ": invalid";
        else if (v.IsTable())
            line += std::string(": table (") + TableQuickLook(v, kTableEntries).GetText() + ")";
        else if (v.IsPtr())
        {
            const SGameEntity* e = WatchedEntity(v.GetPtr());
            if (e != nullptr)
            {
                line += ": ptr->" + std::to_string(e->mId) + " (" + (e->GetName() != nullptr ? e->GetName() : "") + ")";
            }
            else
                line += ": ptr->x (invalid)";
        }
        else
            line += ": " + WatchValueText(v);
        m_Text += line + "\n";
    }
}
