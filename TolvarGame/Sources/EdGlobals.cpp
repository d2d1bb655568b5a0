#include "EdGlobals.h"

#include "CEdFiler.h"
#include "GGame.h"
#include "MNetEntity.h"
#include "MCommand.h"
#include "CmdTarget.h"
#include "SScene.h"
#include "SceneDef.h"

#include "LuaAPI/cLua.h"
#include "Sound/cSoundSystem.h"
#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/OrnRandom.h"
#include "System/StdStringSplit.h"
#include "System/cFileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <lua.h>

// ---- Links ----------------------------------------------------------------------------------

namespace
{

SceneServices g_DefaultSceneServices;
SceneGameLink g_DefaultSceneGameLink;
SceneServices* g_SceneServices = nullptr;
SceneGameLink* g_SceneGameLink = nullptr;
bool g_SceneSpectatorEnabled = true;

} // namespace

SceneServices& GetSceneServices()
{
    return g_SceneServices != nullptr ? *g_SceneServices : g_DefaultSceneServices;
}

void SetSceneServices(SceneServices* services)
{
    g_SceneServices = services;
}

SceneGameLink& GetSceneGameLink()
{
    return g_SceneGameLink != nullptr ? *g_SceneGameLink : g_DefaultSceneGameLink;
}

void SetSceneGameLink(SceneGameLink* link)
{
    g_SceneGameLink = link;
}

bool SceneSpectatorEnabled()
{
    return g_SceneSpectatorEnabled;
}

int32_t SceneServices::LoadSample(const char* name)
{
    Orn::cSoundSystem* sound = Orn::cSoundSystem::s_InstanceDirect;
    return sound != nullptr && name != nullptr ? sound->LoadSample(Orn::tString<char>(name)) : 0;
}

void SceneServices::ClearFileMap()
{
    if (Orn::cFileSystem* files = Orn::cFileSystem::s_InstanceDirect)
        files->ClearFileMap();
}

void SceneServices::AddFileMap(const char* name, const char* newName)
{
    if (Orn::cFileSystem* files = Orn::cFileSystem::s_InstanceDirect)
        files->AddFileMap(Orn::tString<char>(name), Orn::tString<char>(newName));
}

int SceneGameLink::GetCurrentMultiState() const
{
    return Game != nullptr ? Game->GetCurrentMultiState() : GGame::kMultiStateSolo;
}

void SceneGameLink::SetMultiState(int state)
{
    if (Game != nullptr)
        Game->SetMultiState(state, false);
}

void SceneGameLink::GetModeZone(int mode, Orn::cVector3& northWest, Orn::cVector3& southEast) const
{
    const int m = std::clamp(mode, 0, 7);
    northWest = Game != nullptr ? Game->m_BorderModes[m][0] : GGame::BorderMulti[m][0];
    southEast = Game != nullptr ? Game->m_BorderModes[m][1] : GGame::BorderMulti[m][1];
}

void SceneGameLink::InitDefBorder()
{
    if (Game != nullptr)
        Game->InitDefBorder();
}

void SceneGameLink::SetBorderParty(int side, int index, int party)
{
    if (Game != nullptr)
        Game->SetBorderParty(side, index, party);
}

SScene* SceneGameLink::GetScene() const
{
    return SScene::GameScene;
}

bool SceneGameLink::InSession() const
{
    return Game != nullptr && Game->m_MultiPlayer.IsNetworkGame();
}

void SceneGameLink::SetSpectatorEnabled(bool on)
{
    g_SceneSpectatorEnabled = on;
}

Orn::tString<char> SceneGameLink::GetSelectedScenePath() const
{
    const SceneDef* def = Game != nullptr ? Game->GetCurrentSceneDef() : nullptr;
    return def != nullptr ? def->mPath : Orn::tString<char>();
}

Orn::cLua* SceneGameLink::GetScriptState() const
{
    return Game != nullptr ? &Game->m_Lua : nullptr;
}

void SceneGameLink::DispatchOrder(SEntity* entity, const char* command, SEntity* target, const Orn::cVector3& point)
{
    auto* unit = dynamic_cast<MNetEntity*>(entity);
    const MCommand* order = MCommand::FindByName(command);
    if (unit == nullptr || order == nullptr)
        return;
    CmdTarget where;
    if (target != nullptr)
        where.Init(dynamic_cast<SGameEntity*>(target), 0.0f);
    else
        where = CmdTarget::Point(point);
    unit->DispatchOrder(*order, where, true);
}

// ---- Value rules ----------------------------------------------------------------------------

namespace
{

const CPropValue* RootValue(const CPropTree* tree, const char* key)
{
    return tree != nullptr ? tree->finditem(key) : nullptr;
}

const CPropTree* RootBlock(const CPropTree* tree, const char* key)
{
    const CPropValue* value = RootValue(tree, key);
    return value != nullptr ? value->GetTree() : nullptr;
}

float RootNumber(const CPropValue& value)
{
    return value.GetType() == PROP_INT ? static_cast<float>(value.GetInt()) : value.GetFloat();
}

// Optional and required keys alike: a missing key keeps the target.
void RootFloat(const CPropTree* tree, const char* key, float& target)
{
    if (const CPropValue* value = RootValue(tree, key))
        target = RootNumber(*value);
}

void RootFloatScaled(const CPropTree* tree, const char* key, float& target, double scale)
{
    if (const CPropValue* value = RootValue(tree, key))
        target = static_cast<float>(static_cast<double>(RootNumber(*value)) * scale);
}

void RootInt(const CPropTree* tree, const char* key, int32_t& target)
{
    if (const CPropValue* value = RootValue(tree, key))
        target = value->GetInt();
}

void RootBool(const CPropTree* tree, const char* key, bool& target)
{
    if (const CPropValue* value = RootValue(tree, key))
        target = value->GetBool();
}

// A boolean value only.
void RootBoolTyped(const CPropTree* tree, const char* key, bool& target)
{
    const CPropValue* value = RootValue(tree, key);
    if (value != nullptr && value->GetType() == PROP_BOOL)
        target = value->GetBool();
}

// The text of any value (an enumerator's name, a string); absent keeps the target.
void RootText(const CPropTree* tree, const char* key, Orn::tString<char>& target)
{
    if (const CPropValue* value = RootValue(tree, key))
        target = value->GetStr();
}

// A string value only.
void RootString(const CPropTree* tree, const char* key, Orn::tString<char>& target)
{
    const CPropValue* value = RootValue(tree, key);
    if (value != nullptr && value->GetType() == PROP_STRING)
        target = value->GetStr();
}

float Linear(float c)
{
    return std::pow(c, 2.2f);
}

template <class C>
void Linearise(C& colour)
{
    if (!GetSceneServices().IsHDR())
        return;
    colour.r = Linear(colour.r);
    colour.g = Linear(colour.g);
    colour.b = Linear(colour.b);
}

// R, G, B of a colour block into the colour; false when the key holds no block.
template <class C>
bool RootRGB(const CPropTree* tree, const char* key, C& colour, const CPropTree** blockOut = nullptr)
{
    const CPropTree* block = RootBlock(tree, key);
    if (blockOut != nullptr)
        *blockOut = block;
    if (block == nullptr)
        return false;
    RootFloat(block, "R", colour.r);
    RootFloat(block, "G", colour.g);
    RootFloat(block, "B", colour.b);
    return true;
}

void RootColourArray(const CPropTree* tree, const char* key, float (&colour)[4])
{
    const CPropTree* block = RootBlock(tree, key);
    if (block == nullptr)
        return;
    RootFloat(block, "R", colour[0]);
    RootFloat(block, "G", colour[1]);
    RootFloat(block, "B", colour[2]);
}

void AddHdrPrefix(Orn::tString<char>& name)
{
    // Applying a root block again (header pass, then full pass) must not stack prefixes.
    if (std::strncmp(name.GetText(), "HDR_", 4) != 0)
        name = Orn::tString<char>("HDR_") + name;
}

} // namespace

