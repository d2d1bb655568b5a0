#pragma once
// The table of texture atlases. Null: Load records the atlas names it was given.

#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <vector>

namespace Orn
{

class cAtlasTexture : public tSingletonDirect<cAtlasTexture>
{
public:
    void Load(const tString<char>& name) { m_Loaded.push_back(name); }

    std::vector<tString<char>> m_Loaded;
};

} // namespace Orn
