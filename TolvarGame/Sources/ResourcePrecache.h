#pragma once
// Textures, sound banks and model templates that in-game play needs at unforeseen moments,
// loaded once during start-up and held for the whole run.
//
// The loads go through cPrecacheLoaders: the render device, the sound system and the scene
// manager install their loaders there; until one is installed its items load as null (the
// progress is still reported for each of them).

#include "System/OrnRefCounter.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <vector>

class cPrecacheLoaders
{
public:
    virtual ~cPrecacheLoaders() = default;
    // Each returns the object with one reference for the caller, or null.
    virtual Orn::cRefCounter* LoadBaseTexture(const Orn::tString<char>& name) = 0;
    virtual Orn::cRefCounter* LoadSample(const Orn::tString<char>& name) = 0;
    virtual Orn::cRefCounter* CreateTemplateFromFile(const Orn::tString<char>& name) = 0;
    // The loading screen's bar: phase, fraction within the phase.
    virtual void Progress(int phase, float fraction) = 0;
};

class ResourcePrecache : public Orn::tSingleton<ResourcePrecache>
{
public:
    static constexpr int kTextureCount = 84;
    static constexpr int kSoundCount = 9;
    static constexpr int kModelCount = 60;
    static const char* const kTextures[kTextureCount];
    static const char* const kSounds[kSoundCount];
    static const char* const kModels[kModelCount];

    ResourcePrecache() = default;
    // Releases the models, then the sounds, then the textures, each from first to last.
    ~ResourcePrecache() override;

    // Loads everything, once per run, inside the load-file block "IngamePrecache".
    void LoadIngamePrecache();

    // Not owned; null loads nothing.
    static void SetLoaders(cPrecacheLoaders* loaders) { s_Loaders = loaders; }

    const std::vector<Orn::tRefPtr<Orn::cRefCounter>>& GetTextures() const { return m_Textures; }
    const std::vector<Orn::tRefPtr<Orn::cRefCounter>>& GetSounds() const { return m_Sounds; }
    const std::vector<Orn::tRefPtr<Orn::cRefCounter>>& GetModels() const { return m_Models; }

private:
    void Report(int step);

    std::vector<Orn::tRefPtr<Orn::cRefCounter>> m_Textures;
    std::vector<Orn::tRefPtr<Orn::cRefCounter>> m_Sounds;
    std::vector<Orn::tRefPtr<Orn::cRefCounter>> m_Models;
    static inline cPrecacheLoaders* s_Loaders = nullptr;
};