// ---- Driver ---------------------------------------------------------------------------------

void LoadSceneRootProps(const CPropTree* root, SceneDef* def, bool generate)
{
    if (def == nullptr)
        return;
    SceneServices& services = GetSceneServices();
    SceneGameLink& link = GetSceneGameLink();

    RootString(root, "FileSystemLua", def->mFileSystemLua);
    RootString(root, "Title", def->mTitle);
    if (RootValue(root, "GameStageScript") != nullptr)
        RootText(root, "GameStageScript", def->mStageScripts[SceneDef::kSoloStage]);
    else
        RootText(root, "StageScript", def->mStageScripts[SceneDef::kSoloStage]);
    RootText(root, "StageScriptDuel", def->mStageScripts[4]);
    RootText(root, "StageScriptEscort", def->mStageScripts[5]);
    RootText(root, "StageScriptSiege", def->mStageScripts[6]);
    RootText(root, "StageScriptCompetiton", def->mStageScripts[7]);
    RootText(root, "StageScriptIslandCapture", def->mStageScripts[3]);
    for (int slot = 0; slot < 3; ++slot)
        def->mStageScripts[slot] = def->mStageScripts[3];

    const CPropValue* value = RootValue(root, "DummyAIEnabled");
    def->mDummyAIEnabled = value != nullptr ? value->GetInt() : 3;
    value = RootValue(root, "CompetitiveModeParty");
    def->mCompetitiveModeParty = value != nullptr ? value->GetInt() : 0;
    value = RootValue(root, "MaxPlayerNum");
    // The slot table has eight places: a larger count would index past it.
    def->mMaxPlayerNum = std::clamp(value != nullptr ? value->GetInt() : SceneDef::kMaxPlayers, 0, SceneDef::kMaxPlayers);
    RootText(root, "LocKitPaths", def->mLocKitPaths);

    if (const CPropTree* multiPlay = RootBlock(root, "MultiPlay"))
        for (int slot = 0; slot < SceneDef::kPlayerBlocks; ++slot)
            SetPlayerProps(slot, multiPlay, def);
    if (const CPropTree* ocean = RootBlock(root, "g_Ocean"))
        SetOceanProps(ocean, def);
    services.SetIdleCameraPos(RootValue(root, "IdleCameraPos"));
    if (const CPropTree* weather = RootBlock(root, "g_Weather"))
        SetWeatherProps(weather, def);
    else
        def->mOceanWeatherParam = TvOceanWeatherParam();
    value = RootValue(root, "AffterEffects");
    if (value != nullptr && value->GetType() == PROP_STRING)
        SetAffterEffects(value->GetStr(), def);
    if (generate)
        if (const CPropTree* sound = RootBlock(root, "Sound"))
            SetSoundProps(sound, def);
    if (const CPropTree* map = RootBlock(root, "Map"))
        SetBorderProps(map, def);
    else
        link.InitDefBorder();
    if (const CPropTree* env = RootBlock(root, "g_Environment"))
        SetEnvProps(env, def);
    if (const CPropTree* terrain = RootBlock(root, "g_Terrain"))
        SetTerrProps(terrain, def);
    if (const CPropTree* post = RootBlock(root, "g_PostProcess"))
        SetPostProcProps(post, def);
    if (const CPropTree* cloud = RootBlock(root, "Cloud"))
        SetCloudProps(cloud, def);
    def->mLightHorizontalAngleCopy = def->mLightHorizontalAngle;
    def->mLightVerticalAngleCopy = def->mLightVerticalAngle;
    RootBool(root, "GroundCollision", def->mGroundCollision);
    value = RootValue(root, "SpectatorEnabled");
    link.SetSpectatorEnabled(value != nullptr && value->GetType() == PROP_BOOL ? value->GetBool() : true);
}

void SetSceneRootProps(SceneDef* def)
{
    if (def == nullptr)
        return;
    SceneServices& services = GetSceneServices();
    const TvOceanWeatherParam& ow = def->mOceanWeatherParam;
    services.SetStringParam("ReflectionCubeMap", ow.m_ReflCubemap.GetText());
    services.SetStringParam("CloudShadowMap", ow.m_CloudShadowMap.GetText());
    services.SetStringParam("DiffAtlas_A", ow.m_DiffAtlas.GetText());
    services.SetStringParam("DiffAtlas_B", ow.m_DiffAtlas.GetText());
    services.SetStringParam("NormAtlas", ow.m_NormAtlas.GetText());
    services.SetStringParam("MaskTexture", ow.m_MaskTexture.GetText());
    services.SetStringParam("NoiseTexture", ow.m_NoiseTexture.GetText());
    services.SetStringParam("TerrainLUT", TvOceanWeatherParam::m_TerrainLUT.GetText());
    services.SetStringParam("StaticShadowTexture", ow.m_StaticShadowTexture.GetText());
    services.LoadShaderTextures();
    for (int slot = 0; slot < 3; ++slot)
    {
        sAmbientSound& ambient = def->mAmbientSounds[slot];
        if (ambient.m_Sample != 0 || ambient.m_SoundFile.GetLength() == 0)
            continue;
        ambient.m_Sample = services.LoadSample(ambient.m_SoundFile.GetText());
        services.SetAmbientSound(ambient, slot);
    }
    services.ClearFileMap();
    if (def->mFileSystemLua.GetLength() > 0)
    {
        Orn::cLua lua;
        if (lua.InitDataState() && lua.DoFile(def->mFileSystemLua.GetText()))
        {
            const Orn::cLua::cVariable files = lua.GetGlobalTable().GetVariable("Files");
            for (int i = 1; files.IsTable(); ++i)
            {
                const Orn::cLua::cVariable entry = files.GetVariable(i);
                if (entry.IsNil() || !entry.Valid())
                    break;
                const Orn::cLua::cVariable name = entry.GetVariable("name");
                const Orn::cLua::cVariable newName = entry.GetVariable("newname");
                if (!name.IsString() || !newName.IsString())
                    continue;
                // Both names stay inside the data: a text with a NUL would hide its real end.
                newName.Push();
                size_t length = 0;
                lua_tolstring(lua.GetState(), -1, &length);
                lua_pop(lua.GetState(), 1);
                const char* target = newName.GetString();
                if (length != std::strlen(target) || !Orn::cLua::IsSafePath(target) ||
                    !Orn::cLua::IsSafePath(name.GetString()))
                {
                    Orn::cLua::Log("%s: Files[%d] refused: not a relative data path", def->mFileSystemLua.GetText(), i);
                    continue;
                }
                services.AddFileMap(name.GetString(), target);
            }
        }
        lua.TermState();
    }
    services.LoadFoliageTextures();
}

