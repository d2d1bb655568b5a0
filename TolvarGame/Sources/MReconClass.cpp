#include "MReconClass.h"

#include "GGame.h"

#include <cstring>

namespace
{

// Observer and subject names in the order of the reconing types 0 to 5.
const char* const kReconObserverNames[] = {"ObserverAir",          "ObserverSurface",    "ObserverPeriscopeIn",
                                           "ObserverPeriscopeOut", "ObserverUnderwater", "ObserverDeepUnderwater"};
const char* const kReconSubjectNames[] = {"SubjectAir",          "SubjectSurface",    "SubjectPeriscopeIn",
                                          "SubjectPeriscopeOut", "SubjectUnderwater", "SubjectDeepUnderwater"};

float ReconFloat(const Orn::cLua::cVariable& table, const char* key)
{
    return table.GetVariable(key).GetFloat(0.0f);
}

int ReconInt(const Orn::cLua::cVariable& table, const char* key, int def)
{
    const Orn::cLua::cVariable v = table.GetVariable(key);
    return v.IsFloat() ? v.GetInt() : def;
}

MReconClass::MReconEntry ReadReconEntry(const Orn::cLua::cVariable& t)
{
    MReconClass::MReconEntry e;
    e.mDist = ReconFloat(t, "Dist");
    e.mDist2 = e.mDist * e.mDist;
    e.mGain = ReconFloat(t, "Gain") * 0.5f;
    // MaxLevel 0 never raises the value, 1 only to detection, anything else to identification.
    const int maxLevel = ReconInt(t, "MaxLevel", 2);
    e.mMaxValue = maxLevel == 0 ? 0.0f : (maxLevel == 1 ? 0.25f : 1.0f);
    const Orn::cLua::cVariable angle = t.GetVariable("Angle");
    e.mHasAngle = !angle.IsNil();
    e.mAngle = e.mHasAngle ? angle.GetFloat(0.0f) : 0.0f;
    e.mRawType = ReconInt(t, "RawType", 0);
    return e;
}

MReconClass::MGuiRange ReadReconGuiRange(const Orn::cLua::cVariable& t)
{
    MReconClass::MGuiRange g;
    g.mRange = ReconFloat(t, "Range");
    const Orn::cLua::cVariable color = t.GetVariable("Color");
    if (color.IsTable())
        for (int i = 0; i < 4; ++i)
            g.mColor[i] = color.GetVariable(i + 1).GetFloat(0.0f);
    const Orn::cLua::cVariable angle = t.GetVariable("Angle");
    g.mHasAngle = !angle.IsNil();
    g.mAngle = g.mHasAngle ? angle.GetFloat(0.0f) : 0.0f;
    g.mRawType = ReconInt(t, "RawType", 0);
    return g;
}

// Calls read for elements 1, 2, ... of a list up to the first that is not a table.
template <class Read>
void ForEachReconElement(const Orn::cLua::cVariable& list, Read read)
{
    if (!list.IsTable())
        return;
    for (int i = 1;; ++i)
    {
        const Orn::cLua::cVariable element = list.GetVariable(i);
        if (!element.IsTable())
            return;
        read(element);
    }
}

Orn::cLua* ReconScriptState()
{
    Orn::cLua* lua = MReconClassManager::sScriptState;
    if (lua == nullptr && Game != nullptr)
        lua = &Game->m_Lua;
    return lua != nullptr && lua->GetState() != nullptr ? lua : nullptr;
}

} // namespace

Orn::tRefPtr<MReconClass> MReconClass::Get(int id)
{
    if (id < 0)
        return Orn::tRefPtr<MReconClass>();
    std::vector<Orn::tRefPtr<MReconClass>>& cache = MReconClassManager::Instance().mClasses;
    if (static_cast<size_t>(id) >= cache.size())
        cache.resize(static_cast<size_t>(id) + 1);
    if (cache[id].Get() != nullptr)
        return cache[id];
    Orn::tRefPtr<MReconClass> made;
    made.Attach(new MReconClass);
    if (Orn::cLua* lua = ReconScriptState())
    {
        const Orn::cLua::cVariable entry = lua->GetGlobalTable().GetVariable("ReconClass").GetVariable(id);
        if (entry.IsTable())
        {
            // The marks the class tables carry for entries that have been read.
            entry.PushInt("ID", id);
            entry.PushBool("Got", true);
            made->ProcessParams(entry);
        }
    }
    MReconClassManager::Instance().mClasses[id] = made;
    return made;
}

void MReconClass::ProcessParams(const Orn::cLua::cVariable& table)
{
    if (!table.IsTable())
        return;
    const Orn::cLua::cVariable details = table.GetVariable("Details");
    if (!details.IsTable())
        return;
    for (int o = 0; o < kTypeCount - 1; ++o)
    {
        const Orn::cLua::cVariable observer = details.GetVariable(kReconObserverNames[o]);
        if (!observer.IsTable())
            continue;
        for (int s = 0; s < kTypeCount - 1; ++s)
            ForEachReconElement(observer.GetVariable(kReconSubjectNames[s]), [&](const Orn::cLua::cVariable& e) {
                mEntries[o][s].push_back(ReadReconEntry(e));
            });
        ForEachReconElement(observer.GetVariable("GUIRange"),
                            [&](const Orn::cLua::cVariable& g) { mGuiRanges[o].push_back(ReadReconGuiRange(g)); });
    }
}
