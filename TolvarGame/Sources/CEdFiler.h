#pragma once
// The scene loader: reads a scene file (a header block of root properties, then entity,
// traffic and group blocks), applies the sub-scene overrides and root properties to the scene
// definition and, on a full pass, generates the scene's entities through the generator
// registry. It keeps what outlives the file: the vehicle classes to precache, the hidden
// templates that scripts generate later, the units recorded for regeneration after a skipped
// opening movie, and the start commands the generators queued.
//
// Bad input never loops or crashes: every parse step takes at least one token, entity nesting
// stops at kMaxEntityDepth, names are cut to their buffers, a frame holding a non-finite
// number skips its entity, and a malformed property block ends the read of the file.

#include "System/CHash.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "MEntityPtr.h"
#include "System/OrnString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CPropTree;
class SceneDef;
class SEntity;
class TvTokenFile;

class CEdFiler
{
public:
    // The separators of a scene file's tokens and of a sub-scene descriptor's.
    static constexpr const char* kSceneSeparators = ";{}=:(,)";
    static constexpr const char* kDescriptorSeparators = "{}(),;:=";
    static constexpr const char* kWeatherScript = "SCRIPTS\\datatables\\Weather.lua";
    static constexpr int kMaxEntityName = 127;
    static constexpr int kMaxBaseName = 255;
    static constexpr int kMaxEntityDepth = 64;
    // The class id that never enters the precache list.
    static constexpr int kNeverPrecached = 684;

    using GeneratorFunc = SEntity* (*)(int entityType, const char* name, SEntity* parent,
                                       const Orn::cMatrix4x4& matrix, CPropTree* props, void* user);
    using PreloadFunc = void (*)(CPropTree* props);

    // One registry row; the row's name is its key in the registry.
    struct SEntGenReg
    {
        int32_t entityType = 0;
        GeneratorFunc generator = nullptr;
        PreloadFunc preload = nullptr;
    };

    struct SStartCommand
    {
        MEntityPtr<SEntity> entity;
        Orn::tString<char> command;
        Orn::tString<char> target;
    };

    // An entity the loader may generate later: a hidden template or a recorded unit.
    class CGenData
    {
    public:
        // Takes the tree.
        CGenData(CPropTree* tree, const char* generatorName, const char* entityName, int32_t party,
                 const Orn::cMatrix4x4& frame, const char* parentName);
        virtual ~CGenData();
        CGenData(const CGenData&) = delete;
        CGenData& operator=(const CGenData&) = delete;

        CPropTree* props;
        std::string entityName;
        std::string generatorName;
        int32_t party;
        Orn::cMatrix4x4 frame;
        Orn::tString<char> parentName;
    };

    CEdFiler();
    virtual ~CEdFiler();
    CEdFiler(const CEdFiler&) = delete;
    CEdFiler& operator=(const CEdFiler&) = delete;

    // Reads one scene file: sub-scenes and header always; with generate (full pass) or
    // preload (preload pass) also the body. A file that cannot be opened reads as empty.
    void LoadScene(const char* fileName, void* user, bool generate, SceneDef* def, const char* subScene,
                   bool preload);
    // Reads the header block after its word: "{", entries, "}". Stops at the end of the data.
    void LoadHeader(TvTokenFile& file, SceneDef* def, bool generate, CPropTree* subScene);
    // Reads one entity entry after the word "entity", with its children. False when the rest
    // of the file cannot be read in step (a malformed block, nesting too deep).
    bool LoadEntity(TvTokenFile& file, SEntity* parent, void* user, const char* subScene,
                    Orn::cMatrix4x4 parentFrame, bool generate, bool preload, int depth = 0);
    // The generation filter: whether the entity belongs to the current game.
    bool NeedToGenerate(const char* generatorName, const char* entityName, SEntity* parent,
                        Orn::cMatrix4x4& frame, CPropTree* props, void* user, Orn::cMatrix4x4 parentFrame,
                        bool noRecord);
    void LoadPathGroups(TvTokenFile& file);
    void LoadPathGroup(TvTokenFile& file, SEntity* unused);
    void LoadSceneBrowserGroups(TvTokenFile& file);
    void LoadSceneBrowserGroup(TvTokenFile& file);

