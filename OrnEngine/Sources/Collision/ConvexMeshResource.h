#pragma once

#include "Physics/DynMath.h"

namespace Dyn {

class ConvexMeshData;

// Owns one hull data set; shapes borrow it through GetData.
class ConvexMeshResource
{
public:
    ConvexMeshResource();
    ConvexMeshResource(int count, const Vector* points);
    ConvexMeshResource(const ConvexMeshResource& other);
    ConvexMeshResource& operator=(const ConvexMeshResource&) = delete;
    ~ConvexMeshResource();

    void GenerateConvexMeshData(int count, const Vector* points);
    ConvexMeshData* GetData() const { return data; }
    // 0 for a resource without data.
    int GetNumVertices() const;

    ConvexMeshData* data = nullptr;
};

} // namespace Dyn