void SetAffterEffects(const char* list, SceneDef* def)
{
    if (list == nullptr || def == nullptr)
        return;
    for (const std::string& piece : StdStringSplit(list, ","))
    {
        std::string name = piece.substr(0, 255);
        while (!name.empty() && name.back() == '"')
            name.pop_back();
        if (name.size() >= 2 && name.front() == '"')
            name.erase(0, name.find_first_not_of('"'));
        def->mAffterEffects.emplace_back(name.c_str());
    }
}

// ---- Player slots and map border ------------------------------------------------------------

void SetPlayerProps(int slot, const CPropTree* multiPlay, SceneDef* def)
{
    static const char* const kPlayerEditorStrings[SceneDef::kPlayerBlocks] = {
        "Player1", "Player2", "Player3", "Player4", "Player5", "Player6", "Player7", "Player8"};
    if (def == nullptr || slot < 0 || slot >= SceneDef::kPlayerBlocks)
        return;
    const CPropTree* block = RootBlock(multiPlay, kPlayerEditorStrings[slot]);
    if (block == nullptr)
        return;
    SceneDef::PlayerBlock& player = def->mPlayers[slot];
    RootInt(block, "Party", player.party);
    RootInt(block, "Race", player.race);
    for (int j = 0; j < 5; ++j)
    {
        SceneDef::UnitEntry& unit = player.units[j];
        unit.icon = -1;
        const std::string unitKey = "Unit" + std::to_string(j);
        const CPropTree* unitBlock = RootBlock(block, unitKey.c_str());
        if (unitBlock == nullptr)
            continue;
        RootText(unitBlock, "Name", unit.name);
        RootInt(unitBlock, "Icon", unit.icon);
        RootInt(unitBlock, "ClassId", unit.classId);
        RootText(unitBlock, "ClassName", unit.className);
        for (int k = 0; k < 4; ++k)
        {
            const std::string poolKey = "Pool" + std::to_string(k);
            const CPropTree* poolBlock = RootBlock(unitBlock, poolKey.c_str());
            if (poolBlock == nullptr)
            {
                unit.pools[k].icon = -1;
                continue;
            }
            RootInt(poolBlock, "Icon", unit.pools[k].icon);
            RootInt(poolBlock, "Num", unit.pools[k].count);
        }
    }
}

void SetBorderProps(const CPropTree* map, SceneDef* def)
{
    (void)def;
    static const char* const kCorners[16] = {
        "IslandCapture1v1_nw", "IslandCapture1v1_se", "IslandCapture2v2_nw", "IslandCapture2v2_se",
        "IslandCapture3v3_nw", "IslandCapture3v3_se", "IslandCapture4v4_nw", "IslandCapture4v4_se",
        "Duel_nw",             "Duel_se",             "Escort_nw",           "Escort_se",
        "Siege_nw",            "Siege_se",            "Competitive_nw",      "Competitive_se"};
    float size[2] = {GGame::DefSceneSize[0], GGame::DefSceneSize[1]};
    RootFloat(map, "BorderSizeX", size[0]);
    RootFloat(map, "BorderSizeY", size[1]);
    const CPropTree* sizes = RootBlock(map, "MultiPlayMapSizes");
    if (sizes == nullptr)
        return;
    for (int i = 0; i < 16; ++i)
        if (const CPropValue* corner = RootValue(sizes, kCorners[i]))
            GGame::BorderMulti[i / 2][i % 2] = corner->GetVector();
    GGame::DefSceneSize[0] = size[0];
    GGame::DefSceneSize[1] = size[1];
    SceneGameLink& link = GetSceneGameLink();
    link.InitDefBorder();
    // Neighbouring zones alternate between the two sides around the ring.
    for (int side = 0; side < 4; ++side)
        for (int index = 0; index < 3; ++index)
            link.SetBorderParty(side, index, (side + index) % 2);
}

// ---- Post-processing ------------------------------------------------------------------------

void SetPostProcProps(const CPropTree* block, SceneDef* def)
{
    SceneServices& services = GetSceneServices();
    if (const CPropTree* hdr = RootBlock(block, "HDR"))
    {
        sHDRParams p;
        RootFloat(hdr, "BrightPassTreshold", p.BrightPassTreshold);
        RootFloat(hdr, "BrightPassOffset", p.BrightPassOffset);
        RootFloat(hdr, "MiddleGray", p.MiddleGray);
        if (const CPropValue* v = RootValue(hdr, "AdaptationPercent"))
            p.AdaptationPercent = 1.0f - RootNumber(*v) / 100.0f;
        RootFloat(hdr, "BloomScale", p.BloomScale);
        RootFloat(hdr, "MinLuminance", p.MinLuminance);
        RootFloat(hdr, "MaxLuminance", p.MaxLuminance);
        RootFloat(hdr, "NewHDRParam0", p.NewHDRParam0);
        RootFloat(hdr, "NewHDRParam1", p.NewHDRParam1);
        RootBool(hdr, "AntiBandingON", p.AntiBandingON);
        RootFloat(hdr, "ParticleLuminanceMul", p.ParticleLuminanceMul);
        services.SetHDRParams(p);
    }
    if (const CPropTree* blur = RootBlock(block, "MotionBlur"))
    {
        sMotionBlurParams p;
        RootFloat(blur, "MaxVelocity", p.MaxVelocity);
        RootFloat(blur, "VelocityScale", p.VelocityScale);
        RootFloat(blur, "MinSpeed", p.MinSpeed);
        RootFloat(blur, "Divider", p.Divider);
        RootFloat(blur, "MaxBlur", p.MaxBlur);
        services.SetMotionBlurParams(p);
    }
    if (const CPropTree* wave = RootBlock(block, "UnderWaterWave"))
    {
        sWaveParams p;
        RootFloat(wave, "HorizSpeed", p.HorizSpeed);
        RootFloat(wave, "HorizScale", p.HorizScale);
        RootFloat(wave, "HorizPhase", p.HorizPhase);
        RootFloatScaled(wave, "HorizAmplitude", p.HorizAmplitude, 0.001);
        RootFloat(wave, "VertSpeed", p.VertSpeed);
        RootFloat(wave, "VertScale", p.VertScale);
        RootFloat(wave, "VertPhase", p.VertPhase);
        RootFloatScaled(wave, "VertAmplitude", p.VertAmplitude, 0.001);
        services.SetWaveParams(p);
    }
    if (const CPropTree* colorize = RootBlock(block, "Colorize"); colorize != nullptr && def != nullptr)
    {
        RootText(colorize, "TextureName", def->mColorizeTexture);
        RootText(colorize, "TextureNameUW", def->mColorizeTextureUW);
        RootText(colorize, "TextureNameOldFilm", def->mColorizeTextureOldFilm);
        RootText(colorize, "TextureNameOldFilmUW", def->mColorizeTextureOldFilmUW);
    }
}

