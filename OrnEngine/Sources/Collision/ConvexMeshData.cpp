#include "Collision/ConvexMeshData.h"

#include <LinearMath/btConvexHull.h>

#include <algorithm>
#include <cmath>

namespace Dyn {

ConvexMeshData::ConvexMeshData()
{
    Clear();
}

void ConvexMeshData::Clear()
{
    vertices.clear();
    adjacency.clear();
    bounds = Box::Empty();
    std::fill(std::begin(startVertex), std::end(startVertex), int16_t(-1));
}

bool ConvexMeshData::Generate(int count, const Vector* points)
{
    Clear();
    if (count <= 0 || !points)
        return false;
    // Repacked for the builder's own vertex layout; non-finite points cannot be on a hull.
    btAlignedObjectArray<btVector3> input;
    input.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        const Vector& p = points[i];
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            input.push_back(btVector3(p.x, p.y, p.z));
    }
    if (input.size() < 4)
        return false;

    HullDesc desc;
    desc.mFlags = QF_TRIANGLES;
    desc.mVcount = unsigned(input.size());
    desc.mVertices = &input[0];
    desc.mVertexStride = sizeof(btVector3);
    desc.mNormalEpsilon = 0.001f;
    desc.mMaxVertices = kMaxHullVertices;
    desc.mMaxFaces = kMaxHullVertices;

    HullResult result;
    HullLibrary library;
    library.CreateConvexHull(desc, result);

    std::vector<Vector> hullPoints(result.mNumOutputVertices);
    for (unsigned i = 0; i < result.mNumOutputVertices && int(i) < result.m_OutputVertices.size(); ++i)
    {
        const btVector3& v = result.m_OutputVertices[int(i)];
        hullPoints[i] = Vector(v.x(), v.y(), v.z());
    }
    const int faces = int(std::min<unsigned>(result.mNumFaces, unsigned(result.m_Indices.size()) / 3));
    std::vector<unsigned int> indices(size_t(faces) * 3);
    for (int i = 0; i < faces * 3; ++i)
        indices[size_t(i)] = result.m_Indices[i];
    library.ReleaseResult(result);

    return Generate(int(hullPoints.size()), hullPoints.data(), faces, indices.data());
}

void ConvexMeshData::AddAdjacentVertexIndex(std::vector<std::vector<uint16_t>>& lists, int vertex, int neighbour)
{
    std::vector<uint16_t>& l = lists[size_t(vertex)];
    if (std::find(l.begin(), l.end(), uint16_t(neighbour)) == l.end())
        l.push_back(uint16_t(neighbour));
}

bool ConvexMeshData::Generate(int n, const Vector* points, int triangleCount, const unsigned int* indices)
{
    Clear();
    if (n <= 0 || !points || n > kMaxVertices)
        return false;
    vertices.resize(size_t(n));
    for (int i = 0; i < n; ++i)
    {
        vertices[size_t(i)].point = points[i];
        bounds.Extend(points[i]);
    }

    std::vector<std::vector<uint16_t>> lists(static_cast<size_t>(n));
    for (int t = 0; t < triangleCount && indices; ++t)
    {
        const unsigned a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= unsigned(n) || b >= unsigned(n) || c >= unsigned(n))
            continue;
        AddAdjacentVertexIndex(lists, int(a), int(b));
        AddAdjacentVertexIndex(lists, int(b), int(a));
        AddAdjacentVertexIndex(lists, int(a), int(c));
        AddAdjacentVertexIndex(lists, int(c), int(a));
        AddAdjacentVertexIndex(lists, int(b), int(c));
        AddAdjacentVertexIndex(lists, int(c), int(b));
    }

    // Sized from the real lists: a mesh that is not a closed hull still fits.
    size_t total = 0;
    for (const auto& l : lists)
        total += l.size() + 1;
    if (total > size_t(kMaxAdjacency))
    {
        Clear();
        return false;
    }
    adjacency.assign(total, 0);
    size_t offset = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto& l = lists[size_t(i)];
        vertices[size_t(i)].adjacencyStart = uint16_t(offset);
        adjacency[offset] = uint16_t(l.size());
        std::copy(l.begin(), l.end(), adjacency.begin() + std::ptrdiff_t(offset + 1));
        offset += l.size() + 1;
    }

    for (int cx = -1; cx <= 1; ++cx)
        for (int cy = -1; cy <= 1; ++cy)
            for (int cz = -1; cz <= 1; ++cz)
            {
                const int cell = (cx + 1) * 9 + (cy + 1) * 3 + (cz + 1);
                if (cell == 13)
                {
                    startVertex[cell] = 0;
                    continue;
                }
                int best = -1;
                float bestDot = 0.0f;
                for (int i = 0; i < n; ++i)
                {
                    const Vector& p = vertices[size_t(i)].point;
                    const float d = float(cx) * p.x + float(cy) * p.y + float(cz) * p.z;
                    if (best < 0 || d > bestDot)
                    {
                        best = i;
                        bestDot = d;
                    }
                }
                startVertex[cell] = int16_t(best);
            }
    return true;
}

int ConvexMeshData::DirectionCell(const Vector& d)
{
    // Truncation of 1.99 * component gives -1, 0 or 1 for unit directions; clamped for any other.
    auto cellOf = [](float c) {
        const float v = 1.99f * c;
        if (!(v > -2.0f)) return -1;
        if (!(v < 2.0f)) return v != v ? 0 : 1;
        return int(v) < -1 ? -1 : (int(v) > 1 ? 1 : int(v));
    };
    return (cellOf(d.x) + 1) * 9 + (cellOf(d.y) + 1) * 3 + (cellOf(d.z) + 1);
}

void ConvexMeshData::GetSupportPoint(Vector& out, const Vector& d) const
{
    if (vertices.empty())
    {
        out = Vector();
        return;
    }
    int current = startVertex[DirectionCell(d)];
    if (current < 0 || current >= int(vertices.size()))
        current = 0;
    float best = d.Dot(vertices[size_t(current)].point);
    // Each step raises `best` by more than 0.0001, so the climb ends; the cap guards NaN input.
    const size_t maxSteps = vertices.size() + 1;
    for (size_t step = 0; step < maxSteps; ++step)
    {
        const size_t start = vertices[size_t(current)].adjacencyStart;
        const int k = adjacency[start];
        int moved = -1;
        for (int j = 0; j < k; ++j)
        {
            const int nb = adjacency[start + 1 + size_t(j)];
            const float dot = d.Dot(vertices[size_t(nb)].point);
            if (dot > best + 0.0001f)
            {
                moved = nb;
                best = dot;
                break;
            }
        }
        if (moved < 0)
            break;
        current = moved;
    }
    out = vertices[size_t(current)].point;
}

} // namespace Dyn
