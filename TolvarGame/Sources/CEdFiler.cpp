#include "CEdFiler.h"

#include "EdGlobals.h"
#include "MCommand.h"
#include "MVehicleClass.h"
#include "SEntity.h"
#include "SScene.h"
#include "SceneDef.h"
#include "Tv3DMath.h"
#include "TvExtrapolated.h"
#include "TvTokenFile.h"

#include "LuaAPI/cLua.h"
#include "System/CPropTree.h"
#include "System/CPropTreeLibrary.h"
#include "System/CPropValue.h"
#include "classlib/Debugging/CDebugLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

CEdFiler* EdFiler = nullptr;

void InitEditorGlobals()
{
    if (EdFiler == nullptr)
        EdFiler = new CEdFiler();
}

void DestroyEditorGlobals()
{
    delete EdFiler;
    EdFiler = nullptr;
}

namespace
{

void FilerLog(const std::string& line)
{
    CDebugLog::GetDebugLog().LogLine(line);
}

bool SameNoCase(const char* a, const char* b)
{
    return strcasecmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// The pending token ends the current block: end of data, an empty unquoted token, or "}".
bool AtBlockEnd(TvTokenFile& file)
{
    const Orn::tString<char>& next = file.ReadToken();
    return file.IsEOF() || (next.GetLength() == 0 && !file.IsQuoted()) || next == "}";
}

// Skips a balanced "{ ... }" block (the opening brace pending); nothing when no brace.
void SkipBlock(TvTokenFile& file)
{
    if (!file.accept_str("{"))
        return;
    int depth = 1;
    while (depth > 0 && !file.IsEOF())
    {
        const Orn::tString<char> token = file.ReadToken();
        if (file.IsEOF() || (token.GetLength() == 0 && !file.IsQuoted()))
            break;
        if (!file.IsQuoted())
        {
            if (token == "{")
                ++depth;
            else if (token == "}")
                --depth;
        }
        file.accept();
    }
}

float ReadFrameNumber(TvTokenFile& file, bool& ok)
{
    bool good = true;
    const float value = file.accept_float(good);
    if (!good)
    {
        ok = false;
        // The number accept leaves a bad token pending: take it so reading moves on.
        if (!file.IsEOF())
            file.accept();
    }
    return value;
}

const CPropValue* PropOf(const CPropTree* tree, const char* key)
{
    return tree != nullptr ? tree->finditem(key) : nullptr;
}

bool PropBool(const CPropTree* tree, const char* key)
{
    const CPropValue* value = PropOf(tree, key);
    return value != nullptr && value->GetBool();
}

int PropIntOr(const CPropTree* tree, const char* key, int fallback)
{
    const CPropValue* value = PropOf(tree, key);
    return value != nullptr ? value->GetInt() : fallback;
}

const CPropTree* ChildTree(const CPropTree* tree, const char* key)
{
    const CPropValue* value = PropOf(tree, key);
    return value != nullptr ? value->GetTree() : nullptr;
}

// Row-vector product: a applied first.
Orn::cMatrix4x4 Mul(const Orn::cMatrix4x4& a, const Orn::cMatrix4x4& b)
{
    return a * b;
}

// The part of the file read so far, for the loading screen.
float ReadFraction(const TvTokenFile& file)
{
    const size_t size = file.GetSize();
    return size > 0 ? static_cast<float>(file.GetReadPosition()) / static_cast<float>(size) : 0.0f;
}

std::string Cut(const char* text, size_t limit)
{
    std::string s = text != nullptr ? text : "";
    if (s.size() > limit)
        s.resize(limit);
    return s;
}

} // namespace

// ---- Records --------------------------------------------------------------------------------

CEdFiler::CGenData::CGenData(CPropTree* tree, const char* generator, const char* entity, int32_t partyValue,
                             const Orn::cMatrix4x4& frameValue, const char* parent)
    : props(tree)
    , entityName(entity != nullptr ? entity : "")
    , generatorName(generator != nullptr ? generator : "")
    , party(partyValue)
    , frame(frameValue)
    , parentName(parent != nullptr ? parent : "")
{
}

CEdFiler::CGenData::~CGenData()
{
    delete props;
}

bool CEdFiler::NoCase::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

CEdFiler::CEdFiler()
    : m_KeptTypes{ET_LANDSCAPE, ET_FOAM, ET_LANDINGPOINT, ET_GAMEPATH, ET_FAKE_CLOUD}
    , m_AlwaysGeneratedTypes{ET_GAMEPATH, ET_FAKE_CLOUD}
{
}

CEdFiler::~CEdFiler()
{
    UnloadScene();
    m_StartCommands.clear();
    m_Generators.Clear();
}

// ---- Scene file -----------------------------------------------------------------------------

void CEdFiler::LoadScene(const char* fileName, void* user, bool generate, SceneDef* def, const char* subScene,
                         bool preload)
{
    DiscardStartCommands();
    const char* name = fileName != nullptr ? fileName : "";
    const char* sub = subScene != nullptr ? subScene : "";
    TvTokenFile file(Orn::tString<char>(name), kSceneSeparators);
    GetSceneServices().LoadingProgress(2, ReadFraction(file));
    m_FileName = name;
    const char* dot = std::strrchr(name, '.');
    m_BaseName = Cut(dot != nullptr ? std::string(name, static_cast<size_t>(dot - name)).c_str() : "",
                     kMaxBaseName).c_str();
    if (!file.IsOpen())
        FilerLog(std::string("scene \"") + name + "\" cannot be read; it loads as empty");
    m_CreatedInitialised = false;
    m_Aborted = false;

    CPropTree subTree;
    ReadSubScenes(name, sub, subTree);
    if (file.IsOpen() && file.accept_str("header"))
        LoadHeader(file, def, generate, &subTree);

    if ((generate || preload) && file.IsOpen())
    {
        // The scene traffic is read by the traffic reader when it exists; until then its
        // block is consumed and dropped, and emptying it has nothing to do.
        while (!m_Aborted)
        {
            const Orn::tString<char> token = file.ReadToken();
            if (file.IsEOF() || (token.GetLength() == 0 && !file.IsQuoted()))
                break;
            if (file.accept_str("entity"))
            {
                if (!LoadEntity(file, nullptr, user, sub, Orn::cMatrix4x4::Identity(), true, preload))
                    m_Aborted = true;
            }
            else if (file.accept_str("traffic"))
            {
                if (preload)
                {
                    MVehicleClass::MergeClassOrderLists();
                    break;
                }
                InitCreatedOnce();
                SkipBlock(file);
            }
            else if (file.accept_str("groups"))
            {
                if (preload)
                    break;
                InitCreatedOnce();
                LoadPathGroups(file);
            }
            else if (file.accept_str("SceneBrowserGroups"))
            {
                if (preload)
                    break;
                InitCreatedOnce();
                LoadSceneBrowserGroups(file);
            }
            else
            {
                // Not a body keyword: skipped, so the reader always moves on.
                FilerLog(std::string("scene \"") + name + "\": unknown word \"" + token.GetText() + "\" skipped");
                file.accept();
            }
        }
        if (m_Aborted)
            FilerLog(std::string("scene \"") + name + "\": the rest of the file cannot be read and is dropped");
        EndOfLoadClasses(generate, preload);
        InitCreatedOnce();
    }
    file.Close();
    if (generate)
        StartCommands();
}

void CEdFiler::ReadSubScenes(const char* fileName, const char* subScene, CPropTree& subTree)
{
    Orn::cLua lua;
    if (!lua.InitDataState() || !lua.DoFile(kWeatherScript))
    {
        lua.TermState();
        return;
    }
    const Orn::cLua::cVariable weathers = lua.GetGlobalTable().GetVariable("Weathers");
    for (int i = 1; weathers.IsTable(); ++i)
    {
        const Orn::cLua::cVariable entry = weathers.GetVariable(i);
        if (!entry.Valid() || entry.IsNil())
            break;
        if (!entry.IsTable())
            continue;
        const Orn::cLua::cVariable scene = entry.GetVariable("sceneFile");
        if (!scene.IsString() || !SameNoCase(scene.GetString(), fileName))
            continue;
        const Orn::cLua::cVariable subs = entry.GetVariable("SubScenes");
        for (int j = 1; subs.IsTable(); ++j)
        {
            const Orn::cLua::cVariable sub = subs.GetVariable(j);
            if (!sub.Valid() || sub.IsNil())
                break;
            if (!sub.IsTable())
                continue;
            const Orn::cLua::cVariable descriptor = sub.GetVariable("Descriptor");
            if (!descriptor.IsString() || descriptor.GetString()[0] == '\0')
                continue;
            TvTokenFile file(Orn::tString<char>(descriptor.GetString()), kDescriptorSeparators);
            CPropTree read;
            const bool loaded = file.IsOpen() && read.Load(&file, false, nullptr);
            const Orn::cLua::cVariable id = sub.GetVariable("ID");
            if (!loaded || !SameNoCase(id.IsString() ? id.GetString() : "", subScene))
                continue;
            subTree.Merge(&read, false);
            static const char* const kShadowFields[4] = {"g_StaticShadowTexture", "ga_StaticShadowShotOffsetX",
                                                         "ga_StaticShadowShotOffsetZ", "ga_StaticShadowShotSize"};
            for (int k = 0; k < 4; ++k)
            {
                const Orn::cLua::cVariable field = sub.GetVariable(kShadowFields[k]);
                CPropValue* target = subTree.finditem((std::string("g_Terrain.") + kShadowFields[k]).c_str());
                if (field.IsNil() || !field.Valid() || target == nullptr)
                    continue;
                if (k == 0)
                {
                    if (field.IsString())
                        target->Set(field.GetString());
                }
                else if (field.IsInt() || field.IsFloat())
                    target->Set(field.GetFloat());
            }
        }
    }
    lua.TermState();
}

void CEdFiler::LoadHeader(TvTokenFile& file, SceneDef* def, bool generate, CPropTree* subScene)
{
    file.accept_str("{");
    while (!AtBlockEnd(file))
    {
        const Orn::tString<char> word = file.accept_str();
        bool ok = true;
        if (word == "NextUID")
        {
            file.accept_int(ok);
            file.accept_str(";");
        }
        else if (word == "properties")
        {
            auto tree = std::make_unique<CPropTree>();
            if (!tree->Load(&file, false, nullptr))
                break;
            if (PropTreeLibrary != nullptr)
                if (const CPropTree* library = PropTreeLibrary->Get("SceneRootProps"))
                    tree->Merge(library, true);
            if (def != nullptr)
            {
                if (subScene != nullptr)
                    tree->UpdateFromFile(subScene);
                LoadSceneRootProps(tree.get(), def, generate);
                if (generate)
                    SetSceneRootProps(def);
            }
        }
        else if (word == "precache")
        {
            CPropTree dropped;
            if (!dropped.Load(&file, false, nullptr))
                break;
            if (def != nullptr)
                def->mHasPrecache = true;
        }
        else if (word == "uniqueID")
        {
            const int id = file.accept_int(ok);
            file.accept_str(";");
            if (ok && def != nullptr)
                def->mUniqueId = id;
        }
    }
    file.accept_str("}");
}

void CEdFiler::InitCreatedOnce()
{
    if (m_CreatedInitialised)
        return;
    m_CreatedInitialised = true;
    SEntity::InitAll(false);
}

// ---- Entities -------------------------------------------------------------------------------

bool CEdFiler::LoadEntity(TvTokenFile& file, SEntity* parent, void* user, const char* subScene,
                          Orn::cMatrix4x4 parentFrame, bool generate, bool preload, int depth)
{
    if (depth >= kMaxEntityDepth)
    {
        FilerLog("scene \"" + std::string(m_FileName.GetText()) + "\": entities nest deeper than " +
                 std::to_string(kMaxEntityDepth) + " levels");
        return false;
    }
    GetSceneServices().LoadingProgress(2, ReadFraction(file));

    bool ok = true;
    const std::string entityName = Cut(file.accept_str(ok).GetText(), kMaxEntityName);
    if (!ok)
        return false;
    const char* sub = subScene != nullptr ? subScene : "";
    const size_t weather = [&] {
        // The last "_W_" counts.
        return entityName.rfind("_W_");
    }();
    if (weather != std::string::npos)
        generate = SameNoCase(entityName.c_str() + weather + 3, sub);

    file.accept_str("(");
    const std::string generatorName = Cut(file.accept_str(ok).GetText(), 255);
    file.accept_str(")");
    const SEntGenReg* reg = FindGenerator(generatorName.c_str());
    if (reg == nullptr)
        FilerLog("scene \"" + std::string(m_FileName.GetText()) + "\": entity \"" + entityName +
                 "\" names the unknown generator \"" + generatorName + "\"; not generated");

    file.accept_str("{");
    file.accept_str("localframe");
    Orn::cMatrix4x4 frame;
    bool frameOk = true;
    for (int i = 0; i < 16; ++i)
        frame.m[i / 4][i % 4] = ReadFrameNumber(file, frameOk);
    file.accept_str(";");
    bool finite = frameOk;
    for (int i = 0; i < 16; ++i)
        finite = finite && std::isfinite(frame.m[i / 4][i % 4]);
    if (!finite)
    {
        FilerLog("scene \"" + std::string(m_FileName.GetText()) + "\": entity \"" + entityName +
                 "\" has an unreadable or non-finite frame; skipped");
        generate = false;
    }
    else
    {
        const float s2 = frame.m[0][0] * frame.m[0][0] + frame.m[0][1] * frame.m[0][1] + frame.m[0][2] * frame.m[0][2];
        const float s = s2 > 1e-10f ? std::sqrt(s2) : 0.0f;
        NormalMatrix_zy(frame);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                frame.m[r][c] *= s;
    }

    int uid = 0;
    if (file.accept_str("template"))
    {
        file.accept_str(ok);
        file.accept_str(";");
    }
    if (file.accept_str("uid"))
    {
        bool good = true;
        uid = file.accept_int(good);
        file.accept_str(";");
    }

    file.accept_str("properties");
    auto tree = std::make_unique<CPropTree>();
    if (file.accept_str("("))
    {
        do
        {
            bool named = true;
            const Orn::tString<char> libraryName = file.accept_str(named);
            if (!named)
                return false;
            const CPropTree* libraryTree = PropTreeLibrary != nullptr ? PropTreeLibrary->Get(libraryName.GetText()) : nullptr;
            if (libraryTree != nullptr)
                tree->Merge(libraryTree, true);
            else
                FilerLog("scene \"" + std::string(m_FileName.GetText()) + "\": entity \"" + entityName +
                         "\" names the missing library tree \"" + libraryName.GetText() + "\"");
        } while (!file.accept_str(")") && !file.IsEOF());
    }
    // Without library trees the block is read straight into the entity's tree.
    CPropTree own;
    CPropTree* block = tree->GetCount() == 0 ? tree.get() : &own;
    if (!block->Load(&file, false, nullptr))
    {
        FilerLog("scene \"" + std::string(m_FileName.GetText()) + "\": entity \"" + entityName +
                 "\": " + CPropTree::GetLastError());
        return false;
    }
    if (block == &own)
        tree->Merge(&own, false);

    const int type = reg != nullptr ? reg->entityType : 0;
    if (uid != 0)
    {
        std::string path;
        if (m_BaseName.GetLength() > 0 && type == ET_LANDSCAPE)
            path = std::string(m_BaseName.GetText()) + "_LS_" + std::to_string(uid) + ".trn";
        tree->AddString("__EXTDATAPATH", path.c_str());
    }

    const bool hidden = PropBool(tree.get(), "Hidden");
    const char* registryName = reg != nullptr ? NameOf(type) : nullptr;
    SEntity* entity = nullptr;
    bool preloaded = false;
    if (reg != nullptr && !(hidden && m_HoldHiddenObjects) && generate)
    {
        if (NeedToGenerate(registryName, entityName.c_str(), parent, frame, tree.get(), user, parentFrame, false))
        {
            if (preload)
                PreloadRules(reg, registryName, tree.get(), preloaded);
            else if (reg->generator != nullptr)
            {
                entity = reg->generator(type, entityName.c_str(), parent, frame, tree.get(), user);
                if (entity != nullptr)
                {
                    delete entity->mInitEnv;
                    entity->mInitEnv = new InitEnv(tree.get());
                }
            }
        }
    }
    bool treeTaken = false;
    if (reg != nullptr && hidden && m_HoldHiddenObjects && generate &&
        NeedToGenerate(registryName, entityName.c_str(), parent, frame, tree.get(), user, parentFrame, true))
    {
        if (reg->preload != nullptr)
            reg->preload(tree.get());
        if (!preload && m_HiddenObjects.find(entityName) == m_HiddenObjects.end())
        {
            const int party = PropIntOr(tree.get(), "Party", 0);
            m_HiddenObjects.emplace(entityName,
                                    std::make_unique<CGenData>(tree.release(), generatorName.c_str(), entityName.c_str(),
                                                               party, frame, parent != nullptr ? parent->GetName() : ""));
            treeTaken = true;
        }
    }
    (void)treeTaken;

    const Orn::cMatrix4x4 childFrame = Mul(frame, parentFrame);
    const bool childGenerate = entity != nullptr || (preload && preloaded);
    while (file.accept_str("entity"))
        if (!LoadEntity(file, entity, user, subScene, childFrame, childGenerate, preload, depth + 1))
            return false;
    if (!file.accept_str("}"))
    {
        // A block cut off by the end of the data, or a stray word: stop reading here.
        if (file.IsEOF())
            return false;
        FilerLog("scene \"" + std::string(m_FileName.GetText()) + "\": entity \"" + entityName +
                 "\" does not end where expected");
        return false;
    }
    return true;
}

void CEdFiler::RecordUnit(const CPropTree* props, const char* generatorName, const char* entityName, SEntity* parent,
                          const Orn::cMatrix4x4& frame)
{
    m_LaterGenGameUnits.push_back(std::make_unique<CGenData>(props->Clone(), generatorName, entityName,
                                                             PropIntOr(props, "Party", 0), frame,
                                                             parent != nullptr ? parent->GetName() : ""));
}

bool CEdFiler::NeedToGenerate(const char* generatorName, const char* entityName, SEntity* parent,
                              Orn::cMatrix4x4& frame, CPropTree* props, void* user, Orn::cMatrix4x4 parentFrame,
                              bool noRecord)
{
    (void)user;
    if (props == nullptr)
        return false;
    const CPropTree* multi = ChildTree(props, "MultiType");
    if (multi == nullptr)
    {
        if (!noRecord)
            RecordUnit(props, generatorName, entityName, parent, frame);
        return true;
    }
    float x, z;
    if (parent != nullptr)
    {
        // Only the parent's translation is applied, not its rotation.
        const Orn::cVector3 p = parent->ValidateWorld().GetTranslation();
        x = frame.m[3][0] + p.x;
        z = frame.m[3][2] + p.z;
    }
    else
    {
        const Orn::cMatrix4x4 world = Mul(frame, parentFrame);
        x = world.m[3][0];
        z = world.m[3][2];
    }
    if (m_AlwaysGeneratedTypes.count(IdOf(generatorName)) != 0)
        return true;

    SceneGameLink& link = GetSceneGameLink();
    const int mode = link.GetCurrentMultiState();
    static const char* const kModeKeys[8] = {"MultiIslandCapture1v1", "MultiIslandCapture2v2",
                                             "MultiIslandCapture3v3", "MultiIslandCapture4v4", "MultiDuel",
                                             "MultiEscort",           "MultiSiege",            "MultiCompetitive"};
    if (mode >= 0 && mode < 8)
    {
        Orn::cVector3 nw, se;
        link.GetModeZone(mode, nw, se);
        const bool inside = x > nw.x && x < se.x && z > se.z && z < nw.z;
        return inside && PropBool(multi, kModeKeys[mode]);
    }
    const bool inGame = PropBool(props, "GenerateInGame");
    switch (mode)
    {
    case 8:
        if (!inGame)
            return false;
        ForcePreLoad(props, generatorName);
        return true;
    case 9:
        if (!inGame)
            return PropBool(props, "GenerateInEngineMovie");
        if (!noRecord)
            RecordUnit(props, generatorName, entityName, parent, frame);
        ForcePreLoad(props, generatorName);
        return noRecord || PropBool(props, "GenerateInEngineMovie");
    case 10:
        return true;
    default:
        return false;
    }
}

void CEdFiler::LoadPathGroups(TvTokenFile& file)
{
    if (!file.accept_str("{"))
        return;
    while (!AtBlockEnd(file))
    {
        if (file.accept_str("group"))
            LoadPathGroup(file, nullptr);
        else
            file.accept();
    }
    file.accept_str("}");
}

void CEdFiler::LoadPathGroup(TvTokenFile& file, SEntity* unused)
{
    (void)unused;
    bool ok = true;
    file.accept_str("{");
    file.accept_str("GroupName");
    file.accept_str("=");
    file.accept_str(ok);
    file.accept_str("Index");
    file.accept_str("=");
    file.accept_int(ok);
    file.accept_str("}");
}

void CEdFiler::LoadSceneBrowserGroups(TvTokenFile& file)
{
    if (!file.accept_str("{"))
        return;
    while (!AtBlockEnd(file))
    {
        if (file.accept_str("BrowserGroup"))
            LoadSceneBrowserGroup(file);
        else
            file.accept();
    }
    file.accept_str("}");
}

void CEdFiler::LoadSceneBrowserGroup(TvTokenFile& file)
{
    bool ok = true;
    file.accept_str("{");
    for (const char* key : {"GroupName", "GroupID", "Parent"})
    {
        file.accept_str(key);
        file.accept_str("=");
        if (std::strcmp(key, "GroupID") == 0)
            file.accept_int(ok);
        else
            file.accept_str(ok);
    }
    file.accept_str("}");
}

// ---- Start commands -------------------------------------------------------------------------

void CEdFiler::AddCommand(SEntity* entity, const char* command, const char* target)
{
    SStartCommand record;
    record.entity = entity;
    record.command = command != nullptr ? command : "";
    record.target = target != nullptr ? target : "";
    m_StartCommands.push_back(std::move(record));
}

void CEdFiler::DiscardStartCommands()
{
    m_StartCommands.clear();
}

void CEdFiler::StartCommands()
{
    std::vector<SStartCommand> commands;
    commands.swap(m_StartCommands);
    SceneGameLink& link = GetSceneGameLink();
    for (SStartCommand& record : commands)
    {
        SEntity* entity = record.entity.Get();
        MCommand* kind = nullptr;
        for (auto* node = MCommand::Commands().GetHead(); node != nullptr; node = node->m_Next)
            if (SameNoCase(node->m_Item->CommandName(), record.command.GetText()))
            {
                kind = node->m_Item;
                break;
            }
        if (kind == nullptr || entity == nullptr)
            continue;
        if (record.target.GetLength() > 0)
        {
            SScene* scene = link.GetScene();
            SEntity* target = scene != nullptr ? scene->FindByPath(record.target.GetText()) : nullptr;
            if (target != nullptr)
                link.DispatchOrder(entity, kind->CommandName(), target, Orn::cVector3{0.0f, 0.0f, 0.0f});
            continue;
        }
        if (kind->HasTarget())
            continue;
        entity->InvalidateWorld();
        link.DispatchOrder(entity, kind->CommandName(), nullptr, entity->ValidateWorld().GetTranslation());
    }
}

// ---- Registry -------------------------------------------------------------------------------

void CEdFiler::RegisterEntityGenerator(const char* name, int entityType, GeneratorFunc generator, PreloadFunc preload)
{
    if (name == nullptr)
        return;
    auto* record = new SEntGenReg{entityType, generator, preload};
    // A replaced record goes; the item keeps the key as first added.
    if (auto* item = m_Generators.finditem(name))
    {
        delete item->m_Value;
        item->m_Value = record;
        return;
    }
    m_Generators.Add(name, record);
}

const CEdFiler::SEntGenReg* CEdFiler::FindGenerator(const char* name) const
{
    const auto* item = m_Generators.finditem(name);
    return item != nullptr ? item->m_Value : nullptr;
}

int CEdFiler::IdOf(const char* name) const
{
    const SEntGenReg* record = FindGenerator(name);
    return record != nullptr ? record->entityType : 0;
}

const char* CEdFiler::NameOf(int entityType) const
{
    // The bucket scan: buckets in order, each chain from its newest item.
    const char* best = nullptr;
    unsigned bestBucket = ~0u;
    m_Generators.ForEach([&](const Orn::tString<char>& key, SEntGenReg* record) {
        if (record->entityType != entityType)
            return;
        const unsigned bucket = CHash<SEntGenReg*, 64u, true>::Hash(key.GetText()) & 63u;
        if (bucket <= bestBucket)
        {
            bestBucket = bucket;
            best = key.GetText();
        }
    });
    return best;
}

// ---- Precache -------------------------------------------------------------------------------

void CEdFiler::AddToPreCacheVehicle(int classId)
{
    if (classId == kNeverPrecached || SameNoCase(NameOf(classId), "SpawnPoint"))
        return;
    m_PreCacheVehicles.push_back(classId);
}

void CEdFiler::ForcePreLoad(CPropTree* props, const char* generatorName)
{
    const CPropValue* type = PropOf(props, "Type");
    if (type != nullptr && IdOf(generatorName) != ET_GAMEPATH)
        AddToPreCacheVehicle(type->GetInt());
}

void CEdFiler::LoadInitClasses(CPropTree* props, const char* registryName)
{
    auto stockType = [&](const CPropTree* owner, const std::string& key, bool needCount) -> int {
        const CPropTree* stock = ChildTree(owner, key.c_str());
        if (stock == nullptr)
            return -1;
        if (needCount && PropIntOr(stock, "Count", 0) == 0)
            return -1;
        return PropIntOr(stock, "Type", 0);
    };
    if (SameNoCase(registryName, "AirField") || SameNoCase(registryName, "MotherShipGen"))
    {
        for (int n = 1; n <= 12; ++n)
        {
            const int type = stockType(props, "PlaneStock " + std::to_string(n), true);
            if (type >= 0)
                MVehicleClass::AddClassOrderInitAllID(type);
        }
        const int slots = std::min(PropIntOr(props, "NumSlots", 0), 4096);
        for (int n = 1; n <= slots; ++n)
        {
            const int type = stockType(props, "Slot " + std::to_string(n), true);
            if (type >= 0)
                MVehicleClass::AddClassOrderInitAllID(type);
        }
    }
    else if (SameNoCase(registryName, "Shipyard"))
    {
        for (int n = 1; n <= 20; ++n)
        {
            const int type = stockType(props, "Stock " + std::to_string(n), false);
            if (type > 0)
                MVehicleClass::AddClassOrderInitAllID(type);
        }
    }
    else if (SameNoCase(registryName, "SpawnPoint"))
    {
        const bool duel = GetSceneGameLink().GetCurrentMultiState() == 4;
        int n = 1;
        for (const char* list : {"JapanList", "AlliedList"})
        {
            const CPropTree* tree = ChildTree(props, list);
            for (; tree != nullptr; ++n)
            {
                const CPropTree* stock = ChildTree(tree, ("Stock " + std::to_string(n)).c_str());
                if (stock == nullptr)
                    break;
                if (PropIntOr(stock, "Count", 0) != 0 && !duel)
                    MVehicleClass::AddClassOrderInitAllID(PropIntOr(stock, "Type", 0));
            }
        }
    }
}

void CEdFiler::PreloadRules(const SEntGenReg* reg, const char* registryName, CPropTree* props, bool& preloaded)
{
    const int type = reg->entityType;
    const bool unitWithType = PropOf(props, "Type") != nullptr && type != ET_GAMEPATH && type != ET_LANDVEHICLE &&
                              type != ET_LANDFORT && type != ET_COMMANDBUILDING && type != ET_WATERMINE &&
                              type != ET_SPAWNPOINT;
    if (unitWithType)
        MVehicleClass::AddClassOrderID(PropIntOr(props, "Type", 0));
    if (unitWithType || type == ET_SPAWNPOINT || type == ET_LANDSCAPE)
    {
        LoadInitClasses(props, registryName);
        if (reg->preload != nullptr)
            reg->preload(props);
        preloaded = true;
    }
}

void CEdFiler::EndOfLoadClasses(bool generate, bool preload)
{
    SceneGameLink& link = GetSceneGameLink();
    for (int slot = 0; slot < 8; ++slot)
        if (link.GetUnlockedClass(slot) > 0)
            m_PreCacheVehicles.push_back(link.GetUnlockedClass(slot));
    if (preload)
    {
        Orn::cLua* lua = link.GetScriptState();
        if (lua == nullptr || lua->GetState() == nullptr)
            return;
        const Orn::cLua::cVariable classes = lua->GetGlobalTable().GetVariable("VehicleClass");
        for (const int id : m_PreCacheVehicles)
        {
            if (id == 71 || !classes.IsTable())
                continue;
            const Orn::cLua::cVariable entry = classes.GetVariable(id);
            const Orn::cLua::cVariable type = entry.IsTable() ? entry.GetVariable("Type") : Orn::cLua::cVariable();
            if (!type.IsString())
                continue;
            const char* text = type.GetString();
            if (text[0] == '\0' || (!SameNoCase(text, "CommandBuilding") && !SameNoCase(text, "LandFort") &&
                                    !SameNoCase(text, "LandVehicle")))
                MVehicleClass::AddClassOrderID(id);
        }
    }
    else if (generate)
    {
        for (const int id : m_PreCacheVehicles)
            MVehicleClass::Get(id, true);
        if (link.InSession())
            for (int slot = 0; slot < 8; ++slot)
                if (link.GetUnlockedClass(slot) != -1)
                    link.SetBuiltClass(slot, MVehicleClass::Get(link.GetUnlockedClass(slot), true));
    }
}

// ---- Hidden templates and recorded units ----------------------------------------------------

CEdFiler::CGenData* CEdFiler::GetHiddenObject(const char* name) const
{
    const auto it = m_HiddenObjects.find(name != nullptr ? name : "");
    return it != m_HiddenObjects.end() ? it->second.get() : nullptr;
}

SEntity* CEdFiler::GenerateFromTemplate(CGenData& data, const char* newName, const Orn::cMatrix4x4& frameIn,
                                        const CPropTree* envTree)
{
    const SEntGenReg* reg = FindGenerator(data.generatorName.c_str());
    if (reg == nullptr || reg->generator == nullptr)
        return nullptr;
    SScene* scene = GetSceneGameLink().GetScene();
    SEntity* parent = data.parentName.GetLength() > 0 && scene != nullptr ? scene->FindByPath(data.parentName.GetText())
                                                                          : nullptr;
    Orn::cMatrix4x4 frame = frameIn;
    if (!NeedToGenerate(NameOf(reg->entityType), newName, parent, frame, data.props, nullptr,
                        Orn::cMatrix4x4::Identity(), false))
        return nullptr;
    SEntity* entity = reg->generator(reg->entityType, newName, parent, frame, data.props, nullptr);
    if (entity != nullptr)
    {
        delete entity->mInitEnv;
        entity->mInitEnv = new InitEnv(envTree != nullptr ? envTree : data.props);
    }
    SEntity::InitAll(false);
    return entity;
}

SEntity* CEdFiler::Generate(const char* templateName, const char* newName, const Orn::cVector3& position, float heading)
{
    CGenData* data = GetHiddenObject(templateName);
    if (data == nullptr)
        return nullptr;
    Orn::cMatrix4x4 frame = data->frame;
    frame.m[3][0] = position.x;
    frame.m[3][1] = position.y;
    frame.m[3][2] = position.z;
    if (heading < 6.2831855f)
    {
        const float c = std::cos(heading), s = std::sin(heading);
        const float axes[3][3] = {{c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c}};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                frame.m[r][k] = axes[r][k];
    }
    return GenerateFromTemplate(*data, newName, frame, nullptr);
}

SEntity* CEdFiler::Generate(const char* templateName, const char* newName, const CPropTree* extra)
{
    CGenData* data = GetHiddenObject(templateName);
    if (data == nullptr)
        return nullptr;
    if (extra == nullptr)
        return GenerateFromTemplate(*data, newName, data->frame, nullptr);
    std::unique_ptr<CPropTree> merged(data->props->Clone());
    merged->Merge(extra, true);
    return GenerateFromTemplate(*data, newName, data->frame, merged.get());
}

void CEdFiler::DeleteHiddenObjList()
{
    m_HiddenObjects.clear();
}

void CEdFiler::ClearLaterGenGameUnits()
{
    m_LaterGenGameUnits.clear();
}

void CEdFiler::UnloadScene()
{
    m_HiddenObjects.clear();
    m_LaterGenGameUnits.clear();
}

void CEdFiler::GenerateLaterGenGameUnits()
{
    SceneGameLink& link = GetSceneGameLink();
    SScene* scene = link.GetScene();
    if (scene != nullptr)
    {
        std::vector<SEntity*> doomed;
        for (SEntity* top = scene->RootEntities().mFirst; top != nullptr; top = top->mNextSibling)
        {
            if (!IsKeptType(top->mType))
            {
                doomed.push_back(top);
                continue;
            }
            for (SEntity* child = top->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
                if (!IsKeptType(child->mType))
                    doomed.push_back(child);
        }
        for (SEntity* entity : doomed)
            entity->SetKill(SEntity::KR_SOFT);
        TvExtrapolated::ZeroTimeCycle(false);
        scene->DoRealKill();
        TvExtrapolated::ZeroTimeCycle(false);
        for (int i = 0; i < 3; ++i)
        {
            scene->Move(0.0f);
            TvExtrapolated::ZeroTimeCycle(false);
        }
    }
    link.SetMultiState(8);
    for (const auto& record : m_LaterGenGameUnits)
    {
        const SEntGenReg* reg = FindGenerator(record->generatorName.c_str());
        if (reg == nullptr || reg->generator == nullptr || IsKeptType(reg->entityType))
            continue;
        SEntity* parent = record->parentName.GetLength() > 0 && scene != nullptr
                              ? scene->FindByPath(record->parentName.GetText())
                              : nullptr;
        SEntity* entity =
            reg->generator(reg->entityType, record->entityName.c_str(), parent, record->frame, record->props, nullptr);
        if (entity != nullptr)
        {
            delete entity->mInitEnv;
            entity->mInitEnv = new InitEnv(record->props);
        }
    }
    SEntity::InitAll(false);
    SEntity::InitAll(false);
    StartCommands();
    if (scene != nullptr)
    {
        TvExtrapolated::ZeroTimeCycle(true);
        scene->DoRealKill();
        TvExtrapolated::ZeroTimeCycle(true);
        for (int i = 0; i < 3; ++i)
        {
            scene->Move(0.0f);
            TvExtrapolated::ZeroTimeCycle(true);
        }
    }
    m_LaterGenGameUnits.clear();
}