// ---- Sound ----------------------------------------------------------------------------------

namespace
{

// A string value of at least one character.
const char* RootNonEmptyString(const CPropTree* tree, const char* key)
{
    const CPropValue* value = RootValue(tree, key);
    return value != nullptr && value->GetType() == PROP_STRING && value->GetStr()[0] != '\0' ? value->GetStr() : nullptr;
}

void LoadAmbientSound(const CPropTree* ambient, const char* entry, int slot, SceneDef* def)
{
    const CPropTree* block = RootBlock(ambient, entry);
    if (block == nullptr)
        return;
    const char* file = RootNonEmptyString(block, "FileName");
    if (file == nullptr)
        return;
    sAmbientSound& sound = def->mAmbientSounds[slot];
    sound.m_SoundFile = Orn::tString<char>("sound/environment/") + file;
    const CPropValue* distance = RootValue(block, "Distance");
    if (distance != nullptr && distance->GetType() == PROP_FLOAT)
        sound.m_Distance = distance->GetFloat();
    distance = RootValue(block, "Distance2");
    if (distance != nullptr && distance->GetType() == PROP_FLOAT)
        sound.m_Distance2 = distance->GetFloat();
}

void LoadPredefMusic(const CPropValue* value, int party, int level, SceneDef* def)
{
    sGameMusic& music = def->mPredefMusic[party][level];
    music.m_SoundFile = "";
    music.m_Channel = "";
    if (const CPropTree* block = value != nullptr ? value->GetTree() : nullptr)
    {
        if (const char* file = RootNonEmptyString(block, "FileName"))
            music.m_SoundFile = Orn::tString<char>("sound/music/") + file;
        if (const char* channel = RootNonEmptyString(block, "Channel"))
            music.m_Channel = channel;
        if (const char* effect = RootNonEmptyString(block, "SoundEffect"))
            music.m_Sample = GetSceneServices().LoadSample(effect);
    }
    GetSceneServices().SetPredefMusic(music, party, level);
}

} // namespace

void SetSoundProps(const CPropTree* block, SceneDef* def)
{
    if (def == nullptr)
        return;
    if (const CPropTree* ambient = RootBlock(block, "Ambient"))
    {
        LoadAmbientSound(ambient, "Ocean", 0, def);
        LoadAmbientSound(ambient, "Air", 1, def);
        LoadAmbientSound(ambient, "Underwater", 2, def);
    }
    const CPropTree* music = RootBlock(block, "Music");
    if (music == nullptr)
        return;
    static const char* const kLevels[9] = {"Default", "Tension", "Action",  "Victory", "Defeat",
                                           "Calm",    "Custom1", "Custom2", "Custom3"};
    for (int party = 0; party < 2; ++party)
    {
        const CPropTree* partyBlock = RootBlock(music, party == 0 ? "Party0" : "Party1");
        if (partyBlock == nullptr)
            continue;
        for (int level = 0; level < 9; ++level)
            LoadPredefMusic(RootValue(partyBlock, kLevels[level]), party, level, def);
    }
}

// ---- Clouds ---------------------------------------------------------------------------------

void SetCloudProps(const CPropTree* block, SceneDef* def)
{
    if (def == nullptr)
        return;
    def->mCloudAreaCount = 0;
    for (int i = 0; i < SceneDef::kMaxCloudAreas; ++i)
    {
        char key[8];
        std::snprintf(key, sizeof key, "Area%02d", i);
        const CPropTree* area = RootBlock(block, key);
        const CPropValue* num = RootValue(area, "Num");
        if (area == nullptr || num == nullptr || num->GetInt() == 0)
            continue;
        SCloudArea& record = def->mCloudAreas[def->mCloudAreaCount++];
        static const char* const kBox[6] = {"BoxMinX", "BoxMinY", "BoxMinZ", "BoxMaxX", "BoxMaxY", "BoxMaxZ"};
        for (int k = 0; k < 3; ++k)
        {
            RootFloat(area, kBox[k], record.m_BoxMin[k]);
            RootFloat(area, kBox[k + 3], record.m_BoxMax[k]);
        }
        // The count sizes what generation places: bounded before anything is made.
        record.m_CloudNum = std::clamp(num->GetInt(), 0, 1000);
        RootFloat(area, "SmallWeight", record.m_SmallWeight);
        RootFloat(area, "MediumWeight", record.m_MediumWeight);
        RootFloat(area, "BigWeight", record.m_BigWeight);
    }
    GenerateClouds(def);
}

void GenerateClouds(SceneDef* def)
{
    if (def == nullptr)
        return;
    ++def->mCloudGenerations;
    const CEdFiler::SEntGenReg* row = EdFiler != nullptr ? EdFiler->FindGenerator("Cloud") : nullptr;
    SScene* scene = GetSceneGameLink().GetScene();
    if (row == nullptr || row->generator == nullptr || scene == nullptr)
        return;
    static const char* const kSizes[3] = {"CloudSmall", "CloudMedium", "CloudBig"};
    for (int a = 0; a < def->mCloudAreaCount; ++a)
    {
        const SCloudArea& area = def->mCloudAreas[a];
        const float total = area.m_SmallWeight + area.m_MediumWeight + area.m_BigWeight;
        for (int n = 0; n < area.m_CloudNum; ++n)
        {
            Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
            for (int k = 0; k < 3; ++k)
                m.m[3][k] = Orn::ThreadRandom::GetInRange(0, area.m_BoxMin[k], area.m_BoxMax[k]);
            const float pick = Orn::ThreadRandom::GetInRange(0, 0.0f, total);
            const int size = pick < area.m_SmallWeight ? 0 : pick < area.m_SmallWeight + area.m_MediumWeight ? 1 : 2;
            CPropTree tree;
            tree.AddString("CloudType", kSizes[size]);
            row->generator(61, "", nullptr, m, &tree, nullptr);
        }
    }
}

