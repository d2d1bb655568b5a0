#pragma once

#include "Collision/Shape.h"

#include <cstddef>

namespace Dyn {

class ConvexMeshData;
class ConvexMeshResource;

struct ConvexMeshShapeDesc : ShapeDesc
{
    ConvexMeshShapeDesc() { type = eConvexMeshShape; }
    ConvexMeshResource* resource = nullptr;
    Matrix position;
};

// Borrows its hull data from a resource that must outlive it.
class ConvexMeshShape : public ConvexShape
{
public:
    ConvexMeshShape(const ConvexMeshShapeDesc* desc, Body* body);

    void RecalcBounding() override;
    void GetSupportPoint(Vector& out, const Vector& dir, const Matrix& world) const override;
    void GetSupportPointD(VectorD& out, const VectorD& dir, const Matrix& world) const override;

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    const ConvexMeshData* data;
};

} // namespace Dyn
