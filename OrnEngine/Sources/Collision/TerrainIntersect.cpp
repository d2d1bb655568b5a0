#include "Collision/TerrainIntersect.h"

#include "Collision/ConvexMeshData.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/GeneralConvexIntersect.h"
#include "Collision/TerrainShape.h"

#include <cmath>
#include <utility>

namespace Dyn {

const TerrainConvexMeshIntersect gTerrainConvexMeshIntersect;
const TerrainConvexIntersect gTerrainConvexIntersect;

namespace {

void ReverseContacts(ShapeIntersectInfo* info)
{
    for (int i = 0; i < info->numContacts; ++i)
    {
        Contact& c = info->contacts[i];
        std::swap(c.pointA, c.pointB);
        c.normal = -c.normal;
    }
}

// Integer cell of a grid coordinate, or -1 outside [0, cells).
int CellOf(float g, int cells)
{
    if (!(g >= 0.0f) || !(g < float(cells)))
        return -1;
    return int(g);
}

// Kind 3: no table entry names it, so the temporary triangle never meets a pair test by kind.
const ShapeDesc& TriangleDesc()
{
    static const ShapeDesc desc = [] {
        ShapeDesc d;
        d.type = ShapeType(3);
        return d;
    }();
    return desc;
}

} // namespace

TriangleShape::TriangleShape(Body* b) : ConvexShape(&TriangleDesc(), b) {}

void TriangleShape::GetSupportPoint(Vector& out, const Vector& d, const Matrix& pose) const
{
    const Vector dl(d.Dot(pose.X), d.Dot(pose.Y), d.Dot(pose.Z));
    const float d0 = dl.Dot(vertices[0]), d1 = dl.Dot(vertices[1]), d2 = dl.Dot(vertices[2]);
    int best = d1 > d0 ? 1 : 0;
    float bestDot = best == 1 ? d1 : d0;
    if (d2 > bestDot)
        best = 2;
    out = pose.TransformPoint(vertices[best]);
}

void TriangleShape::GetSupportPointD(VectorD& out, const VectorD& d, const Matrix& pose) const
{
    Vector p;
    GetSupportPoint(p, d.ToFloat(), pose);
    out = VectorD(p);
}

bool TerrainConvexMeshIntersect::TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                                               const Matrix& bodyB) const
{
    const bool terrainIsA = a->type == eTerrainShape;
    const TerrainShape* terrain = static_cast<const TerrainShape*>(terrainIsA ? a : b);
    const ConvexMeshShape* mesh = static_cast<const ConvexMeshShape*>(terrainIsA ? b : a);
    const Matrix& terrainBody = terrainIsA ? bodyA : bodyB;
    const Matrix& meshBody = terrainIsA ? bodyB : bodyA;
    const Matrix terrainFrame = terrain->position.ComposedWith(terrainBody);
    const Matrix meshFrame = mesh->position.ComposedWith(meshBody);
    info->numContacts = 0;
    if (!mesh->data || terrain->sizeX < 2 || terrain->sizeZ < 2)
        return false;

    const float sx = terrain->spacingX, sz = terrain->spacingZ;
    for (const ConvexMeshData::Vertex& vx : mesh->data->vertices)
    {
        const Vector& q = vx.point;
        const Vector t = terrainFrame.InverseTransformPoint(meshFrame.TransformPoint(q));
        const float gx = t.x / sx, gz = t.z / sz;
        const int ix = CellOf(gx, terrain->sizeX - 1);
        const int iz = CellOf(gz, terrain->sizeZ - 1);
        if (ix < 0 || iz < 0)
            continue;
        const float fx = gx - float(ix), fz = gz - float(iz);
        const float h00 = terrain->GetHeight(ix, iz), h10 = terrain->GetHeight(ix + 1, iz);
        const float h01 = terrain->GetHeight(ix, iz + 1), h11 = terrain->GetHeight(ix + 1, iz + 1);
        const float g0 = h00 + (h10 - h00) * fx;
        const float g1 = h01 + (h11 - h01) * fx;
        const float g = g0 + (g1 - g0) * fz;
        if (!(t.y <= g))
            continue;
        Vector n(-sz * (h11 - h00) - sz * (h10 - h01), 2.0f * sx * sz, sx * ((h10 - h01) - (h11 - h00)));
        n = n.Normalized();
        const Vector onTerrain = t + n * (g - t.y);
        Contact& c = info->contacts[info->numContacts++];
        c.pointA = terrain->position.TransformPoint(onTerrain);
        c.pointB = mesh->position.TransformPoint(q);
        c.normal = terrainFrame.TransformDirection(n);
        if (info->numContacts == ShapeIntersectInfo::kMaxContacts)
            break;
    }
    if (!terrainIsA)
        ReverseContacts(info);
    return info->numContacts > 0;
}

