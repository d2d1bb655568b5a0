#include "OrnApp.h"

#include "ContenPackageHandler.h"
#include "GGame.h"
#include "cHWDetect.h"
#include "GVSpace.h"
#include "KeyboardSetup.h"
#include "MMetricsSystem.h"
#include "MMultiPlayer.h"
#include "MNetworkSession.h"
#include "MNetworkStatistics.h"
#include "ShipGlobals.h"
#include "cAsyncModelLoader.h"
#include "cAuto.h"
#include "cNetworkConsoleSend.h"
#include "cOptions.h"
#include "cParalellizer.h"

#include "3D/cRenderManager.h"
#include "3D/cSceneManager.h"
#include "3D/cShadowRenderTarget.h"
#include "Fx/cAtlasTexture.h"
#include "Fx/cCloudCreator.h"
#include "Fx/cDecalManager.h"
#include "Fx/cFoliageManager.h"
#include "Fx/cParticleSystemManager.h"
#include "Fx/cTerrainManager.h"
#include "GUI/cGuiManager.h"
#include "GUI/cLocKit.h"
#include "Input/cInputSystem.h"
#include "LuaAPI/cLua.h"
#include "RenderApi/cBusyAnimation.h"
#include "RenderApi/cRender.h"
#include "RenderApi/cShaderFXComp.h"
#include "Sound/cBinkCreator.h"
#include "Sound/cMusicManager.h"
#include "Sound/cSoundSystem.h"
#include "System/MLPerformanceMeter.h"
#include "System/MLTimer.h"
#include "System/OrnRefCounter.h"
#include "System/StdStringSplit.h"
#include "System/Win32/OrnRenderWindowWin32.h"
#include "System/Win32/cTimerWin32.h"
#include "System/X86/cFileSystemX86.h"
#include "System/Xenon/OrnXenonSystemManager.h"
#include "System/cConsole.h"
#include "System/cFastAllocManager.h"
#include "System/cFileLogger.h"
#include "System/cFileStore.h"
#include "System/cLoadFileBlock.h"
#include "System/cLoadSaveWin32.h"
#include "System/cLogger.h"
#include "System/cMemory.h"
#include "ZipArchive/cPakArchive.h"
#include "ZipArchive/cPakCacheHandler.h"
#include "ZipArchive/cZipArchive.h"
#include "classlib/Debugging/CDebugLog.h"
#include "gameshell/CMacGame.h"
#include "winapi/Graphics/BinkMovie.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

void* hInstance = nullptr;
char* CmdLine = nullptr;
bool CachedLoading = true;
bool filelog = false;
bool forcedfpslimit = false;
bool UseZip = true;
bool startwithfreecamera = false;
bool g_StopBackgroundMovies = false;
bool g_DisableRightClick = false;

namespace Orn
{
sWindowPos WindowPos = {0, 0};
}

namespace
{

void AppRunLog(const std::string& line)
{
    CDebugLog::GetDebugLog().LogLine(line);
}

// A mount that fails is reported through the file system's callback; start-up goes on.
void FatalError_FileReadFailure()
{
}

template <class T>
void DeleteDirect()
{
    delete T::s_InstanceDirect;
}

} // namespace

