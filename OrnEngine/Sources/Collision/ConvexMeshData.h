#pragma once

#include "Physics/DynMath.h"

#include <cstdint>
#include <vector>

namespace Dyn {

// A convex hull laid out for hill-climbing support queries: vertices with neighbour lists, the
// vertices' box and a start vertex per direction cell.
class ConvexMeshData
{
public:
    struct Vertex
    {
        Vector point;
        uint16_t adjacencyStart = 0;
    };

    // Largest vertex count a data set holds (start indices are signed 16-bit).
    static constexpr int kMaxVertices = 32767;
    // Largest adjacency table (16-bit offsets).
    static constexpr int kMaxAdjacency = 65535;
    // Hull builder limit.
    static constexpr int kMaxHullVertices = 4096;

    ConvexMeshData();

    // From a vertex cloud, through the hull builder. False (and empty data) when no hull results.
    bool Generate(int count, const Vector* points);
    // From a closed triangle mesh. Triangles naming a vertex out of range are ignored; data that
    // would exceed the 16-bit limits is refused and left empty.
    bool Generate(int vertexCount, const Vector* points, int triangleCount, const unsigned int* indices);

    static void AddAdjacentVertexIndex(std::vector<std::vector<uint16_t>>& lists, int vertex, int neighbour);

    // Hull vertex farthest along a unit direction in the mesh frame. An empty set answers the origin.
    void GetSupportPoint(Vector& out, const Vector& dir) const;
    static int DirectionCell(const Vector& dir);

    int GetNumVertices() const { return int(vertices.size()); }
    bool IsEmpty() const { return vertices.empty(); }
    void Clear();

    std::vector<Vertex> vertices;
    std::vector<uint16_t> adjacency;
    Box bounds;
    int16_t startVertex[27];
};

} // namespace Dyn