bool TerrainConvexIntersect::TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                                           const Matrix& bodyB) const
{
    const bool terrainIsA = a->type == eTerrainShape;
    TerrainShape* terrain = static_cast<TerrainShape*>(terrainIsA ? a : b);
    Shape* convex = terrainIsA ? b : a;
    const Matrix& terrainBody = terrainIsA ? bodyA : bodyB;
    const Matrix& convexBody = terrainIsA ? bodyB : bodyA;
    const Matrix terrainFrame = terrain->position.ComposedWith(terrainBody);

    const Box& bb = convex->bounding;
    const Vector c = terrainFrame.InverseTransformPoint(convexBody.TransformPoint(bb.Center()));
    const Vector h = (bb.max - bb.min) * 0.5f;
    // The box's axes in the terrain frame: body axes carried through the world.
    const Vector ax[3] = {terrainFrame.InverseTransformDirection(convexBody.X),
                          terrainFrame.InverseTransformDirection(convexBody.Y),
                          terrainFrame.InverseTransformDirection(convexBody.Z)};
    const float ex = h.x * std::fabs(ax[0].x) + h.y * std::fabs(ax[1].x) + h.z * std::fabs(ax[2].x);
    const float ez = h.x * std::fabs(ax[0].z) + h.y * std::fabs(ax[1].z) + h.z * std::fabs(ax[2].z);

    // Cell bounds clamped in float before any conversion, so far or NaN boxes stay defined.
    auto lowCell = [](float v, int size) {
        if (!(v > 0.0f)) return 0;
        return v >= float(size) ? size : int(v);
    };
    auto highCell = [](float v, int size) {
        if (!(v > -1.0f)) return 0;
        const int hi = v >= float(size) ? size : int(v) + 1;
        return hi < 0 ? 0 : (hi > size - 1 ? size - 1 : hi);
    };
    const int x0 = lowCell((c.x - ex) / terrain->spacingX, terrain->sizeX);
    const int x1 = highCell((c.x + ex) / terrain->spacingX, terrain->sizeX);
    const int z0 = lowCell((c.z - ez) / terrain->spacingZ, terrain->sizeZ);
    const int z1 = highCell((c.z + ez) / terrain->spacingZ, terrain->sizeZ);
    if (x0 >= x1 || z0 >= z1)
        return false;

    info->numContacts = 0;
    TriangleShape tri(terrain->body);
    const float sx = terrain->spacingX, sz = terrain->spacingZ;
    for (int i = x0; i < x1; ++i)
        for (int k = z0; k < z1; ++k)
        {
            const float h00 = terrain->GetHeight(i, k), h10 = terrain->GetHeight(i + 1, k);
            const float h11 = terrain->GetHeight(i + 1, k + 1), h01 = terrain->GetHeight(i, k + 1);
            const float xa = float(i) * sx, xb = float(i + 1) * sx, za = float(k) * sz, zb = float(k + 1) * sz;
            const Vector tris[2][3] = {
                {{xa, h00, za}, {xb, h10, za}, {xb, h11, zb}},
                {{xa, h00, za}, {xb, h11, zb}, {xa, h01, zb}},
            };
            for (const auto& t : tris)
            {
                tri.vertices[0] = t[0];
                tri.vertices[1] = t[1];
                tri.vertices[2] = t[2];
                const Vector centroid = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
                tri.bounding.min = tri.bounding.max = centroid;
                ShapeIntersectInfo local;
                if (gGJKIntersect.TestIntersect(&local, &tri, terrainFrame, convex, convexBody))
                    info->contacts[info->numContacts++] = local.contacts[0];
                if (info->numContacts == ShapeIntersectInfo::kMaxContacts)
                {
                    if (!terrainIsA)
                        ReverseContacts(info);
                    return true;
                }
            }
        }
    if (!terrainIsA)
        ReverseContacts(info);
    return info->numContacts > 0;
}

} // namespace Dyn