namespace Orn
{

void BadCacheCatcher(const tString<char>& name)
{
    (void)name;
}

cSkeletonAppTolvar::cSkeletonAppTolvar() = default;

cSkeletonAppTolvar::~cSkeletonAppTolvar() = default;

cLua* cSkeletonAppTolvar::GetLua()
{
    return Game != nullptr ? &Game->m_Lua : nullptr;
}

void cSkeletonAppTolvar::Init(void* instance, const char* commandLine)
{
    const char* const text = commandLine != nullptr ? commandLine : "";

    FastDeallocateAllignC(FastAllocateAllignC(16), 16);
    m_FirstFrame = true;
    new cMemoryWin32();
    if (cTimer::s_InstanceDirect == nullptr)
        new cTimerWin32();

    const std::string raw(text);
    auto has = [&raw](const char* word) { return raw.find(word) != std::string::npos; };
    cShaderFXComp::m_GenerateShaders = has("genshaders");
    cShaderFXComp::m_DevShaders = has("devshaders");
    cRenderDX9::m_HiresCapture = has("hiresmode");
    cRenderDX9::m_ReloadResources = has("reloadresources");
    if (has("devrr"))
    {
        cShaderFXComp::m_DevShaders = true;
        cRenderDX9::m_ReloadResources = true;
    }

    if (cFileSystem::s_InstanceDirect == nullptr)
    {
        HWChangingDetection();
        cFileSystem* fs = new cFileSystemX86();
        fs->SetFatalErrorHook(&FatalError_FileReadFailure);
        fs->RegisterArchiveHandler(cFileStoreHandler::InstancePtr());
        fs->RegisterArchiveHandler(cZipArchiveHandler::InstancePtr());
        // The data folder the shell chose at process start.
        std::string folder = CMacGame::GetDataFolder();
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        AppRunLog("data folder: " + (folder.empty() ? std::string("(none)") : folder));
        ContenPackageHandlerWin32::SetContentRoot(folder + "dlc/");
        fs->Mount(folder.c_str(), ".", 0, true, -1);
        fs->Mount(folder.c_str(), "persistent_data", 99, true, -1);
        fs->Mount("filestore", ".", 300, false, -1);
        MountZip();
        MountZip();
        for (const auto& mount : fs->GetMountTable())
            AppRunLog("mount: " + std::string(mount.second.m_MountPoint.GetLength() ? mount.second.m_MountPoint.GetText()
                                                                                  : ".") +
                   " priority " + std::to_string(mount.first) + " " + mount.second.m_Archive->GetName().GetText());
    }
    RegisterSrcPaths();
    if (cLogger::s_InstanceDirect == nullptr)
        new cLogger();
    RegisterShaders();
    new cRenderWindowWin32();
    new cLoadSaveWin32();

    hInstance = instance;
    const size_t length = std::strlen(text);
    CmdLine = new char[length + 1];
    std::memcpy(CmdLine, text, length + 1);
    ProcCmdLine();
    // A described test's watchdog stops once the application quits.
    if (cAuto::s_Instance.load() != nullptr)
        cAuto::Instance().SetQuitFlag(&g_QuitImmediately);

    cFileSystem* fs = cFileSystem::s_InstanceDirect;
    fs->RegisterArchiveHandler(cPakArchiveHandler::InstancePtr());
    fs->SetCacheHandler(cPakCacheHandler::InstancePtr());
    fs->SetPakCacheEnabled(CachedLoading);
    cPakArchive::InitExtendedPreRead();
    if (filelog && cFileLogger::s_InstanceDirect == nullptr)
        new cFileLogger("_files_.txt");

    cLoadFileBlock* initBlock = new cLoadFileBlock("Skel_Init", true);

    cRenderDX9* render = new cRenderDX9();
    KeyboardSetup::InstancePtr()->Init();
    cOptions::Hooks().CheckContent = &ContenPackageHandler::CheckContent;
    Options.LoadDefaults();
    if (forcedfpslimit)
        cTimer::s_InstanceDirect->SetFixUpdateTime(50);
    cRender::m_HDRRendering = Options.m_HDR;
    // Created enabled: the options have no sound-off switch yet.
    new cSoundSystemDX9(false, false, false);
    cMusicManager* music = new cMusicManager();
    cSceneManager::InstancePtr()->RegisterHandler(cAnimationHandler::InstancePtr());
    cSceneManager::InstancePtr()->RegisterHandler(cBoneHandler::InstancePtr());
    music->SetVolume(cMusicManager::CHANNEL_MUSIC, Options.musicVol);
    music->SetVolume(cMusicManager::CHANNEL_SPEECH, Options.speechVol);

    cRenderWindow::s_InstanceDirect->Create("Stormharbor Sundera", Options.Fullscreen, Options.VSync ? 1 : 0,
                                            WindowPos.x, WindowPos.y, Options.ScreenW, Options.ScreenH,
                                            Options.FSAALevel, this, hInstance);
    render->SetDisplayMode(static_cast<cRenderWindowWin32*>(cRenderWindow::s_InstanceDirect)->GetHWND(),
                           Options.Fullscreen, Options.ScreenW, Options.ScreenH, 21, 1, Options.FSAALevel, 75,
                           Options.VSync, 0);
    AppRunLog("window: " + std::to_string(Options.ScreenW) + "x" + std::to_string(Options.ScreenH));

    XenonSystemManager* xenon = new XenonSystemManager(&PresenceClearCallback, &PresenceSelectInputCallback);
    xenon->SetProfileNameChangedCallback(&ProfileNameChangedCallback);
    if (cNetworkConsoleSend::s_InstanceDirect == nullptr)
        new cNetworkConsoleSend();
    // From here on a session's mode change makes its network objects on the console binding.
    MNetworkSession::Install();
    // The options have no high-resolution shadow switch yet: the standard target.
    const int shadowSize = 2048;
    new cShadowRenderTargetDX9(shadowSize, shadowSize);
    PreLoadShaders();
    render->SetGamma(Options.Gamma);
    if (MNetworkStatistics::s_InstanceDirect == nullptr)
        new MNetworkStatistics();
    RenderApiSetup();

    cInputSystem* input = new cInputSystemWin32DX9();
    input->SetLogicalDevicesChangedCallback(&GGame::LogicalDevicesChangedCallback);
    input->ResetRumble();
    (new cAtlasTexture())->Load("interface/textures/common.ats");
    new cDecalManager();
    (new cFoliageManager())->Enabled(Options.Foliage);
    new cRenderManager();
    new cBusyAnimationDX9();
    cTerrainManager* terrain = new cTerrainManagerDX9();
    new TvParticleSystemHelper();
    terrain->CreateHeightmapRenderTarget();
    new cBinkCreatorW32();
    Carapace::BinkSoundUseDirectSound(nullptr);
    new cCloudCreatorDX9();
    new cParticleSystemManager();

    cLocKit* lockit = new cLocKit();
    lockit->SetLanguage(Options.GetLanguageID());
    lockit->SelectLockitData("globals");
    lockit->LoadLockitData(false);
    InitGui();
    cConsole::InstancePtr();

    m_Game = new GGame(CmdLine);
    m_Game->m_MemLimit = m_MemLimit;
    AppRunLog("game object created");

    cFileStore* store = cFileStoreHandler::InstancePtr()->GetFileStore();
    const char* const kPreloaded[] = {
        "scripts/datatables/inputs.lua", "scripts/datatables/keyboardsetup.lua",
        "scripts/datatables/controllerinputnames.lua", "scripts/datatables/controlpresets.lua",
        "scripts/datatables/scoring.lua"};
    for (const char* name : kPreloaded)
        store->AddFile(name, cFileBase::Mode(50));

    delete[] CmdLine;
    CmdLine = nullptr;
    m_Game->OnInitLogos();
    Options.TakeEffect();
    new MMetricsSystem();
    initBlock->Release();
    new cParalellizer<FlagProcess>();
    AppRunLog("start-up complete");
}

void cSkeletonAppTolvar::Update()
{
    MLPerformanceMeter* meter = MLPerformanceMeter::InstancePtr();
    meter->Start(PERF_APP_UPDATE);

    cTimer* timer = cTimer::s_InstanceDirect;
    timer->Update();
    const cTimeValue& elapsed = timer->GetElapsedTimeFromPrevFrame();
    const float seconds = static_cast<float>(static_cast<double>(static_cast<uint64_t>(elapsed.m_Ticks)) /
                                             static_cast<double>(static_cast<uint64_t>(elapsed.m_Frequency)));
    m_Game->OnMove(seconds);

    if (m_FirstFrame)
    {
        AppRunLog("first frame");
        m_FirstFrame = false;
    }
    if (g_QuitImmediately)
    {
        if (auto* window = static_cast<cRenderWindowWin32*>(cRenderWindow::s_InstanceDirect))
            window->RequestQuit();
    }
    if (cFileSystem::s_InstanceDirect != nullptr)
        cFileSystem::s_InstanceDirect->Tick();
    cAsyncModelLoader::InstancePtr()->Tick();

    meter->Stop(PERF_APP_UPDATE);
    meter->Flip();
}

void cSkeletonAppTolvar::SoundSystemUpdate()
{
    cMatrix4x4 listener = cMatrix4x4::Identity();
    cVector3 velocity(0.0f, 0.0f, 0.0f);
    if (gvSpace != nullptr)
        gvSpace->GetSoundReferences(listener, velocity);
    if (cSoundSystem::s_InstanceDirect != nullptr)
        cSoundSystem::s_InstanceDirect->Update(listener, velocity);
}

void cSkeletonAppTolvar::Deinit()
{
    cGuiManager::InstancePtr()->HideHighLight();
    if (cRender::s_InstanceDirect != nullptr)
    {
        cRender::s_InstanceDirect->BeginRender();
        cRender::s_InstanceDirect->EndRender();
    }
    for (int i = 0; i < m_PreloadedShaders.GetCount(); ++i)
    {
        if (m_PreloadedShaders[i] != nullptr)
            m_PreloadedShaders[i]->Release();
        m_PreloadedShaders[i] = nullptr;
    }
    m_PreloadedShaders.Clear();

    if (m_Game != nullptr)
    {
        m_Game->OnDestroy();
        delete m_Game;
        m_Game = nullptr;
    }
    // The game's shutdown owns the content packages; whatever it left is unmounted here.
    DeleteDirect<ContenPackageHandler>();
    MMultiPlayer::SetNetworkFactory(nullptr);
    if (cNetworkConsoleSend::s_InstanceDirect != nullptr)
        cNetworkConsoleSend::s_InstanceDirect->CloseThreads();

    DeleteDirect<XenonSystemManager>();
    DeleteDirect<MNetworkStatistics>();
    ShipGlobals::ResetInstance();
    DeleteDirect<cLoadSave>();
    DeleteDirect<cLocKit>();
    DeleteDirect<cCloudCreator>();
    DeleteDirect<cBinkCreator>();
    DeleteDirect<cTerrainManager>();
    DeleteDirect<cDecalManager>();
    DeleteDirect<cFoliageManager>();
    DeleteDirect<TvParticleSystemHelper>();
    DeleteDirect<cRenderManager>();
    DeleteDirect<cShadowRenderTarget>();
    DeleteDirect<cParticleSystemManager>();
    DeleteDirect<cInputSystem>();

    if (cFileStoreHandler::s_Instance.load() != nullptr)
    {
        cFileStore* store = cFileStoreHandler::InstancePtr()->GetFileStore();
        const char* const kRemoved[] = {
            "scripts/datatables/inputs.lua", "scripts/datatables/keyboardsetup.lua",
            "scripts/datatables/controllerinputnames.lua", "scripts/datatables/controlpresets.lua"};
        for (const char* name : kRemoved)
            store->RemoveFile(name);
    }
    DeleteDirect<cAtlasTexture>();
    cGuiManager::ResetInstance();
    cFontManager::ResetInstance();
    cConsole::ResetInstance();
    DeinitCommonShaders();
    cHeightmapLOD::ResetInstance();
    cInputWrapper::ResetInstance();
    cPakArchive::DoneExtendedPreRead();
    DeleteDirect<MMetricsSystem>();
    AppRunLog("services released");
}

// Registers the folders each kind of file is also looked for in, in search order.
void cSkeletonAppTolvar::RegisterSrcPaths()
{
    cFileSystem* fs = cFileSystem::s_InstanceDirect;
    if (fs == nullptr)
        return;
    auto group = [fs](const char* name, std::initializer_list<const char*> extensions,
                      std::initializer_list<const char*> folders) {
        for (const char* e : extensions)
            fs->RegisterGroupExtension(name, e);
        for (const char* f : folders)
            fs->RegisterGroupPath(name, f);
    };
    group("textures", {"dds", "tga"},
          {"textures\\", "models\\textures\\", "models\\textures\\noseart\\", "models\\gui\\map\\units\\",
           "models\\gui\\map\\icons\\", "interface\\textures\\mainmenu\\", "interface\\textures\\",
           "Particles\\Textures\\", "Particles\\Textures\\anims\\fragments\\", "Effects\\Flares\\Textures\\",
           "Fonts\\", "Weather\\", "Terrain\\", "Effects\\", "Effects\\Coast\\", "Effects\\WaterTracer\\",
           "Effects\\Foam\\", "Effects\\Caustics\\", "Effects\\Lightning\\", "Effects\\Traceline\\",
           "Effects\\Foliage\\", "Effects\\postprocess\\", "interface\\textures\\terkep\\"});
    fs->RegisterSearchPath("lua", "interface\\");
    fs->RegisterSearchPath("omod", "models\\");
    fs->RegisterSearchPath("dat", "fonts\\");
    fs->RegisterSearchPath("dat", "textures\\");
    fs->RegisterSearchPath("shbin", "shaderfx\\bin\\");
    group("shaderfx", {"shfx"},
          {"shaderfx\\", "shaderfx\\plane\\", "shaderfx\\ship\\", "shaderfx\\common\\", "shaderfx\\particles\\",
           "shaderfx\\terrain\\", "shaderfx\\ocean\\", "shaderfx\\lights\\", "shaderfx\\postprocess\\",
           "shaderfx\\gui\\"});
    fs->RegisterSearchPath("pso", "shaders\\");
    fs->RegisterSearchPath("vso", "shaders\\");
    group("fshaders", {"oshd"},
          {"fshaders\\", "fshaders\\plane\\", "fshaders\\ship\\", "fshaders\\common\\", "fshaders\\particles\\",
           "fshaders\\terrain\\", "fshaders\\ocean\\"});
    fs->RegisterSearchPath("pel", "effects\\postprocess\\");
    fs->RegisterSearchPath("pfx", "effects\\postprocess\\");
    fs->RegisterSearchPath("pfv", "effects\\postprocess\\");
    fs->RegisterSearchPath("raw", "Weather\\");
    fs->RegisterSearchPath("pes", "particles\\");
    group("sound", {"fsb"},
          {"sound\\events\\", "sound\\engines\\", "sound\\explosions\\", "sound\\weapons\\", "sound\\messages\\",
           "sound\\messages\\warning", "sound\\environment\\", "sound\\music\\", "sound\\muzzle\\",
           "sound\\impact\\", "sound\\splash\\"});
    group("events", {"fev"}, {"sound\\events\\"});
    fs->RegisterSearchPath("bik", "movies");
    group("opaks", {"opak"},
          {"opak\\classes\\", "opak\\scenes\\", "opak\\global\\", "opak_pc\\classes\\", "opak_pc\\scenes\\",
           "opak_pc\\global\\"});
}

bool cSkeletonAppTolvar::PackagePriority(const tString<char>& name, int32_t& priority)
{
    priority = 1000;
    const char* text = name.GetText();
    if (name.GetLength() < 5 || strncasecmp(text, "patch", 5) != 0)
        return true;
    const char* p = text + 5;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        n = n * 10 + (*p - '0');
        if (n > (int64_t(1) << 32))
            return false;
    }
    const int64_t value = 1000 + (negative ? -n : n);
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    priority = static_cast<int32_t>(value);
    return true;
}