// ---- Terrain --------------------------------------------------------------------------------

Orn::tString<char> TerrainLUTName(const char* sceneFile)
{
    const std::string name = sceneFile != nullptr ? sceneFile : "";
    size_t sep = name.rfind('/');
    if (sep == std::string::npos)
        sep = name.rfind('\\');
    std::string base = name;
    if (sep != std::string::npos)
    {
        base = name.substr(sep + 1);
        base = base.size() > 4 ? base.substr(0, base.size() - 4) : std::string();
    }
    if (base.size() > 20)
        base.resize(20);
    return Orn::tString<char>(("LUT_" + base + ".tga").c_str());
}

namespace
{

void RootSubtypes(const CPropTree* block, const char* key, const char* letter, float (&target)[5])
{
    const CPropTree* group = RootBlock(block, key);
    if (group == nullptr)
        return;
    const std::string a(letter);
    const std::string keys[5] = {a + "0_width", a + "0" + a + "1_delta", a + "1_width", a + "1" + a + "2_delta",
                                 a + "2_width"};
    for (int i = 0; i < 5; ++i)
        RootFloat(group, keys[i].c_str(), target[i]);
    for (float& v : target)
        v = static_cast<float>(static_cast<double>(v) * 0.01);
}

} // namespace

void SetTerrProps(const CPropTree* block, SceneDef* def)
{
    using P = TvOceanWeatherParam;
    struct Scalar
    {
        const char* key;
        float* target;
    };
    const Scalar kScalars[] = {
        {"a_UW_Coral_Sand_Slope", &P::m_AngDelsUnderWater[0]},
        {"ab_UW_Sand_Rock_Slope", &P::m_AngDelsUnderWater[1]},
        {"a_UW_Coral_Sand_Delta", &P::m_AngDelsUnderWater[2]},
        {"ab_UW_Sand_Rock_Delta", &P::m_AngDelsUnderWater[3]},
        {"c_GROUND_Grass_Dirt_Slope", &P::m_AnglesOverWater[1]},
        {"cb_GROUND_Dirt_Rock_Slope", &P::m_AnglesOverWater[2]},
        {"b_SHORE_Sand_Rock_Delta", &P::m_DeltasOverWater[0]},
        {"c_GROUND_Grass_Dirt_Delta", &P::m_DeltasOverWater[1]},
        {"cb_GROUND_Dirt_Rock_Delta", &P::m_DeltasOverWater[2]},
        {"d_Shore_Height", &P::m_Basic___ShoreH_DirtH_SimpleDist_SimpleFog[0]},
        {"d_Dirt_Height", &P::m_Basic___ShoreH_DirtH_SimpleDist_SimpleFog[1]},
        {"e_TerrSlope_Scale", &P::m_Ground___slope_UV_maskUV[0]},
        {"e_UV_Scale", &P::m_Ground___slope_UV_maskUV[1]},
        {"e_MaskUV_Scale", &P::m_Ground___slope_UV_maskUV[2]},
        {"eb_UW_TerrSlope_Scale", &P::m_UW___slope_UV[0]},
        {"eb_UW_UV_Scale", &P::m_UW___slope_UV[1]},
        {"x_Slope_Noise_Divisor", &P::m_Snoise___Div_Max_UV[0]},
        {"x_Slope_Noise_Scaler", &P::m_Snoise___Div_Max_UV[1]},
        {"x_Noise_UVmul", &P::m_Snoise___Div_Max_UV[2]},
        {"x_Height_Noise_Divisor", &P::m_Hnoise___Div_Max[0]},
        {"x_Height_Noise_Scaler", &P::m_Hnoise___Div_Max[1]},
        {"f_NmPower_Coral", &P::m_NormalPowersCS[0]},
        {"f_NmPower_Sand", &P::m_NormalPowersCS[1]},
        {"f_NmPower_Grass", &P::m_NormalPowersGDR[0]},
        {"f_NmPower_Dirt", &P::m_NormalPowersGDR[1]},
        {"f_NmPower_Rock", &P::m_NormalPowersGDR[2]},
    };
    for (const Scalar& s : kScalars)
        RootFloat(block, s.key, *s.target);
    RootColourArray(block, "h_UW_Color0", P::m_UWColor0);
    RootColourArray(block, "h_UW_Color1", P::m_UWColor1);
    RootColourArray(block, "h_UW_Color2", P::m_UWColor2);
    if (const CPropTree* uw = RootBlock(block, "i_UW_subtypes"))
    {
        RootSubtypes(uw, "coral_subtypes", "c", P::m_UW_Coral_Subtypes);
        RootSubtypes(uw, "rock_subtypes", "r", P::m_UW_Rock_Subtypes);
    }
    if (const CPropTree* shore = RootBlock(block, "i_SHORE_subtypes"))
        RootSubtypes(shore, "rock_subtypes", "r", P::m_SHORE_Rock_Subtypes);
    if (const CPropTree* ground = RootBlock(block, "i_GROUND_subtypes"))
    {
        RootSubtypes(ground, "grass_subtypes", "g", P::m_GROUND_Grass_Subtypes);
        RootSubtypes(ground, "dirt_subtypes", "d", P::m_GROUND_Dirt_Subtypes);
        RootSubtypes(ground, "rock_subtypes", "r", P::m_GROUND_Rock_Subtypes);
    }
    if (def != nullptr)
    {
        TvOceanWeatherParam& ow = def->mOceanWeatherParam;
        RootText(block, "g_DiffAtlas", ow.m_DiffAtlas);
        RootText(block, "g_NormAtlas", ow.m_NormAtlas);
        RootText(block, "g_MaskTexture", ow.m_MaskTexture);
        RootText(block, "g_NoiseTexture", ow.m_NoiseTexture);
        RootText(block, "g_StaticShadowTexture", ow.m_StaticShadowTexture);
    }
    RootFloat(block, "ga_StaticShadowShotSize", P::m_StaticShot_Size_OffsetX_OffsetY[0]);
    RootFloat(block, "ga_StaticShadowShotOffsetX", P::m_StaticShot_Size_OffsetX_OffsetY[1]);
    RootFloat(block, "ga_StaticShadowShotOffsetZ", P::m_StaticShot_Size_OffsetX_OffsetY[2]);
    const Orn::tString<char> scene = GetSceneGameLink().GetSelectedScenePath();
    if (scene.GetLength() > 0)
        P::m_TerrainLUT = TerrainLUTName(scene.GetText());
}

