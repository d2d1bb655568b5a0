#pragma once
// The scene loader on in-memory files, a recording game link and recording services, a game
// scene and a recording generator row ("Rec", of the type the test asks for).

#include "CEdFiler.h"
#include "EdGlobals.h"
#include "Generators.h"
#include "SGameEntity.h"
#include "SScene.h"

#include "LuaAPI/cLua.h"
#include "System/CPropTree.h"
#include "System/CPropTreeLibrary.h"
#include "System/CPropValue.h"
#include "System/cTokenFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace SceneLoaderTests {

// Files by name with case and separators folded, as the file system finds them.
inline std::map<std::string, std::string>& Files()
{
    static std::map<std::string, std::string> files;
    return files;
}

inline std::string FoldName(const char* path)
{
    std::string s = path != nullptr ? path : "";
    for (char& c : s)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool ReadMemoryFile(const char* path, std::string& out)
{
    const auto it = Files().find(FoldName(path));
    if (it == Files().end())
        return false;
    out = it->second;
    return true;
}

struct Services : SceneServices {
    bool hdr = false;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> fileMap;
    sHDRParams hdrParams;
    sMotionBlurParams blurParams;
    sWaveParams waveParams;
    std::vector<std::string> music;
    std::vector<std::pair<int, float>> progress;

    bool IsHDR() const override { return hdr; }
    void SetStringParam(const char* name, const char* value) override
    {
        calls.push_back(std::string("param ") + name + "=" + value);
    }
    int32_t LoadSample(const char* name) override
    {
        calls.push_back(std::string("sample ") + name);
        return 7;
    }
    void SetAmbientSound(const sAmbientSound& sound, int slot) override
    {
        calls.push_back("ambient " + std::to_string(slot) + " " + sound.m_SoundFile.GetText());
    }
    void SetPredefMusic(const sGameMusic& m, int party, int level) override
    {
        music.push_back(std::to_string(party) + ":" + std::to_string(level) + ":" + m.m_SoundFile.GetText() + ":" +
                        m.m_Channel.GetText());
    }
    void ClearFileMap() override
    {
        fileMap.clear();
        calls.push_back("clear file map");
    }
    void AddFileMap(const char* name, const char* newName) override { fileMap.emplace_back(name, newName); }
    void SetIdleCameraPos(const CPropValue* value) override
    {
        calls.push_back(value != nullptr ? "idle camera block" : "idle camera none");
    }
    void SetHDRParams(const sHDRParams& p) override
    {
        hdrParams = p;
        calls.push_back("hdr");
    }
    void SetMotionBlurParams(const sMotionBlurParams& p) override
    {
        blurParams = p;
        calls.push_back("blur");
    }
    void SetWaveParams(const sWaveParams& p) override
    {
        waveParams = p;
        calls.push_back("wave");
    }
    void SetFreeCameraStartPos(const Orn::cMatrix4x4& m) override
    {
        calls.push_back("free camera " + std::to_string(static_cast<int>(m.m[3][0])));
    }
    void LoadingProgress(int phase, float fraction) override { progress.emplace_back(phase, fraction); }
    int Count(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

struct Order {
    std::string entity, command, target;
    Orn::cVector3 point;
};

struct Link : SceneGameLink {
    int mode = 8;
    Orn::cVector3 zone[8][2];
    SScene* scene = nullptr;
    std::vector<Order> orders;
    int unlocked[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    Orn::cLua* lua = nullptr;
    std::string selected;
    std::vector<std::string> borderParties;
    int borderInits = 0;
    bool spectator = true;

    int GetCurrentMultiState() const override { return mode; }
    void SetMultiState(int state) override { mode = state; }
    void GetModeZone(int m, Orn::cVector3& nw, Orn::cVector3& se) const override
    {
        nw = zone[m][0];
        se = zone[m][1];
    }
    void InitDefBorder() override { ++borderInits; }
    void SetBorderParty(int side, int index, int party) override
    {
        borderParties.push_back(std::to_string(side) + std::to_string(index) + ":" + std::to_string(party));
    }
    SScene* GetScene() const override { return scene; }
    int GetUnlockedClass(int slot) const override { return unlocked[slot]; }
    bool InSession() const override { return false; }
    void SetSpectatorEnabled(bool on) override { spectator = on; }
    Orn::tString<char> GetSelectedScenePath() const override { return Orn::tString<char>(selected.c_str()); }
    Orn::cLua* GetScriptState() const override { return lua; }
    void DispatchOrder(SEntity* entity, const char* command, SEntity* target, const Orn::cVector3& point) override
    {
        orders.push_back({entity->GetName(), command, target != nullptr ? target->GetName() : "", point});
    }
};

// What the recording rows were asked to make.
struct Made {
    std::string name;
    std::string parent;
    Orn::cMatrix4x4 matrix;
    std::string tree;  // "key=text" of the tree's plain values, in order
    SEntity* entity = nullptr;
};

inline std::vector<Made>& MadeLog()
{
    static std::vector<Made> log;
    return log;
}

inline std::string TreeText(const CPropTree* tree)
{
    std::string text;
    if (tree != nullptr)
        tree->ForEach([&](const Orn::tString<char>& key, CPropValue* value) {
            if (value->GetType() == PROP_TREE)
                return;
            // Appended piece by piece: GCC 12 warns falsely on `"#" + std::to_string(...)` at -O2.
            text.append(key.GetText()).append("=").append(value->GetStr());
            if (value->GetType() == PROP_INT)
                text.append("#").append(std::to_string(value->GetInt()));
            text.append(";");
        });
    return text;
}

inline std::vector<std::string>& PreloadLog()
{
    static std::vector<std::string> log;
    return log;
}

// A recording row: creates a placed, named plain game entity.
inline SEntity* RecordingGenerator(int type, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix,
                                   CPropTree* props, void*)
{
    auto* entity = new SceneMarkerEntity(static_cast<EntityTypes>(type), 0);
    SetHierarchySafe(entity, props, parent, matrix);
    entity->mName = name != nullptr ? name : "";
    DoCommand(entity, props);
    MadeLog().push_back({entity->mName.GetText(), parent != nullptr ? parent->GetName() : "", matrix, TreeText(props), entity});
    return entity;
}

// A recording row that makes nothing.
inline SEntity* NothingGenerator(int, const char* name, SEntity*, const Orn::cMatrix4x4& matrix, CPropTree* props, void*)
{
    MadeLog().push_back({name != nullptr ? name : "", "", matrix, TreeText(props), nullptr});
    return nullptr;
}

inline void RecordingPreload(CPropTree* props)
{
    PreloadLog().push_back(TreeText(props));
}

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Files().clear();
        MadeLog().clear();
        PreloadLog().clear();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        Orn::cTokenFile::SetFileReader(ReadMemoryFile);
        m_SavedLuaFiles = Orn::cLua::GetFileSystem();
        Orn::sLuaFileSystem files;
        files.ReadFile = ReadMemoryFile;
        files.GetContentFileNames = [](const char*, std::vector<std::string>&) {};
        files.ListFolder = [](const char*, std::vector<std::string>&) {};
        Orn::cLua::SetFileSystem(files);
        link.scene = &scene;
        SScene::GameScene = &scene;
        SetSceneGameLink(&link);
        SetSceneServices(&services);
        InitEditorGlobals();
        RegisterGenerators();
        m_SavedLibrary = PropTreeLibrary;
        PropTreeLibrary = &library;
        TvOceanWeatherParam::ResetTerrainParams();
    }
    void TearDown() override
    {
        DestroyEditorGlobals();
        PropTreeLibrary = m_SavedLibrary;
        SetSceneServices(nullptr);
        SetSceneGameLink(nullptr);
        scene.Clear();
        SScene::GameScene = nullptr;
        SEntity::mCreatedEntityPtrList.clear();
        Orn::cLua::SetFileSystem(m_SavedLuaFiles);
        Orn::cTokenFile::SetFileReader(nullptr);
        Files().clear();
    }

    // Registers the recording row under the name with the entity type.
    void Rec(const char* name, int type, bool makes = true)
    {
        EdFiler->RegisterEntityGenerator(name, type, makes ? RecordingGenerator : NothingGenerator, RecordingPreload);
    }
    void AddFile(const char* name, const std::string& text) { Files()[FoldName(name)] = text; }
    // Loads a scene text under the name: header pass, then the full pass.
    void LoadFull(const std::string& text, const char* name = "universe/scenes/t.scn", const char* sub = "",
                  SceneDef* def = nullptr)
    {
        AddFile(name, text);
        EdFiler->LoadScene(name, nullptr, true, def, sub, false);
    }
    std::vector<std::string> MadeNames() const
    {
        std::vector<std::string> names;
        for (const Made& m : MadeLog())
            names.push_back(m.name);
        return names;
    }
    static std::string Entity(const char* name, const char* gen, const char* props = "",
                              const char* frame = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", const std::string& children = "")
    {
        return std::string("entity \"") + name + "\" ( " + gen + " ) { localframe " + frame + " ; properties { " + props +
               " } " + children + " }\n";
    }

    SScene scene;
    Link link;
    Services services;
    CPropTreeLibrary library;

private:
    Orn::sLuaFileSystem m_SavedLuaFiles;
    CPropTreeLibrary* m_SavedLibrary = nullptr;
};

} // namespace SceneLoaderTests