// Mounts every package archive of the data root once; a second run mounts those that the
// first made visible (packages inside packages).
void cSkeletonAppTolvar::MountZip()
{
    cFileSystem* fs = cFileSystem::s_InstanceDirect;
    // The data root as every archive kind names it: a package archive lists its root entries
    // for "" but not for ".".
    const cFileSystem::cFindResult names = fs->FindFiles("", "opkg", false);
    for (const tString<char>& name : names)
    {
        int32_t priority = 1000;
        if (!PackagePriority(name, priority))
        {
            AppRunLog(std::string("package not mounted, patch number too large: ") + name.GetText());
            continue;
        }
        if (fs->GetMountArchive(name) == nullptr)
            fs->Mount(name, ".", priority, false, -1);
    }
}

void cSkeletonAppTolvar::HWChangingDetection()
{
    cHWDetect::CheckHardwareChange();
}

// A hook once the window and the renderer exist; nothing to set up on this renderer.
void cSkeletonAppTolvar::RenderApiSetup() {}

// Before the window exists, so that the first effect loaded finds its data sources.
void cSkeletonAppTolvar::RegisterShaders()
{
    InitCommonShaders();
}

// Every shader of the preload list, loaded in one batch and held until Deinit. A failed load
// keeps its null slot so that the array matches the list; a missing or broken list preloads
// nothing (the script state reports the error).
void cSkeletonAppTolvar::PreLoadShaders()
{
    cShaderFXComp::BeginShaderLoading();
    {
        cLua lua;
        if (lua.InitState(cLua::LUALIB_BASE, false) && lua.DoFile("shaderfx/shaderpreload.lua", false))
        {
            cLua::cVariable names = lua.GetGlobalTable()["FileNames"];
            cRender* render = cRender::s_InstanceDirect;
            if (names.IsTable() && render != nullptr)
            {
                cLua::cVariable key;
                cLua::cVariable value;
                for (names.Begin(key, value); !names.End(key); names.Next(key, value))
                {
                    const char* text = value.GetString();
                    if (text == nullptr)
                        continue;
                    m_PreloadedShaders.PushBack(render->LoadShader(tString<char>(text)));
                }
            }
        }
    }
    cShaderFXComp::EndShaderLoading();
}

