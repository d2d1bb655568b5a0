// The start-up steps around shaders and the GUI: the common shader data sources, the preload
// list held for the run and released at shutdown, and the fonts of the chosen language.
#include "OrnApp.h"
#include "cOptions.h"

#include "GUI/cGuiManager.h"
#include "GUI/cLocKit.h"
#include "RenderApi/cRender.h"
#include "RenderApi/cShaderFXComp.h"
#include "System/OrnRefCounter.h"
#include "System/X86/cFileSystemX86.h"
#include "System/cConsole.h"
#include "System/cMasterSingleton.h"
#include "gameshell/CMacGame.h"

#include "RegistryOrder.h"
#include "StartupStateGuard.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

int g_ShadersDestroyed = 0;

class CountedShader : public Orn::cRefCounter
{
public:
    ~CountedShader() override { ++g_ShadersDestroyed; }
};

// Loads every name without "missing" in it and notes what held at each request.
class RecordingRender : public Orn::cRenderDX9
{
public:
    Orn::cRefCounter* LoadShader(const Orn::tString<char>& name) override
    {
        m_ShadersRequested.emplace_back(name.GetText());
        m_InBatch.push_back(Orn::cShaderFXComp::IsLoading());
        m_SourcesReady.push_back(Orn::cShaderDataSourceFactory::IsRegistered("CausticsTextureSource") &&
                                 Orn::cShaderDataSourceFactory::IsRegistered("ShoreWaveTextureSource2"));
        if (std::string(name.GetText()).find("missing") != std::string::npos)
            return nullptr;
        return new CountedShader();
    }
    std::vector<bool> m_InBatch;
    std::vector<bool> m_SourcesReady;
};

void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string PreloadFolder(const char* name)
{
    const std::string data = std::string(TestPaths::HomeDir()) + "/" + name;
    mkdir(data.c_str(), 0700);
    mkdir((data + "/shaderfx").c_str(), 0700);
    return data;
}

} // namespace

TEST(ShaderStart, CommonShaderDataRegistersItsFourSourcesUntilReleased)
{
    Orn::cSkeletonAppTolvar app;
    app.RegisterShaders();
    ASSERT_NE(Orn::CommonShaders, nullptr);
    for (const char* name : {"CausticsTextureSource", "ShoreWaveTextureSource0", "ShoreWaveTextureSource1",
                             "ShoreWaveTextureSource2"})
        EXPECT_TRUE(Orn::cShaderDataSourceFactory::IsRegistered(name)) << name;
    Orn::DeinitCommonShaders();
    EXPECT_EQ(Orn::CommonShaders, nullptr);
    EXPECT_TRUE(Orn::cShaderDataSourceFactory::Names().empty());
}

