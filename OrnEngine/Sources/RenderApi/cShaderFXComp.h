#pragma once
// Development switches of the shader compiler, the shader-loading bracket, the named shader
// data sources and the common shader data. The shader effects arrive with their subsystem;
// until then loading only marks the bracket and the data sources are names.

#include <algorithm>
#include <string>
#include <vector>

namespace Orn
{

class cShaderFXComp
{
public:
    static inline bool m_GenerateShaders = false;
    static inline bool m_DevShaders = false;

    // Shaders loaded between these two calls are compiled as one batch.
    static void BeginShaderLoading() { ++m_LoadingDepth; }
    static void EndShaderLoading()
    {
        if (m_LoadingDepth > 0)
            --m_LoadingDepth;
    }
    static bool IsLoading() { return m_LoadingDepth > 0; }

    static inline int m_LoadingDepth = 0;
};

// Data sources an effect binds by name (textures the engine fills each frame).
class cShaderDataSourceFactory
{
public:
    static void Register(const char* name)
    {
        if (!IsRegistered(name))
            Names().emplace_back(name);
    }
    static void Unregister(const char* name)
    {
        auto& names = Names();
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
    }
    static bool IsRegistered(const char* name)
    {
        const auto& names = Names();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static std::vector<std::string>& Names()
    {
        static std::vector<std::string> names;
        return names;
    }
};

// The engine's shared shader data: registers the data sources every effect may bind.
class cCommonShaders
{
public:
    static constexpr const char* kSources[] = {"CausticsTextureSource", "ShoreWaveTextureSource0",
                                               "ShoreWaveTextureSource1", "ShoreWaveTextureSource2"};

    cCommonShaders()
    {
        for (const char* name : kSources)
            cShaderDataSourceFactory::Register(name);
    }
    ~cCommonShaders()
    {
        for (const char* name : kSources)
            cShaderDataSourceFactory::Unregister(name);
    }
    cCommonShaders(const cCommonShaders&) = delete;
    cCommonShaders& operator=(const cCommonShaders&) = delete;
};

inline cCommonShaders* CommonShaders = nullptr;

inline void InitCommonShaders()
{
    if (CommonShaders == nullptr)
        CommonShaders = new cCommonShaders();
}

inline void DeinitCommonShaders()
{
    delete CommonShaders;
    CommonShaders = nullptr;
}

} // namespace Orn
