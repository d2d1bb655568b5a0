#pragma once
// What the scenery script functions need of owners not yet in the game: applying the scene
// definition's lights to the scene's default light group, the weather's sky dome and the
// landscape's shallow-water texture. Installed by the owners at start-up; unset, the
// functions log "not available" (SetLight still stores its values in the scene definition).

class TvLuaScenery
{
public:
    virtual ~TvLuaScenery() = default;

    // Applies the current scene definition's ambient and directional light.
    virtual void ApplyLights() = 0;
    // Rebuilds the sky dome from the textures name + "_A.tga", "_B.tga" and "_C.tga".
    virtual void SetSkybox(const char* name) = 0;
    // The current scene has a landscape entity.
    virtual bool HasLandscape() = 0;
    virtual void ChangeShallowWaterTexture(const char* name) = 0;

    static void Set(TvLuaScenery* scenery) { s_Scenery = scenery; }
    static TvLuaScenery* Get() { return s_Scenery; }

private:
    static inline TvLuaScenery* s_Scenery = nullptr;
};
