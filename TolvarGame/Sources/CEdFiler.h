#pragma once
// The scene loader: reads a scene file (a header block of root properties, then entity,
// traffic and group blocks) into the scene definition and, on a full pass, the running scene.
// This first form reads the header; the body's blocks are left to the entity loader, so a
// full pass generates nothing yet.

#include "System/OrnString.h"

class CPropTree;
class SceneDef;
class TvTokenFile;

class CEdFiler
{
public:
    // The separators of a scene file's tokens.
    static constexpr const char* kSceneSeparators = ";{}=:(,)";

    CEdFiler() = default;
    virtual ~CEdFiler() = default;
    CEdFiler(const CEdFiler&) = delete;
    CEdFiler& operator=(const CEdFiler&) = delete;

    // Reads one scene file: the header always; with generate or preload also the body.
    // A file that cannot be read changes nothing. def and subScene may be null.
    void LoadScene(const char* fileName, void* user, bool generate, SceneDef* def, const char* subScene,
                   bool preload);
    // Reads the header block after its word: "{", entries, "}". Stops at the end of the data.
    void LoadHeader(TvTokenFile& file, SceneDef* def, bool generate, CPropTree* subScene);
    // Copies the scene-wide root keys into the definition; absent keys take their defaults.
    static void LoadSceneRootProps(const CPropTree* root, SceneDef* def, bool generate);

    const Orn::tString<char>& GetFileName() const { return m_FileName; }
    const Orn::tString<char>& GetBaseName() const { return m_BaseName; }

private:
    Orn::tString<char> m_FileName;
    Orn::tString<char> m_BaseName;
};

// The one scene loader, between InitEditorGlobals and DestroyEditorGlobals.
extern CEdFiler* EdFiler;
void InitEditorGlobals();
void DestroyEditorGlobals();
