#include "DamageSection.h"

#include "MGeomMesh.h"
#include "Tv3DMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr float kBoxEmpty = 3.4028235e38f;

// A float's bits turned into an unsigned value that orders as the float does.
uint32_t OrderedKey(float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

} // namespace

DamageSection::DamageSection(int category_, int number_, MGeomMesh* owner_)
    : category(category_)
    , number(number_)
    , owner(owner_)
{
}

DamageSection::~DamageSection() = default;

void DamageSection::CalcBoundingBox()
{
    const int n = static_cast<int>(faces.size());
    nodeCount = n / 5 + 1;
    nodeMin.assign(static_cast<size_t>(nodeCount), Orn::cVector3{kBoxEmpty, kBoxEmpty, kBoxEmpty});
    nodeMax.assign(static_cast<size_t>(nodeCount), Orn::cVector3{-kBoxEmpty, -kBoxEmpty, -kBoxEmpty});
    m_Sort.assign(static_cast<size_t>(2 * n), facesortstruct{});
    for (int i = 0; i < n; ++i)
    {
        const MGeomMesh::Face& f = owner->faces[faces[static_cast<size_t>(i)]];
        const Orn::cVector3& a = owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.a))];
        const Orn::cVector3& b = owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.b))];
        const Orn::cVector3& c = owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.c))];
        facesortstruct& s = m_Sort[static_cast<size_t>(i)];
        s.key[0] = OrderedKey(a.x + b.x + c.x);
        s.key[1] = OrderedKey(a.y + b.y + c.y);
        s.key[2] = OrderedKey(a.z + b.z + c.z);
        s.face = faces[static_cast<size_t>(i)];
    }
    CalcBoundingBox(0, 0, n);
    for (int i = 0; i < n; ++i)
        faces[static_cast<size_t>(i)] = static_cast<uint16_t>(m_Sort[static_cast<size_t>(i)].face);
    m_Sort.clear();
    m_Sort.shrink_to_fit();
}

void DamageSection::CalcBoundingBox(int node, int first, int count)
{
    if (node < 0 || node >= nodeCount)
        return;
    Orn::cVector3 lo{kBoxEmpty, kBoxEmpty, kBoxEmpty};
    Orn::cVector3 hi{-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
    for (int i = first; i < first + count; ++i)
    {
        const MGeomMesh::Face& f = owner->faces[static_cast<size_t>(m_Sort[static_cast<size_t>(i)].face)];
        for (uint16_t v : {f.a, f.b, f.c})
        {
            const Orn::cVector3& p = owner->vertices[static_cast<size_t>(static_cast<int16_t>(v))];
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    nodeMin[static_cast<size_t>(node)] = lo;
    nodeMax[static_cast<size_t>(node)] = hi;
    if (count <= kLeafFaces)
        return;
    const float ex = hi.x - lo.x;
    const float ey = hi.y - lo.y;
    const float ez = hi.z - lo.z;
    float best = static_cast<float>(static_cast<int>(ex));
    int axis = 0;
    if (!(best >= ey))
    {
        best = static_cast<float>(static_cast<int>(ey));
        axis = 1;
    }
    if (best < ez)
        axis = 2;
    SortFaces(axis, first, count);
    const int half = count / 2;
    CalcBoundingBox(2 * node + 1, first, half);
    CalcBoundingBox(2 * node + 2, first + half, count - half);
}

void DamageSection::SortFaces(int axis, int first, int count)
{
    if (axis < 0 || axis > 2 || count <= 0)
        return;
    const size_t n = faces.size();
    uint32_t histogram[4][256] = {};
    for (int i = first; i < first + count; ++i)
    {
        const uint32_t k = m_Sort[static_cast<size_t>(i)].key[axis];
        for (int b = 0; b < 4; ++b)
            ++histogram[b][(k >> (8 * b)) & 0xFFu];
    }
    for (auto& column : histogram)
    {
        uint32_t sum = 0;
        for (uint32_t& c : column)
        {
            const uint32_t here = c;
            c = sum;
            sum += here;
        }
    }
    // Byte 0 into the scratch half, byte 1 back, byte 2 out, byte 3 back.
    for (int b = 0; b < 4; ++b)
    {
        const size_t from = (b % 2 == 0) ? static_cast<size_t>(first) : n;
        const size_t to = (b % 2 == 0) ? n : static_cast<size_t>(first);
        for (int i = 0; i < count; ++i)
        {
            const facesortstruct& s = m_Sort[from + static_cast<size_t>(i)];
            const uint32_t slot = histogram[b][(s.key[axis] >> (8 * b)) & 0xFFu]++;
            m_Sort[to + slot] = s;
        }
    }
}

bool DamageSection::HitLine(SectionIntersectLine& line, int node, int first, int count)
{
    if (node < 0 || node >= nodeCount)
        return false;
    if (!BoxLineIntersect(nodeMin[static_cast<size_t>(node)], nodeMax[static_cast<size_t>(node)], line.start, line.end))
        return false;
    if (count > kLeafFaces)
    {
        const int half = count / 2;
        const bool a = HitLine(line, 2 * node + 1, first, half);
        const bool b = HitLine(line, 2 * node + 2, first + half, count - half);
        return a || b;
    }
    bool hit = false;
    for (int i = first; i < first + count; ++i)
    {
        const MGeomMesh::Face& f = owner->faces[faces[static_cast<size_t>(i)]];
        const Orn::cVector3& a = owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.a))];
        const Orn::cVector3& b = owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.b))];
        const Orn::cVector3& c = owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.c))];
        if (LineTriangleIntersect(line.start, line.end, a, b, c, line.point))
        {
            line.end = line.point;
            hit = true;
        }
    }
    return hit;
}

bool DamageSection::HitSphere(const Orn::cVector3& centre, float radius, float& distance)
{
    float limit = radius * radius;
    if (nodeCount <= 0 || PointBoxSquareDistance(centre, nodeMin[0], nodeMax[0]) > limit)
        return false;
    if (faces.empty())
        return false;
    bool hit = false;
    for (uint16_t index : faces)
    {
        const MGeomMesh::Face& f = owner->faces[index];
        const float d = PointTriangleSquareDistance(centre, owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.a))],
                                                    owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.b))],
                                                    owner->vertices[static_cast<size_t>(static_cast<int16_t>(f.c))]);
        if (d < limit)
        {
            limit = d;
            hit = true;
        }
    }
    if (hit)
        distance = std::sqrt(limit);
    return hit;
}

Orn::cVector3 DamageSection::GetMiddlePos() const
{
    if (nodeCount <= 0 || faces.empty())
        return {0.0f, 0.0f, 0.0f};
    return (nodeMin[0] + nodeMax[0]) * 0.5f;
}