// ---- Weather --------------------------------------------------------------------------------

void SetWeatherProps(const CPropTree* block, SceneDef* def)
{
    if (def == nullptr)
        return;
    TvOceanWeatherParam& ow = def->mOceanWeatherParam;
    RootBoolTyped(block, "CloudsAffectedByWind", ow.m_CloudsAffectedByWind);
    if (const CPropTree* rain = RootBlock(block, "Rain"))
    {
        RootBool(rain, "IsRain", ow.m_IsRain);
        if (const CPropValue* num = RootValue(rain, "RainDropNum"))
            ow.m_RainDropNum = std::max(0, num->GetInt());
        if (const CPropTree* speed = RootBlock(rain, "RainSpeed"))
        {
            RootFloat(speed, "X", ow.m_RainSpeed[0]);
            RootFloat(speed, "Y", ow.m_RainSpeed[1]);
            RootFloat(speed, "Z", ow.m_RainSpeed[2]);
        }
        if (const CPropTree* colour = RootBlock(rain, "RainColor"))
        {
            uint32_t bytes[4] = {(ow.m_RainColor >> 16) & 0xFFu, (ow.m_RainColor >> 8) & 0xFFu, ow.m_RainColor & 0xFFu,
                                 ow.m_RainColor >> 24};
            static const char* const kChannels[4] = {"R", "G", "B", "A"};
            for (int i = 0; i < 4; ++i)
                if (const CPropValue* v = RootValue(colour, kChannels[i]))
                    bytes[i] = static_cast<uint32_t>(v->GetInt()) & 0xFFu;
            ow.m_RainColor = (bytes[3] << 24) | (bytes[0] << 16) | (bytes[1] << 8) | bytes[2];
        }
        RootFloat(rain, "RainDropLengthMin", ow.m_RainDropLengthMin);
        RootFloat(rain, "RainDropLengthMax", ow.m_RainDropLengthMax);
    }
    if (const CPropTree* fog = RootBlock(block, "Fog"))
    {
        RootFloat(fog, "LinFogDistDensity", ow.m_LinFogDistDensity);
        RootFloat(fog, "LinFogHeightDensity", ow.m_LinFogHeightDensity);
        RootFloat(fog, "LinFogDistStart", ow.m_LinFogDistStart);
        RootFloat(fog, "LinFogDistEnd", ow.m_LinFogDistEnd);
        RootFloat(fog, "LinFogHeightEnd", ow.m_LinFogHeightEnd);
        RootFloat(fog, "LinFogUWHeightEnd", ow.m_LinFogUWHeightEnd);
        RootFloat(fog, "ObjectRenderClip", ow.m_ObjectRenderClip);
        RootFloat(fog, "ReflectRenderClip", ow.m_ReflectRenderClip);
        RootFloat(fog, "ShadowRenderClip", ow.m_ShadowRenderClip);
        RootFloat(fog, "RefractRenderClip", ow.m_RefractRenderClip);
        RootFloat(fog, "xFoliageRenderClip", ow.m_FoliageRenderClip);
        RootFloat(fog, "xFoliageLowResDist", ow.m_FoliageLowResDist);
        const CPropTree* colour = nullptr;
        if (RootRGB(fog, "FogColor", ow.m_FogColor, &colour))
        {
            float l = ow.m_FogColor.a;
            RootFloat(colour, "L", l);
            ow.m_FogColor.r *= l;
            ow.m_FogColor.g *= l;
            ow.m_FogColor.b *= l;
            ow.m_FogColor.a = l;
            Linearise(ow.m_FogColor);
        }
        if (const CPropTree* dir = RootBlock(fog, "DirFogColor"))
        {
            static const char* const kSides[4] = {"Right", "Left", "Front", "Back"};
            for (int i = 0; i < 4; ++i)
            {
                Orn::cColRGBAf& c = ow.m_DirFogColor[i];
                if (!RootRGB(dir, kSides[i], c, &colour))
                    continue;
                float l = 1.0f;
                RootFloat(colour, "L", l);
                c.r *= l;
                c.g *= l;
                c.b *= l;
                c.a = 1.0f;
            }
        }
    }
    if (const CPropTree* lights = RootBlock(block, "CloudLights"))
    {
        if (RootRGB(lights, "Ambient", def->mCloudAmbientColor))
            Linearise(def->mCloudAmbientColor);
        if (RootRGB(lights, "Sun", def->mCloudSunColor))
            Linearise(def->mCloudSunColor);
        if (RootRGB(lights, "Bottom", def->mCloudBottomColor))
            Linearise(def->mCloudBottomColor);
    }
}

// ---- Ocean ----------------------------------------------------------------------------------

namespace
{

void SetParticleRecord(const CPropTree* block, const char* countKey, cWaterParticleParam& record, bool halveTex04)
{
    // A negative count would size nothing sensible.
    if (const CPropValue* count = RootValue(block, countKey))
        record.m_Count = std::max(0, count->GetInt());
    RootFloat(block, "Speed", record.m_Speed);
    RootText(block, "TextureFile", record.m_TextureFile);
    const CPropTree* colour = nullptr;
    if (RootRGB(block, "Color", record.m_Color, &colour))
    {
        RootFloat(colour, "A", record.m_Color.a);
        Linearise(record.m_Color);
    }
    for (int i = 0; i < 16; ++i)
    {
        char key[8];
        std::snprintf(key, sizeof key, "Tex%02d", i);
        RootFloat(block, key, record.m_Values[i]);
    }
    if (halveTex04 && RootValue(block, "Tex04") != nullptr)
        record.m_Values[4] *= 0.5f;
}

} // namespace

