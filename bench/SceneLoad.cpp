// Scene loading against tokenising the same bytes.
//
// BM_SceneLoad_Entities/N runs the full pass of LoadScene over a synthetic scene of N top-level
// entities, paths and navigation points alternately, each with a small property block, through
// the real generator rows: tokens, frames, property trees, the generation filter (which records
// every unit for a movie skip), generation, placement and initialisation. BM_TokenFile_Tokenise/N
// reads the same file through the same file reader with a bare TvTokenFile, token by token.
// Clearing the scene between iterations is not timed.
#include "CEdFiler.h"
#include "EdGlobals.h"
#include "Generators.h"
#include "LoadSaveManager.h"
#include "SEntity.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvTokenFile.h"

#include "System/cTokenFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char* const kBenchScene = "universe/scenes/bench.scn";
std::string g_SceneText;

bool ReadBenchScene(const char* path, std::string& out)
{
    if (std::string(path) != kBenchScene)
        return false;
    out = g_SceneText;
    return true;
}

std::string SyntheticScene(int entities)
{
    std::string text = "header { NextUID 1; uniqueID 7; }\n";
    for (int i = 0; i < entities; ++i) {
        const std::string n = std::to_string(i);
        text += std::string("entity \"E") + n + "\" ( " + (i % 2 == 0 ? "Path" : "NavPoint") + " )\n{\n" +
                "    localframe 1 0 0 0  0 1 0 0  0 0 1 0  " + std::to_string(i * 10) + " 0 " +
                std::to_string(-i * 5) + " 1 ;\n" + "    properties { Hidden = false; Party = " +
                std::to_string(i % 2) + "; Speed = 12.5; Label = \"point " + n + "\"; }\n}\n";
    }
    return text;
}

void UseScene(int entities)
{
    g_SceneText = SyntheticScene(entities);
    Orn::cTokenFile::SetFileReader(ReadBenchScene);
}

void BM_SceneLoad_Entities(benchmark::State& state)
{
    UseScene(static_cast<int>(state.range(0)));
    SScene scene;
    SScene::GameScene = &scene;
    InitEditorGlobals();
    RegisterGenerators();
    for (auto _ : state) {
        EdFiler->LoadScene(kBenchScene, nullptr, true, nullptr, "", false);
        state.PauseTiming();
        benchmark::DoNotOptimize(scene.RootEntities().mFirst);
        EdFiler->UnloadScene();
        scene.Clear();
        SEntity::mCreatedEntityPtrList.clear();
        SGameEntity::mLocalIdCont.Reset();
        LoadSaveManager::ResetStaticStuffIDs();
        state.ResumeTiming();
    }
    DestroyEditorGlobals();
    SScene::GameScene = nullptr;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_SceneText.size()));
}
BENCHMARK(BM_SceneLoad_Entities)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TokenFile_Tokenise(benchmark::State& state)
{
    UseScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TvTokenFile file(Orn::tString<char>(kBenchScene), CEdFiler::kSceneSeparators);
        size_t tokens = 0;
        while (true) {
            file.ReadToken();
            if (file.IsEOF())
                break;
            file.accept();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_SceneText.size()));
}
BENCHMARK(BM_TokenFile_Tokenise)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
