#pragma once
// Terrain and its level-of-detail table. Null: no terrain is loaded; the height-map target is
// only marked as made.

#include "System/tSingleton.h"

namespace Orn
{

class cTerrainManager : public tSingletonDirect<cTerrainManager>
{
public:
    ~cTerrainManager() override = default;
    virtual void CreateHeightmapRenderTarget() { m_HeightmapTarget = true; }

    bool m_HeightmapTarget = false;
};

class cTerrainManagerDX9 : public cTerrainManager
{
};

class cHeightmapLOD : public tSingleton<cHeightmapLOD>
{
};

} // namespace Orn
