#pragma once
// Scene root properties: the header's property block applied to the scene definition, in a
// fixed order, and handed to the renderer, post-processing, ocean, weather, sky, foliage, sound
// and music services; and the narrow links through which the scene loader reaches those
// services and the game object. Both links have working defaults (the engine's file map and
// sound system, the game object); tests install recording ones.
//
// Reading rules: a number stored as an integer reads as float; colours are blocks of "R", "G",
// "B" (with "A" or "L"); a sub-block is used only when its value is a child tree. A key that a
// block reads as required keeps its target when it is missing. Counts are clamped before
// anything is sized from them ("MaxPlayerNum" 0-8, cloud "Num" 0-1000, particle and beam
// counts 0 or more). With HDR rendering on, colours are linearised (power 2.2) and sky box and
// cube-map names get the prefix "HDR_" once.

#include "Math/cMatrix4x4.h"
#include "SceneWorldParams.h"
#include "System/OrnString.h"

#include <cstdint>

class CPropTree;
class CPropValue;
class MVehicleClass;
class SceneDef;
class SEntity;
class SScene;
namespace Orn
{
class cLua;
}

// The engine services the root properties feed.
class SceneServices
{
public:
    virtual ~SceneServices() = default;
    virtual bool IsHDR() const { return false; }
    virtual void SetStringParam(const char* name, const char* value) { (void)name, (void)value; }
    virtual void LoadShaderTextures() {}
    // A sample of the sound system by name (cached there); 0 for none.
    virtual int32_t LoadSample(const char* name);
    virtual void SetAmbientSound(const sAmbientSound& sound, int slot) { (void)sound, (void)slot; }
    virtual void SetPredefMusic(const sGameMusic& music, int party, int level) { (void)music, (void)party, (void)level; }
    virtual void ClearFileMap();
    virtual void AddFileMap(const char* name, const char* newName);
    virtual void LoadFoliageTextures() {}
    virtual void SetFoliageDiffuseFactor(float factor) { (void)factor; }
    virtual void SetFoliageTextureName(const char* name) { (void)name; }
    virtual void SetFoliageNormalEnabled(bool on) { (void)on; }
    // The idle camera's positions: cleared, and reloaded from a block value (null: none).
    virtual void SetIdleCameraPos(const CPropValue* value) { (void)value; }
    virtual void SetHDRParams(const sHDRParams& params) { (void)params; }
    virtual void SetMotionBlurParams(const sMotionBlurParams& params) { (void)params; }
    virtual void SetWaveParams(const sWaveParams& params) { (void)params; }
    virtual void SetFreeCameraStartPos(const Orn::cMatrix4x4& matrix) { (void)matrix; }
    // Loading screen: phase and fraction done.
    virtual void LoadingProgress(int phase, float fraction) { (void)phase, (void)fraction; }
};

// What the loader asks of the game object.
class SceneGameLink
{
public:
    virtual ~SceneGameLink() = default;
    virtual int GetCurrentMultiState() const;
    virtual void SetMultiState(int state);
    // The play area of a multiplayer mode 0-7 as north-west and south-east corners.
    virtual void GetModeZone(int mode, Orn::cVector3& northWest, Orn::cVector3& southEast) const;
    virtual void InitDefBorder();
    virtual void SetBorderParty(int side, int index, int party);
    virtual SScene* GetScene() const;
    // A player slot's unlocked vehicle class id; -1 for none.
    virtual int GetUnlockedClass(int slot) const { (void)slot; return -1; }
    virtual void SetBuiltClass(int slot, MVehicleClass* cls) { (void)slot, (void)cls; }
    virtual bool InSession() const;
    virtual void SetSpectatorEnabled(bool on);
    // The path the selected scene was added with; empty when none.
    virtual Orn::tString<char> GetSelectedScenePath() const;
    // The game's script state (VehicleClass lookups); null when none.
    virtual Orn::cLua* GetScriptState() const;
    // Orders an entity; an entity target when target is set, else a point target at point.
    virtual void DispatchOrder(SEntity* entity, const char* command, SEntity* target, const Orn::cVector3& point);
};

// The installed links (never null: the defaults when none is set). Setting null restores them.
SceneServices& GetSceneServices();
void SetSceneServices(SceneServices* services);
SceneGameLink& GetSceneGameLink();
void SetSceneGameLink(SceneGameLink* link);
// Where SpectatorEnabled goes while the game object keeps no such field.
bool SceneSpectatorEnabled();

// The root-property driver and its blocks.
void LoadSceneRootProps(const CPropTree* root, SceneDef* def, bool generate);
void SetSceneRootProps(SceneDef* def);
void SetAffterEffects(const char* list, SceneDef* def);
void SetPlayerProps(int slot, const CPropTree* multiPlay, SceneDef* def);
void SetBorderProps(const CPropTree* map, SceneDef* def);
void SetPostProcProps(const CPropTree* block, SceneDef* def);
void SetSoundProps(const CPropTree* block, SceneDef* def);
void SetCloudProps(const CPropTree* block, SceneDef* def);
void SetTerrProps(const CPropTree* block, SceneDef* def);
void SetWeatherProps(const CPropTree* block, SceneDef* def);
void SetOceanProps(const CPropTree* block, SceneDef* def);
void SetLightProps(const CPropTree* block, SceneDef* def);
void SetEnvProps(const CPropTree* block, SceneDef* def);
// The terrain lookup-table texture named after a scene file ("LUT_<base>.tga").
Orn::tString<char> TerrainLUTName(const char* sceneFile);
// Places the clouds of the scene's areas through the loader's "Cloud" generator.
void GenerateClouds(SceneDef* def);
