#pragma once
// Development switches of the shader compiler and the common shaders' lifetime. The shader
// effects arrive with their subsystem; until then there are no common shaders to release.

namespace Orn
{

class cShaderFXComp
{
public:
    static inline bool m_GenerateShaders = false;
    static inline bool m_DevShaders = false;
};

inline void DeinitCommonShaders() {}

} // namespace Orn