// After localisation has chosen the language: its fonts, then the GUI.
void cSkeletonAppTolvar::InitGui()
{
    const tString<char> fontPath = Options.GetLanguageFontPath();
    cFontManager::InstancePtr()->LoadUpFonts("Fonts\\", "Fonts/Fonts.lua", fontPath);
    cGuiManager::InstancePtr()->Init();
}

namespace
{

// A port: the leading decimal integer of the text, 0 without digits; values beyond 32 bits
// are clamped rather than wrapped.
int32_t LeadingPort(const char* text)
{
    const long long n = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : (n < INT32_MIN ? INT32_MIN : n));
}

bool HasPrefix(const std::string& word, const char* prefix)
{
    return word.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

// The game's words, tested case-sensitively in a fixed order; later words override earlier
// ones and unknown words are ignored.
void cSkeletonAppTolvar::ProcCmdLine()
{
    const std::vector<std::string> words = StdStringSplit(CmdLine != nullptr ? CmdLine : "", " \n\r");
    for (size_t i = 0; i < words.size(); ++i)
    {
        const std::string& w = words[i];
        if (w == "cachedload")
            CachedLoading = true;
        else if (w == "nozip")
            UseZip = false;
        else if (w == "fixfps")
            forcedfpslimit = true;
        else if (w == "1frame")
            g_QuitImmediately = true;
        else if (w == "filelog")
            filelog = true;
        else if (w == "freecam")
            startwithfreecamera = true;
        else if (HasPrefix(w, "ip:"))
        {
            const std::string address = w.substr(3);
            // The address buffer keeps its zero byte: a longer address is refused whole, as a
            // cut one would name another machine.
            if (address.size() >= MMultiPlayer::kConnectIPSize)
                AppRunLog("ip: address of " + std::to_string(address.size()) + " characters refused (at most " +
                       std::to_string(MMultiPlayer::kConnectIPSize - 1) + ")");
            else
                std::memcpy(MMultiPlayer::ConnectIP, address.c_str(), address.size() + 1);
        }
        else if (HasPrefix(w, "localport:"))
            MMultiPlayer::LocalPort = LeadingPort(w.c_str() + 10);
        else if (HasPrefix(w, "connectport:"))
            MMultiPlayer::ConnectPort = LeadingPort(w.c_str() + 12);
        else if (HasPrefix(w, "debug:"))
            continue;
        else if (w == "auto")
        {
            // "auto" takes one word, two for "opak" and "test"; a missing word ends the parse.
            if (i + 1 >= words.size())
                break;
            const std::string& kind = words[++i];
            if (kind == "opak")
            {
                filelog = true;
                if (i + 1 >= words.size())
                    break;
                const std::string& what = words[++i];
                if (what == "classes")
                    cAuto::Instance().InitializeOPakClasses();
                else if (what == "scenes")
                    cAuto::Instance().InitializeOPakScenes();
            }
            else if (kind == "test")
            {
                if (i + 1 >= words.size())
                    break;
                cAuto::Instance().InitializeTest(tString<char>(words[++i].c_str()));
            }
        }
        else if (w == "memlimit")
            m_MemLimit = true;
        else if (w == "nomemlimit")
            m_MemLimit = false;
    }
}

} // namespace Orn

void PresenceClearCallback(uint32_t userIndex)
{
    (void)userIndex;
}

void PresenceSelectInputCallback(uint32_t userIndex)
{
    (void)userIndex;
}

void ProfileNameChangedCallback()
{
}