    // Start commands.
    void AddCommand(SEntity* entity, const char* command, const char* target);
    void StartCommands();
    void DiscardStartCommands();
    const std::vector<SStartCommand>& GetStartCommands() const { return m_StartCommands; }

    // Registry.
    void RegisterEntityGenerator(const char* name, int entityType, GeneratorFunc generator, PreloadFunc preload);
    const SEntGenReg* FindGenerator(const char* name) const;
    int IdOf(const char* name) const;
    // The key of the first row of that type in bucket order; null when none.
    const char* NameOf(int entityType) const;
    int GetGeneratorCount() const { return m_Generators.GetCount(); }
    void ClearGenerators() { m_Generators.Clear(); }

    // Precache list and class lists.
    void AddToPreCacheVehicle(int classId);
    void ClearPreCacheVehicle2() { m_PreCacheVehicles.clear(); }
    void ForcePreLoad(CPropTree* props, const char* generatorName);
    void LoadInitClasses(CPropTree* props, const char* registryName);
    const std::vector<int32_t>& GetPreCacheVehicles() const { return m_PreCacheVehicles; }

    // Hidden templates and recorded units.
    CGenData* GetHiddenObject(const char* name) const;
    bool IsHiddenObjectExist(const char* name) const { return GetHiddenObject(name) != nullptr; }
    SEntity* Generate(const char* templateName, const char* newName, const Orn::cVector3& position, float heading);
    SEntity* Generate(const char* templateName, const char* newName, const CPropTree* extra);
    void DeleteHiddenObjList();
    void ClearLaterGenGameUnits();
    void GenerateLaterGenGameUnits();
    void UnloadScene();
    int GetHiddenObjectCount() const { return static_cast<int>(m_HiddenObjects.size()); }
    const std::vector<std::unique_ptr<CGenData>>& GetLaterGenGameUnits() const { return m_LaterGenGameUnits; }

    const Orn::tString<char>& GetFileName() const { return m_FileName; }
    const Orn::tString<char>& GetBaseName() const { return m_BaseName; }
    bool IsKeptType(int type) const { return m_KeptTypes.count(type) != 0; }

private:
    struct NoCase
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    void ReadSubScenes(const char* fileName, const char* subScene, CPropTree& subTree);
    void InitCreatedOnce();
    void PreloadRules(const SEntGenReg* reg, const char* registryName, CPropTree* props, bool& preloaded);
    void EndOfLoadClasses(bool generate, bool preload);
    SEntity* GenerateFromTemplate(CGenData& data, const char* newName, const Orn::cMatrix4x4& frame,
                                  const CPropTree* envTree);
    void RecordUnit(const CPropTree* props, const char* generatorName, const char* entityName, SEntity* parent,
                    const Orn::cMatrix4x4& frame);

    bool m_HoldHiddenObjects = true;
    std::vector<int32_t> m_PreCacheVehicles;
    std::map<std::string, std::unique_ptr<CGenData>, NoCase> m_HiddenObjects;
    std::vector<std::unique_ptr<CGenData>> m_LaterGenGameUnits;
    CHash<SEntGenReg*, 64u, true> m_Generators;
    Orn::tString<char> m_FileName;
    Orn::tString<char> m_BaseName;
    std::vector<SStartCommand> m_StartCommands;
    std::set<int> m_KeptTypes;
    std::set<int> m_AlwaysGeneratedTypes;
    // Per LoadScene: whether the created entities were initialised.
    bool m_CreatedInitialised = false;
    bool m_Aborted = false;
};

// The one scene loader, between InitEditorGlobals and DestroyEditorGlobals.
extern CEdFiler* EdFiler;
void InitEditorGlobals();
void DestroyEditorGlobals();
