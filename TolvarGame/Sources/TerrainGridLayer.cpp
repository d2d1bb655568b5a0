#include "TerrainGridLayer.h"

#include "System/Mac_cFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// An initialised layer spans world -12000 .. 12000 on both axes.
constexpr float kGridDefaultOrigin = 12000.0f;
constexpr float kGridDefaultExtent = 24000.0f;
constexpr float kGridDefaultHeightScale = 2.0f;


bool ReadGridFloat(Orn::Mac_cFile& file, float& value)
{
    uint32_t bits = 0;
    if (!TerrainGridLayer::ReadU32(file, bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

} // namespace

TerrainGridLayer::TerrainGridLayer(float climbAngle)
    : m_Slope(std::tan(climbAngle))
{
    Init(kFlatSamples);
}

TerrainGridLayer::TerrainGridLayer()
{
    Init(kFlatSamples);
}

void TerrainGridLayer::Init(int n)
{
    n = std::max(n, 2);
    m_Size = static_cast<uint32_t>(n);
    m_Origin = kGridDefaultOrigin;
    m_CellSize = kGridDefaultExtent / static_cast<float>(n);
    m_HeightScale = kGridDefaultHeightScale;
    m_Heights.assign(m_Size * m_Size, 0);
}

uint64_t TerrainGridLayer::BytesLeft(const Orn::Mac_cFile& file)
{
    const uint64_t size = file.Size();
    const uint64_t at = file.GetFilePointer();
    return at < size ? size - at : 0;
}

bool TerrainGridLayer::ReadU32(Orn::Mac_cFile& file, uint32_t& value)
{
    uint8_t bytes[4] = {};
    uint32_t got = 0;
    file.Read(bytes, 4, &got);
    if (got != 4)
        return false;
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool TerrainGridLayer::SkipText(Orn::Mac_cFile& file)
{
    uint32_t length = 0;
    if (!ReadU32(file, length) || length > BytesLeft(file))
        return false;
    file.SetFilePointer(length, Orn::cFileBase::eFilePosCurrent);
    return true;
}

bool TerrainGridLayer::ReadFrom(Orn::Mac_cFile& file, const char*& why)
{
    if (!SkipText(file))
    {
        why = "a layer name runs past the end";
        return false;
    }
    float origin = 0.0f, cellSize = 0.0f, heightScale = 0.0f, slope = 0.0f;
    uint32_t size = 0;
    if (!ReadGridFloat(file, origin) || !ReadU32(file, size) || !ReadGridFloat(file, cellSize) ||
        !ReadGridFloat(file, heightScale) || !ReadGridFloat(file, slope))
    {
        why = "a layer record is cut short";
        return false;
    }
    if (!std::isfinite(origin) || !std::isfinite(cellSize) || !std::isfinite(heightScale) || !std::isfinite(slope))
    {
        why = "a layer value is not a finite number";
        return false;
    }
    if (size < 2)
    {
        why = "a layer has fewer than 2 samples per side";
        return false;
    }
    if (!(cellSize > 0.0f))
    {
        why = "a layer's cell size is not positive";
        return false;
    }
    const uint64_t count = static_cast<uint64_t>(size) * size;
    if (count > BytesLeft(file))
    {
        why = "a layer's heights run past the end";
        return false;
    }
    std::vector<uint8_t> heights(count, 0);
    uint32_t got = 0;
    file.Read(heights.data(), static_cast<uint32_t>(count), &got);
    if (got != count)
    {
        why = "a layer's heights are cut short";
        return false;
    }
    m_Origin = origin;
    m_Size = size;
    m_CellSize = cellSize;
    m_HeightScale = heightScale;
    m_Slope = slope;
    m_Heights.swap(heights);
    return true;
}

uint8_t TerrainGridLayer::GetSample(uint32_t column, uint32_t row) const
{
    const uint32_t last = m_Size - 1;
    return m_Heights[std::min(row, last) * m_Size + std::min(column, last)];
}

float TerrainGridLayer::GetHeight(float x, float z) const
{
    // Both coordinates are held to the last cell, so the last row and column enter only as
    // the far corners of that cell; a position that is not a number takes the first sample.
    const float limit = static_cast<float>(m_Size - 2);
    const float u = std::fmin(std::fmax((x + m_Origin) / m_CellSize, 0.0f), limit);
    const float v = std::fmin(std::fmax((z + m_Origin) / m_CellSize, 0.0f), limit);
    const uint32_t i = static_cast<uint32_t>(u);
    const uint32_t j = static_cast<uint32_t>(v);
    const float fu = u - static_cast<float>(i);
    const float fv = v - static_cast<float>(j);
    auto h = [this](uint32_t a, uint32_t b) { return static_cast<float>(GetSample(a, b)) * m_HeightScale; };
    const float h0 = h(i, j) + (h(i + 1, j) - h(i, j)) * fu;
    const float h1 = h(i, j + 1) + (h(i + 1, j + 1) - h(i, j + 1)) * fu;
    return h0 + (h1 - h0) * fv;
}
