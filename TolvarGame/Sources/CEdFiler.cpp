#include "CEdFiler.h"

#include "GGame.h"

#include "SceneDef.h"
#include "TvTokenFile.h"

#include "System/CPropTree.h"
#include "System/CPropTreeLibrary.h"
#include "System/CPropValue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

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

const CPropValue* Find(const CPropTree* tree, const char* name)
{
    return tree != nullptr ? tree->finditem(name) : nullptr;
}

int ReadFilerInt(const CPropTree* tree, const char* name, int fallback)
{
    const CPropValue* value = Find(tree, name);
    return value != nullptr && value->IsNumber() ? value->GetInt() : fallback;
}

float ReadFloat(const CPropTree* tree, const char* name, float fallback)
{
    const CPropValue* value = Find(tree, name);
    return value != nullptr && value->IsNumber() ? value->GetFloat() : fallback;
}

bool ReadBool(const CPropTree* tree, const char* name, bool fallback)
{
    const CPropValue* value = Find(tree, name);
    return value != nullptr && value->IsNumber() ? value->GetBool() : fallback;
}

// The text of a string value; other kinds and absent keys leave the field as it was.
void ReadString(const CPropTree* tree, const char* name, Orn::tString<char>& field)
{
    const CPropValue* value = Find(tree, name);
    if (value != nullptr && value->GetType() == PROP_STRING)
        field = value->GetStr();
}

} // namespace

void CEdFiler::LoadScene(const char* fileName, void* user, bool generate, SceneDef* def, const char* subScene,
                         bool preload)
{
    (void)user;
    (void)subScene;
    const char* name = fileName != nullptr ? fileName : "";
    TvTokenFile file(Orn::tString<char>(name), kSceneSeparators);
    m_FileName = name;
    const char* dot = std::strrchr(name, '.');
    const size_t baseLength = dot != nullptr ? std::min<size_t>(static_cast<size_t>(dot - name), 255) : 0;
    m_BaseName = std::string(name, baseLength).c_str();
    if (!file.IsOpen())
        return;

    CPropTree subSceneTree;
    if (file.accept_str("header"))
        LoadHeader(file, def, generate, &subSceneTree);
    // The body's entity, traffic and group blocks are read by the entity loader; until it
    // exists a full or preload pass ends after the header.
    (void)generate;
    (void)preload;
    file.Close();
}

void CEdFiler::LoadHeader(TvTokenFile& file, SceneDef* def, bool generate, CPropTree* subScene)
{
    file.accept_str("{");
    for (;;)
    {
        if (file.IsEOF())
            break;
        const Orn::tString<char>& next = file.ReadToken();
        if (file.IsEOF() || (next.GetLength() == 0 && !file.IsQuoted()) || next == "}")
            break;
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
                tree->Merge(PropTreeLibrary->Get("SceneRootProps"), true);
            if (def != nullptr)
            {
                if (subScene != nullptr)
                    tree->UpdateFromFile(subScene);
                LoadSceneRootProps(tree.get(), def, generate);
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

void CEdFiler::LoadSceneRootProps(const CPropTree* root, SceneDef* def, bool generate)
{
    (void)generate;
    if (def == nullptr)
        return;
    def->mGroundCollision = ReadBool(root, "GroundCollision", def->mGroundCollision);
    def->mDummyAIEnabled = ReadFilerInt(root, "DummyAIEnabled", 3);
    ReadString(root, "FileSystemLua", def->mFileSystemLua);
    ReadString(root, "Title", def->mTitle);
    ReadString(root, "LocKitPaths", def->mLocKitPaths);
    // The slot table has eight places: a larger count would index past it.
    def->mMaxPlayerNum = std::clamp(ReadFilerInt(root, "MaxPlayerNum", SceneDef::kMaxPlayers), 0, SceneDef::kMaxPlayers);
    def->mCompetitiveModeParty = ReadFilerInt(root, "CompetitiveModeParty", 0);

    Orn::tString<char> islandCapture;
    ReadString(root, "StageScriptIslandCapture", islandCapture);
    if (islandCapture.GetLength() > 0)
        for (int i = 0; i < 4; ++i)
            def->mStageScripts[i] = islandCapture;
    ReadString(root, "StageScriptDuel", def->mStageScripts[4]);
    ReadString(root, "StageScriptEscort", def->mStageScripts[5]);
    ReadString(root, "StageScriptSiege", def->mStageScripts[6]);
    ReadString(root, "StageScriptCompetiton", def->mStageScripts[7]);
    if (Find(root, "GameStageScript") != nullptr)
        ReadString(root, "GameStageScript", def->mStageScripts[SceneDef::kSoloStage]);
    else
        ReadString(root, "StageScript", def->mStageScripts[SceneDef::kSoloStage]);

    ReadString(root, "g_Environment.Skybox", def->mSkyBox);
    def->mSkyBoxRotate = ReadFilerInt(root, "g_Environment.SkyboxRotate", def->mSkyBoxRotate);
    def->mSkyBoxLuminance = ReadFloat(root, "g_Environment.SkyboxLuminance", def->mSkyBoxLuminance);
    ReadString(root, "g_Environment.Sun", def->mSunEffect);
    ReadString(root, "g_Environment.ThunderStorm", def->mThunderStormEffect);
    def->mParticleMultiplier = ReadFloat(root, "g_Environment.Lights.ParticleMultiplier", def->mParticleMultiplier);
    def->mSimpleOcean = ReadBool(root, "g_Ocean.0_SimpleOcean", def->mSimpleOcean);

    // The battle's border comes with the scene that is being built.
    if (!generate || Game == nullptr)
        return;
    GGame::DefSceneSize[0] = ReadFloat(root, "BorderSizeX", GGame::DefSceneSize[0]);
    GGame::DefSceneSize[1] = ReadFloat(root, "BorderSizeY", GGame::DefSceneSize[1]);
    static const char* const kModes[8] = {"IslandCapture1v1", "IslandCapture2v2", "IslandCapture3v3",
                                          "IslandCapture4v4", "Duel", "Escort", "Siege", "Competitive"};
    for (int mode = 0; mode < 8; ++mode)
        for (int corner = 0; corner < 2; ++corner)
        {
            const std::string key = std::string("MultiPlayMapSizes.") + kModes[mode] + (corner == 0 ? "_nw" : "_se");
            if (const CPropValue* value = Find(root, key.c_str()))
                GGame::BorderMulti[mode][corner] = value->GetVector();
        }
    Game->InitDefBorder();
}