void SetOceanProps(const CPropTree* block, SceneDef* def)
{
    if (def == nullptr)
        return;
    TvOceanWeatherParam& ow = def->mOceanWeatherParam;
    RootBoolTyped(block, "0_SimpleOcean", def->mSimpleOcean);
    if (const CPropTree* optics = RootBlock(block, "Optics"))
    {
        if (RootRGB(optics, "1LocalReflectionTint", ow.m_LocalReflectionTint))
            Linearise(ow.m_LocalReflectionTint);
        if (RootRGB(optics, "1SprayTintColor", ow.m_SprayTintColor))
        {
            ow.m_SprayTintColor.r = Linear(ow.m_SprayTintColor.r);
            ow.m_SprayTintColor.g = Linear(ow.m_SprayTintColor.g);
            ow.m_SprayTintColor.b = Linear(ow.m_SprayTintColor.b);
        }
        RootFloat(optics, "7SkyReflBaseFact", ow.m_SkyReflBaseFact);
        RootFloat(optics, "7SkyReflPowExp", ow.m_SkyReflPowExp);
        RootFloat(optics, "7SkyReflPowDiv", ow.m_SkyReflPowDiv);
        RootFloat(optics, "7SkyReflDesatFact", ow.m_SkyReflDesatFact);
        RootFloat(optics, "8UWBaseGlowStrength", ow.m_UWBaseGlowStrength);
        RootFloat(optics, "8UWSkyGlowStrength", ow.m_UWSkyGlowStrength);
        RootFloat(optics, "8UWSunSpotStrength", ow.m_UWSunSpotStrength);
        if (RootRGB(optics, "1ReflectionTint", ow.m_ReflectionTint))
            Linearise(ow.m_ReflectionTint);
        if (RootRGB(optics, "1RefractionTint", ow.m_RefractionTint))
            Linearise(ow.m_RefractionTint);
        if (RootRGB(optics, "1UWRefractionTint", ow.m_UWRefractionTint))
            Linearise(ow.m_UWRefractionTint);
        RootFloat(optics, "2RefractionTintExponent", ow.m_RefractionTintExponent);
        RootFloat(optics, "2RefractionTintPower", ow.m_RefractionTintPower);
        RootFloat(optics, "2DeepWaterRefractionExponent", ow.m_DeepWaterRefractionExponent);
        RootFloat(optics, "2DeepWaterRefractionTintPower", ow.m_DeepWaterRefractionTintPower);
        RootFloat(optics, "9ShadowStrength", ow.m_ShadowStrength);
        RootFloat(optics, "3RefractionMaxDepth", ow.m_RefractionMaxDepth);
        RootFloat(optics, "3RefractionDepthFadeRange", ow.m_RefractionDepthFadeRange);
        if (RootRGB(optics, "RefrSpecularColor", ow.m_RefrSpecularColor))
            Linearise(ow.m_RefrSpecularColor);
        RootFloat(optics, "4FresnelExponent", ow.m_FresnelExponent);
        RootFloat(optics, "4FresnelScale", ow.m_FresnelScale);
        RootFloat(optics, "4FresnelOffset", ow.m_FresnelOffset);
        RootFloat(optics, "5ShoreFadeDepth", ow.m_ShoreFadeDepth);
        RootFloat(optics, "5ShoreFadeRange", ow.m_ShoreFadeRange);
        RootFloat(optics, "5ShoreFadePower", ow.m_ShoreFadePower);
        RootFloat(optics, "UnderWaterRefrIndex", ow.m_UnderWaterRefrIndex);
        RootFloat(optics, "6ReflectionMultiplier", ow.m_ReflectionMultiplier);
        RootFloat(optics, "6FinalMultiplier", ow.m_FinalMultiplier);
    }
    if (const CPropTree* waves = RootBlock(block, "Waves"))
    {
        RootFloat(waves, "WindDirection", ow.m_WindDirection);
        RootFloat(waves, "WindSpeed", ow.m_WindSpeed);
        RootFloat(waves, "WaveHeight", ow.m_WaveHeight);
        RootFloat(waves, "ChoppyWavesFactor", ow.m_ChoppyWavesFactor);
        RootFloat(waves, "HeightScale", ow.m_WaveHeightScale);
        RootFloat(waves, "Falloff", ow.m_WaveFalloff);
        RootFloat(waves, "LayerScale", ow.m_WaveLayerScale);
        RootFloat(waves, "TimeScale", ow.m_WaveTimeScale);
        RootFloat(waves, "1WaveDampeningDepth", ow.m_WaveDampeningDepth);
        RootFloat(waves, "1WaveDampeningPower", ow.m_WaveDampeningPower);
        RootFloat(waves, "1WaveDampeningScale", ow.m_WaveDampeningScale);
        RootText(waves, "1WaveDampModel", ow.m_WaveDampModel);
    }
    if (const CPropTree* maps = RootBlock(block, "NormalMaps"))
    {
        for (int i = 0; i < 3; ++i)
        {
            const std::string layer = "layer" + std::to_string(i);
            RootFloat(maps, (layer + "_Scale").c_str(), ow.m_NormalMapLayerScale[i]);
            RootFloat(maps, (layer + "_ScrollSpeed").c_str(), ow.m_NormalMapLayerScrollSpeed[i]);
        }
        RootText(maps, "Texture", ow.m_NormalMapTexture);
    }
    if (const CPropTree* foam = RootBlock(block, "Foam"))
    {
        RootBool(foam, "UseFoam", ow.m_UseFoam);
        RootFloat(foam, "ScrollSpeed", ow.m_FoamScrollSpeed);
        RootFloat(foam, "NoiseScrollSpeed", ow.m_FoamNoiseScrollSpeed);
        RootFloat(foam, "Height", ow.m_FoamHeight);
        RootFloat(foam, "FadeRange", ow.m_FoamFadeRange);
        RootFloat(foam, "Scale", ow.m_FoamScale);
        RootFloat(foam, "NoiseScale", ow.m_FoamNoiseScale);
        RootText(foam, "Texture", ow.m_FoamTexture);
        RootText(foam, "NoiseTexture", ow.m_FoamNoiseTexture);
    }
    if (const CPropTree* caustics = RootBlock(block, "Caustics"))
    {
        if (RootRGB(caustics, "CausticsColor", ow.m_CausticsColor))
            Linearise(ow.m_CausticsColor);
        RootFloat(caustics, "CausticsScale", ow.m_CausticsScale);
        RootText(caustics, "CausticsType", ow.m_CausticsType);
    }
    if (const CPropTree* fog = RootBlock(block, "Fog"))
    {
        RootFloat(fog, "UWExpDistMaxdist", ow.m_UWExpDistMaxdist);
        RootFloatScaled(fog, "UWExpDistMinvalue", ow.m_UWExpDistMinvalue, 0.01);
        RootFloat(fog, "UWExpHeightCutdepth", ow.m_UWExpHeightCutdepth);
        RootFloat(fog, "UWExpHeightMaxdepth", ow.m_UWExpHeightMaxdepth);
        RootFloatScaled(fog, "UWExpHeightMaxvalue", ow.m_UWExpHeightMaxvalue, 0.01);
        const CPropTree* colour = nullptr;
        if (RootRGB(fog, "UWFogColor", ow.m_UWFogColor, &colour))
        {
            float l = 1.0f;
            RootFloat(colour, "L", l);
            ow.m_UWFogColor.r *= l;
            ow.m_UWFogColor.g *= l;
            ow.m_UWFogColor.b *= l;
            RootFloat(colour, "MaxDarken", ow.m_UWFogColor.a);
            Linearise(ow.m_UWFogColor);
        }
    }
    if (const CPropTree* particles = RootBlock(block, "WaterParticle"))
        SetParticleRecord(particles, "NumParticles", def->mWaterParticleParam, true);
    if (const CPropTree* beams = RootBlock(block, "Beam"))
        SetParticleRecord(beams, "NumBeams", def->mBeamParam, false);
}

