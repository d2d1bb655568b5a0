#include "Collision/TerrainShape.h"

#include <cstring>

namespace Dyn {

TerrainShape::TerrainShape(const TerrainShapeDesc* desc, Body* b)
    : Shape(desc, b), heights(desc->heights), sizeX(desc->sizeX < 0 ? 0 : desc->sizeX),
      sizeZ(desc->sizeZ < 0 ? 0 : desc->sizeZ), spacingX(desc->spacingX), spacingZ(desc->spacingZ),
      heightScale(1.0f / desc->heightDivisor), heightOffset(desc->heightOffset), heightFormat(desc->heightFormat)
{
    position = desc->position;
    if (!heights)
        sizeX = sizeZ = 0;
    RecalcBounding();
}

float TerrainShape::GetHeight(int ix, int iz) const
{
    const size_t i = size_t(ix) + size_t(iz) * size_t(sizeX);
    if (heightFormat == 0)
    {
        float h;
        std::memcpy(&h, static_cast<const unsigned char*>(heights) + i * sizeof(float), sizeof h);
        return h;
    }
    if (heightFormat == 1)
    {
        uint16_t s;
        std::memcpy(&s, static_cast<const unsigned char*>(heights) + i * sizeof(uint16_t), sizeof s);
        return s == kHole ? kHoleHeight : float(s) * heightScale + heightOffset;
    }
    return 0.0f;
}

void TerrainShape::RecalcBounding()
{
    bounding = Box::Empty();
    bounding.min.x = 0.0f;
    bounding.max.x = float(sizeX - 1) * spacingX;
    bounding.min.z = 0.0f;
    bounding.max.z = float(sizeZ - 1) * spacingZ;
    for (int iz = 0; iz < sizeZ; ++iz)
        for (int ix = 0; ix < sizeX; ++ix)
        {
            const float h = GetHeight(ix, iz);
            if (h < bounding.min.y) bounding.min.y = h;
            if (h > bounding.max.y) bounding.max.y = h;
        }
    NotifyBody();
}

} // namespace Dyn
