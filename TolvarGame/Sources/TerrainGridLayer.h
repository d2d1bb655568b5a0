#pragma once
// One coarse square grid of terrain heights, made for one climb slope. Computer pilots pick a
// layer by their climb angle once and then ask it for heights; a height is a bilinear mix of
// four byte samples. Sample (column i, row j) is heights[j * n + i]; columns follow world x,
// rows world z. Positions beyond the grid take the height at its edge.

#include <cstdint>
#include <vector>

namespace Orn
{
class Mac_cFile;
}

class TerrainGridLayer
{
public:
    explicit TerrainGridLayer(float climbAngle);
    TerrainGridLayer();
    virtual ~TerrainGridLayer() = default;

    static constexpr int kFlatSamples = 10;

    // n samples per side covering world x and z from -12000 over 24000 units, flat at 0; the
    // slope is kept.
    void Init(int n);

    // One layer record of a ".nav" file. False, with the reason in why, on a record that is
    // cut short or holds a size below 2, a cell size that is not a positive number, a value
    // that is not finite, or a length larger than the bytes left; the layer is then unchanged.
    bool ReadFrom(Orn::Mac_cFile& file, const char*& why);

    float GetHeight(float x, float z) const;

    float GetOrigin() const { return m_Origin; }
    uint32_t GetSize() const { return m_Size; }
    float GetCellSize() const { return m_CellSize; }
    float GetHeightScale() const { return m_HeightScale; }
    float GetSlope() const { return m_Slope; }
    uint8_t GetSample(uint32_t column, uint32_t row) const;

    // Bounded reads shared with the grid's file header: false when the file ends first.
    static bool ReadU32(Orn::Mac_cFile& file, uint32_t& value);
    // A length-prefixed text that is read and dropped; false when it runs past the file.
    static bool SkipText(Orn::Mac_cFile& file);
    static uint64_t BytesLeft(const Orn::Mac_cFile& file);

    // The smallest record a file can hold: an empty name, five numbers and a 2 x 2 grid.
    static constexpr uint64_t kMinRecordBytes = 4 + 5 * 4 + 4;

private:
    float m_Origin = 12000.0f;
    uint32_t m_Size = 0;
    float m_CellSize = 0.0f;
    float m_HeightScale = 2.0f;
    float m_Slope = 0.0f;
    std::vector<uint8_t> m_Heights;
};
