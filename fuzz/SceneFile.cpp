// Loads arbitrary text as a scene file through the real generator rows: the header-only read,
// the preload pass and the full pass, as a playable scene is loaded, then the scene's end.
// The input is the scene file; the sub-scene table names it with a sub-scene whose descriptor
// is the same text, so the descriptor reader and the overrides run on it too; a small library
// holds the trees the sample scene names. The loader must neither loop nor crash, must leave
// no start command queued after a full pass, must keep its base name within its limit, and
// must leave nothing behind once the scene is unloaded.

#include "CEdFiler.h"
#include "EdGlobals.h"
#include "Generators.h"
#include "SEntity.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "SceneDef.h"

#include "LuaAPI/cLua.h"
#include "System/CPropTreeLibrary.h"
#include "System/cTokenFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::map<std::string, std::string>& SceneFiles()
{
    static auto* s_files = new std::map<std::string, std::string>;
    return *s_files;
}

bool ReadSceneFile(const char* path, std::string& out)
{
    std::string key = path != nullptr ? path : "";
    for (char& c : key)
        c = c == '\\' ? '/' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const auto it = SceneFiles().find(key);
    if (it == SceneFiles().end())
        return false;
    out = it->second;
    return true;
}

const char* const kSceneName = "universe/scenes/fuzz.scn";

void SetUpOnce()
{
    static const bool s_done = [] {
        Orn::cTokenFile::SetFileReader(ReadSceneFile);
        Orn::sLuaFileSystem files;
        files.ReadFile = ReadSceneFile;
        files.GetContentFileNames = [](const char*, std::vector<std::string>&) {};
        files.ListFolder = [](const char*, std::vector<std::string>&) {};
        Orn::cLua::SetFileSystem(files);
        SceneFiles()["scripts/datatables/weather.lua"] =
            "Weathers = { { sceneFile = \"universe/scenes/fuzz.scn\", SubScenes = { { ID = \"dusk\", "
            "Descriptor = \"universe/scenes/fuzz.scn\", ga_StaticShadowShotSize = 10 } } } }";
        // The library trees the sample scene names, so merging is reached too.
        PropTreeLibrary = new CPropTreeLibrary();
        PropTreeLibrary->LoadText("SceneRootProps { DummyAIEnabled = 3; MaxPlayerNum = 8; }\n"
                                  "UnitDefaults { Hidden = false; Party = 0; }\n"
                                  "PathDefaults { Hidden = false; Party = 2; }\n"
                                  "NavPointDefaults { Hidden = false; Party = 2; }\n");
        InitEditorGlobals();
        return true;
    }();
    (void)s_done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpOnce();
    SceneFiles()[kSceneName] = std::string(reinterpret_cast<const char*>(data), size);
    SScene scene;
    SScene::GameScene = &scene;
    RegisterGenerators();

    SceneDef def;
    EdFiler->LoadScene(kSceneName, nullptr, false, &def, "dusk", false);
    EdFiler->ClearPreCacheVehicle2();
    EdFiler->LoadScene(kSceneName, nullptr, false, &def, "dusk", true);
    EdFiler->ClearLaterGenGameUnits();
    EdFiler->LoadScene(kSceneName, nullptr, true, &def, "", false);
    Check(EdFiler->GetStartCommands().empty());
    Check(EdFiler->GetBaseName().GetLength() <= CEdFiler::kMaxBaseName);

    EdFiler->DeleteHiddenObjList();
    EdFiler->UnloadScene();
    Check(EdFiler->GetHiddenObjectCount() == 0 && EdFiler->GetLaterGenGameUnits().empty());

    scene.Clear();
    SScene::GameScene = nullptr;
    SEntity::mCreatedEntityPtrList.clear();
    SGameEntity::mEntIdCont.Reset();
    SGameEntity::mLocalIdCont.Reset();
    return 0;
}
