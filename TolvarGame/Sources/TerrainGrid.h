#pragma once
// The coarse terrain height grids of the scene, one per climb slope, read from the scene's
// ".nav" file. Until a file is read the grid holds three flat layers for 10, 20 and 70
// degrees. A file replaces every layer or, when it is damaged, none: the grid then keeps the
// layers it had. With no layers GetLayer answers null and callers must accept that.

#include "System/tSingleton.h"

#include <memory>
#include <vector>

class TerrainGridLayer;

namespace Orn
{
class Mac_cFile;
}

class TerrainGrid : public Orn::tSingleton<TerrainGrid>
{
public:
    TerrainGrid();
    ~TerrainGrid() override;

    // False, with a log line naming the file and the reason, when the file is refused.
    bool ReadFrom(Orn::Mac_cFile& file, const char* name = "");
    // Reads the ".nav" file beside a scene file (its name with the last 4 characters replaced)
    // when the file system has one; a scene without one keeps the layers the grid had.
    static void LoadBesideScene(const char* scenePath);

    // The layer with the steepest positive slope below the asked one (its tangent when
    // isAngle), else the first layer.
    TerrainGridLayer* GetLayer(float value, bool isAngle) const;
    // Every layer flat again at 10 x 10 samples, slopes kept: the landscape is gone.
    void ResetLayers();
    void DeleteLayers();

    size_t GetLayerCount() const { return m_Layers.size(); }
    TerrainGridLayer* GetLayerAt(size_t index) const;

private:
    std::vector<std::unique_ptr<TerrainGridLayer>> m_Layers;
};