// ---- Lights and environment -----------------------------------------------------------------

void SetLightProps(const CPropTree* block, SceneDef* def)
{
    if (def == nullptr)
        return;
    SceneServices& services = GetSceneServices();
    const bool hdr = services.IsHDR();
    const CPropTree* colour = nullptr;
    if (RootRGB(block, "WaterTracerColor", def->mWaterTracerColor, &colour))
    {
        RootFloat(colour, "A", def->mWaterTracerColor.a);
        Linearise(def->mWaterTracerColor);
    }
    RootFloat(block, "ParticleMultiplier", def->mParticleMultiplier);
    RootBool(block, "BushShadowAllowed", def->mOceanWeatherParam.m_BushShadowAllowed);
    float scale = 1.0f, offset = 0.0f, bushDiffuse = 1.0f;
    bool bushNormal = false;
    Orn::tString<char> bushTexture;
    RootFloat(block, "AmbientLumScale", scale);
    RootFloat(block, "AmbientLumOffset", offset);
    RootFloat(block, "BushDiffuseFactor", bushDiffuse);
    RootText(block, "BushTextureName", bushTexture);
    RootBool(block, "BushNormalAllowed", bushNormal);
    services.SetFoliageDiffuseFactor(bushDiffuse);
    services.SetFoliageTextureName(bushTexture.GetText());
    services.SetFoliageNormalEnabled(bushNormal);

    if (RootRGB(block, "Ambient", def->mAmbientColor, &colour))
    {
        float l = 1.0f;
        RootFloat(colour, "L", l);
        def->mAmbientColor.a = l * scale + offset;
        Linearise(def->mAmbientColor);
    }
    if (RootRGB(block, "UWAmbient", def->mUWAmbientColor, &colour))
    {
        float l = 1.0f;
        RootFloat(colour, "L", l);
        def->mUWAmbientColor.r *= l;
        def->mUWAmbientColor.g *= l;
        def->mUWAmbientColor.b *= l;
        def->mUWAmbientColor.a = 1.0f;
        Linearise(def->mUWAmbientColor);
    }
    if (const CPropTree* cube = RootBlock(RootBlock(block, "AmbientCube"), "HDR"))
    {
        static const char* const kFaces[6] = {"Left", "Right", "Top", "Bottom", "Front", "Back"};
        for (int i = 0; i < 6; ++i)
        {
            SceneDef::Colour& face = def->mAmbientCubeColor[i];
            if (!RootRGB(cube, kFaces[i], face, &colour))
                continue;
            float l = 1.0f;
            RootFloat(colour, "L", l);
            face.a = l * scale + offset;
            Linearise(face);
        }
    }
    if (RootRGB(block, "Diffuse", def->mDiffuseColor, &colour))
    {
        def->mDiffuseColor.a = 1.0f;
        Linearise(def->mDiffuseColor);
        def->mDiffuseLuminance = 1.0f;
        if (hdr)
            RootFloat(colour, "Luminance", def->mDiffuseLuminance);
    }
    if (RootRGB(block, "UWDiffuse", def->mUWDiffuseColor, &colour))
    {
        float l = 1.0f;
        RootFloat(colour, "L", l);
        def->mUWDiffuseColor.r *= l;
        def->mUWDiffuseColor.g *= l;
        def->mUWDiffuseColor.b *= l;
        def->mUWDiffuseColor.a = 1.0f;
        Linearise(def->mUWDiffuseColor);
    }
    if (RootRGB(block, "Specular", def->mSpecularColor, &colour))
        Linearise(def->mSpecularColor);
    else
        def->mSpecularColor.r = def->mSpecularColor.g = def->mSpecularColor.b = 0.6f;
    def->mSpecularColor.a = 1.0f;
    def->mSpecularLuminance = 1.0f;
    if (colour != nullptr && hdr)
        RootFloat(colour, "Luminance", def->mSpecularLuminance);
    if (const CPropTree* angles = RootBlock(block, "Angles"))
    {
        // One float step above the float nearest pi/180.
        const float kDegToRad = 0.017453294f;
        if (const CPropValue* value = RootValue(angles, "HorizontalAngle"))
            def->mLightHorizontalAngle = def->mLightHorizontalAngleCopy = RootNumber(*value) * kDegToRad;
        if (const CPropValue* value = RootValue(angles, "VerticalAngle"))
            def->mLightVerticalAngle = def->mLightVerticalAngleCopy = RootNumber(*value) * kDegToRad;
    }
}

void SetEnvProps(const CPropTree* block, SceneDef* def)
{
    if (def == nullptr)
        return;
    const bool hdr = GetSceneServices().IsHDR();
    SetCloudProps(block, def);
    if (const CPropTree* lights = RootBlock(block, "Lights"))
        SetLightProps(lights, def);
    else
    {
        def->mAmbientColor = def->mUWAmbientColor = {0.5f, 0.5f, 0.5f, 1.0f};
        def->mDiffuseColor = def->mUWDiffuseColor = def->mSpecularColor = {1.0f, 1.0f, 1.0f, 1.0f};
        def->mDiffuseLuminance = 1.0f;
        def->mLightHorizontalAngle = def->mLightVerticalAngle = 0.6108653f;
    }
    RootString(block, "Skybox", def->mSkyBox);
    if (hdr)
        AddHdrPrefix(def->mSkyBox);
    const CPropValue* value = RootValue(block, "SkyboxRotate");
    if (value != nullptr && value->GetType() == PROP_FLOAT)
        def->mSkyBoxRotate = value->GetFloat();
    value = RootValue(block, "SkyboxLuminance");
    if (value != nullptr && value->GetType() == PROP_FLOAT)
        def->mSkyBoxLuminance = value->GetFloat();
    TvOceanWeatherParam& ow = def->mOceanWeatherParam;
    if (const CPropValue* cube = RootValue(block, "ReflCubemap"))
    {
        const std::string text = cube->GetStr();
        ow.m_ReflCubemap = text.c_str();
        const std::string stem = text.size() > 3 ? text.substr(0, text.size() - 4) : text;
        ow.m_OceanReflCubemap = (stem + "_ocean.dds").c_str();
    }
    if (hdr)
    {
        AddHdrPrefix(ow.m_ReflCubemap);
        AddHdrPrefix(ow.m_OceanReflCubemap);
    }
    RootString(block, "Sun", def->mSunEffect);
    RootString(block, "ThunderStorm", def->mThunderStormEffect);
}
