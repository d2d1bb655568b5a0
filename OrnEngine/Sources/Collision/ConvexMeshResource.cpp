#include "Collision/ConvexMeshResource.h"

#include "Collision/ConvexMeshData.h"

namespace Dyn {

ConvexMeshResource::ConvexMeshResource() = default;

ConvexMeshResource::ConvexMeshResource(int count, const Vector* points)
{
    GenerateConvexMeshData(count, points);
}

ConvexMeshResource::ConvexMeshResource(const ConvexMeshResource& other)
{
    if (other.data)
        data = new ConvexMeshData(*other.data);
}

ConvexMeshResource::~ConvexMeshResource()
{
    delete data;
}

void ConvexMeshResource::GenerateConvexMeshData(int count, const Vector* points)
{
    delete data;
    data = new ConvexMeshData();
    data->Generate(count, points);
}

int ConvexMeshResource::GetNumVertices() const
{
    return data ? data->GetNumVertices() : 0;
}

} // namespace Dyn