// Each list is run through the step on its own; the array always matches the requests.
TEST(ShaderStart, PreloadListGivesOneSlotPerNameInListOrder)
{
    const std::string data = PreloadFolder("preload");
    Orn::cFileSystem* fs = new Orn::cFileSystemX86();
    fs->Mount((data + "/").c_str(), ".", 0, true, -1);
    RecordingRender* render = new RecordingRender();

    struct Case
    {
        const char* name;
        const char* script; // null: no list file
        std::vector<std::string> requested;
        std::vector<bool> loaded;
    };
    const Case kCases[] = {
        {"names with a repeat and a failure", "FileNames = { 'rigid.shfx', 'missing.shfx', 'rigid.shfx' }",
         {"rigid.shfx", "missing.shfx", "rigid.shfx"}, {true, false, true}},
        {"empty table", "FileNames = {}", {}, {}},
        {"no list file", nullptr, {}, {}},
        {"not a table", "FileNames = 'rigid.shfx'", {}, {}},
        {"syntax error", "FileNames = { 'rigid.shfx',", {}, {}},
        {"non-text values skipped", "FileNames = { 'sky.shfx', {}, 'ocean.shfx' }", {"sky.shfx", "ocean.shfx"},
         {true, true}},
    };

    Orn::cSkeletonAppTolvar app;
    app.RegisterShaders();
    for (const Case& c : kCases)
    {
        const std::string list = data + "/shaderfx/shaderpreload.lua";
        std::remove(list.c_str());
        if (c.script != nullptr)
            WriteText(list, c.script);
        render->m_ShadersRequested.clear();
        render->m_InBatch.clear();
        render->m_SourcesReady.clear();
        g_ShadersDestroyed = 0;

        app.PreLoadShaders();
        EXPECT_EQ(render->m_ShadersRequested, c.requested) << c.name;
        ASSERT_EQ(app.m_PreloadedShaders.GetCount(), int(c.loaded.size())) << c.name;
        for (size_t i = 0; i < c.loaded.size(); ++i)
        {
            EXPECT_EQ(app.m_PreloadedShaders[int(i)] != nullptr, c.loaded[i]) << c.name << " slot " << i;
            EXPECT_TRUE(render->m_InBatch[i]) << c.name;
            EXPECT_TRUE(render->m_SourcesReady[i]) << c.name;
        }
        EXPECT_FALSE(Orn::cShaderFXComp::IsLoading()) << c.name;
        EXPECT_EQ(g_ShadersDestroyed, 0) << c.name << ": a preloaded shader was let go early";

        const int held = int(std::count(c.loaded.begin(), c.loaded.end(), true));
        for (int i = 0; i < app.m_PreloadedShaders.GetCount(); ++i)
            if (app.m_PreloadedShaders[i] != nullptr)
                app.m_PreloadedShaders[i]->Release();
        app.m_PreloadedShaders.Clear();
        EXPECT_EQ(g_ShadersDestroyed, held) << c.name;
    }
    Orn::DeinitCommonShaders();
    delete render;
    delete fs;
}

TEST(ShaderStart, ShutdownReleasesEveryPreloadedShader)
{
    const std::string data = PreloadFolder("preloadrun");
    WriteText(data + "/shaderfx/shaderpreload.lua", "FileNames = { 'a.shfx', 'missing.shfx', 'b.shfx' }");
    CMacGame::SetDataFolder(data);

    const StartupStateGuard restore;
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload");
    // The null device requests every name and loads none; every slot is kept.
    auto* nullRender = static_cast<Orn::cRenderDX9*>(Orn::cRender::s_InstanceDirect);
    EXPECT_EQ(nullRender->m_ShadersRequested, (std::vector<std::string>{"a.shfx", "missing.shfx", "b.shfx"}));
    EXPECT_EQ(app.m_PreloadedShaders.GetCount(), 3);

    // A device that loads: the shaders live until shutdown releases them.
    delete nullRender;
    new RecordingRender();
    app.m_PreloadedShaders.Clear();
    app.PreLoadShaders();
    g_ShadersDestroyed = 0;
    app.Deinit();
    EXPECT_EQ(g_ShadersDestroyed, 2);
    EXPECT_EQ(app.m_PreloadedShaders.GetCount(), 0);
    EXPECT_EQ(Orn::CommonShaders, nullptr);
}

TEST(GuiStart, FontsOfTheLanguageLoadBeforeTheGuiAndTheConsole)
{
    const std::string data = std::string(TestPaths::HomeDir()) + "/guidata";
    mkdir(data.c_str(), 0700);
    CMacGame::SetDataFolder(data);

    const StartupStateGuard restore;
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload");
    Orn::cFontManager* fonts = Orn::cFontManager::InstancePtr();
    EXPECT_EQ(fonts->m_Loads, 1);
    EXPECT_EQ(fonts->m_Folder, "Fonts\\");
    EXPECT_EQ(fonts->m_Script, "Fonts/Fonts.lua");
    EXPECT_EQ(fonts->m_LanguagePath, Options.GetLanguageFontPath().GetText());
    EXPECT_TRUE(Orn::cGuiManager::InstancePtr()->m_Initialised);

    const long lockit = RegistryIndex(static_cast<Orn::tSingletonDirect<Orn::cLocKit>*>(
        Orn::cLocKit::s_InstanceDirect));
    const long font = RegistryIndex(fonts);
    const long gui = RegistryIndex(Orn::cGuiManager::InstancePtr());
    const long console = RegistryIndex(Orn::cConsole::InstancePtr());
    ASSERT_GE(lockit, 0);
    EXPECT_LT(lockit, font);
    EXPECT_LT(font, gui);
    EXPECT_LT(gui, console);
    app.Deinit();
}
