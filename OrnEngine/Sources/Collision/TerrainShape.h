#pragma once

#include "Collision/Shape.h"

namespace Dyn {

struct TerrainShapeDesc : ShapeDesc
{
    TerrainShapeDesc() { type = eTerrainShape; }
    Matrix position;
    int32_t sizeX = 0;
    int32_t sizeZ = 0;
    float spacingX = 1.0f;
    float spacingZ = 1.0f;
    float heightOffset = 0.0f;
    float heightDivisor = 1.0f;
    const void* heights = nullptr;
    int32_t heightFormat = 0;
};

// Regular height grid; sample (ix, iz) is element ix + iz * sizeX at (ix * spacingX, h, iz * spacingZ).
class TerrainShape : public Shape
{
public:
    // 16-bit sample marking no ground.
    static constexpr uint16_t kHole = 65535;
    static constexpr float kHoleHeight = -1000.0f;

    TerrainShape(const TerrainShapeDesc* desc, Body* body);

    void RecalcBounding() override;
    // A terrain has no support point; the output is left untouched.
    void GetSupportPoint(Vector&, const Vector&, const Matrix&) const override {}
    void GetSupportPointD(VectorD&, const VectorD&, const Matrix&) const override {}

    float GetHeight(int ix, int iz) const;

    const void* heights;
    int32_t sizeX;
    int32_t sizeZ;
    float spacingX;
    float spacingZ;
    float heightScale;
    float heightOffset;
    int32_t heightFormat;
};

} // namespace Dyn
