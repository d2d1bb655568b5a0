#include "MGeomMesh.h"

#include "DamageCategories.h"
#include "DamageSection.h"
#include "EntityHit.h"

#include "3D/c3dNode.h"
#include "System/cChunk.h"

#include <algorithm>

ORN_TYPE_INFO_DEFINE(MGeomMesh)

namespace
{

constexpr float kGeomBoxEmpty = 3.4028235e38f;

// The table's category of a section name; steering sections count as the body.
int GeomCategory(const char* name)
{
    const int category = DamageCategories::Find(name);
    return category == DamageCategories::DC_STEERING ? DamageCategories::DC_BODY : category;
}

} // namespace

MGeomMesh::MGeomMesh()
    : boxMin{kGeomBoxEmpty, kGeomBoxEmpty, kGeomBoxEmpty}
    , boxMax{-kGeomBoxEmpty, -kGeomBoxEmpty, -kGeomBoxEmpty}
{
}

MGeomMesh::~MGeomMesh() = default;

bool MGeomMesh::Load(Orn::cChunk& chunk)
{
    const uint32_t version = chunk.GetVersion();
    if (version <= 3)
    {
        chunk.Skip();
        return true;
    }
    // Counts are bounded by the bytes left, so a damaged count never allocates much.
    auto count = [&chunk](uint32_t recordBytes) {
        const int32_t n = chunk.ReadInt();
        return n < 0 || static_cast<uint32_t>(n) > chunk.GetRemaining() / recordBytes ? -1 : n;
    };
    const int s = count(8);
    for (int i = 0; i < s && !chunk.HasError(); ++i)
    {
        const Orn::tString<char> name = chunk.ReadString();
        const int number = chunk.ReadInt();
        sections.push_back(std::make_unique<DamageSection>(GeomCategory(name.GetText()), number, this));
    }
    const int v = count(12);
    for (int i = 0; i < v && !chunk.HasError(); ++i)
    {
        Orn::cVector3 p;
        chunk >> p.x >> p.y >> p.z;
        vertices.push_back(p);
    }
    const int pairs = count(8);
    for (int i = 0; i < pairs && !chunk.HasError(); ++i)
    {
        chunk.ReadInt();
        chunk.ReadInt();
    }
    const uint32_t faceBytes = version >= 7 ? 32 : 28;
    const int f = count(faceBytes);
    bool ok = s >= 0 && v >= 0 && pairs >= 0 && f >= 0 && f <= 65536;
    const int usable = std::min(v, 32768);
    for (int i = 0; ok && i < f && !chunk.HasError(); ++i)
    {
        const int section = chunk.ReadInt();
        if (version >= 7)
            chunk.ReadInt();
        int index[3];
        for (int& k : index)
            k = chunk.ReadInt();
        for (int k = 0; k < 3; ++k)
            chunk.ReadInt();
        ok = section >= 0 && section < s;
        for (int k : index)
            ok = ok && k >= 0 && k < usable;
        if (!ok)
            break;
        sections[static_cast<size_t>(section)]->faces.push_back(static_cast<uint16_t>(faces.size()));
        faces.push_back({static_cast<uint16_t>(index[0]), static_cast<uint16_t>(index[1]), static_cast<uint16_t>(index[2])});
    }
    if (!ok || chunk.HasError())
    {
        sections.clear();
        faces.clear();
        vertices.clear();
        return false;
    }
    // One section per category; every "fizika" and "bullet" section stays its own.
    for (size_t k = 0; k < sections.size();)
    {
        const int category = sections[k]->category;
        auto same = sections.end();
        if (category != DamageCategories::DC_FIZIKA && category != DamageCategories::DC_BULLET)
            same = std::find_if(sections.begin(), sections.begin() + static_cast<std::ptrdiff_t>(k),
                                [category](const std::unique_ptr<DamageSection>& d) { return d->category == category; });
        if (same == sections.end() || same == sections.begin() + static_cast<std::ptrdiff_t>(k))
        {
            ++k;
            continue;
        }
        (*same)->faces.insert((*same)->faces.end(), sections[k]->faces.begin(), sections[k]->faces.end());
        if (k + 1 < sections.size())
            sections[k] = std::move(sections.back());
        sections.pop_back();
    }
    CalcBoundingBox();
    return true;
}

void MGeomMesh::GetBoundingBox(Orn::cVector3& min, Orn::cVector3& max) const
{
    min = boxMin;
    max = boxMax;
}

void MGeomMesh::CalcBoundingBox()
{
    boxMin = {kGeomBoxEmpty, kGeomBoxEmpty, kGeomBoxEmpty};
    boxMax = {-kGeomBoxEmpty, -kGeomBoxEmpty, -kGeomBoxEmpty};
    for (const Orn::cVector3& p : vertices)
    {
        boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
        boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
    }
    for (const std::unique_ptr<DamageSection>& section : sections)
        section->CalcBoundingBox();
}

DamageSection* MGeomMesh::Hit(const Orn::cVector3& start, const Orn::cVector3& end, Orn::cVector3& point)
{
    DamageSection::SectionIntersectLine line{start, end, end};
    DamageSection* found = nullptr;
    for (const std::unique_ptr<DamageSection>& section : sections)
        if (section->HitLine(line, 0, 0, static_cast<int>(section->faces.size())))
        {
            point = line.end;
            found = section.get();
        }
    return found;
}

bool MGeomMesh::HitLine(const Orn::cMatrix4x4* world, const Orn::cMatrix4x4* inverse, const Orn::cVector3& start,
                        const Orn::cVector3& end, cEntityHit& hit)
{
    Orn::cVector3 point;
    DamageSection* section = Hit(inverse->TransformPoint(start), inverse->TransformPoint(end), point);
    if (section == nullptr)
        return false;
    hit.pos = world->TransformPoint(point);
    hit.zoneCategory = section->category;
    hit.zoneIndex = section->number;
    hit.section = section;
    return true;
}

bool MGeomMesh::SphereIntersect(const Orn::cMatrix4x4* world, const Orn::cMatrix4x4* inverse,
                                const Orn::cVector3& centre, float radius, cEntityHit& hit)
{
    (void)world;
    const Orn::cVector3 local = inverse->TransformPoint(centre);
    bool any = false;
    for (const std::unique_ptr<DamageSection>& section : sections)
    {
        float distance = 0.0f;
        if (!section->HitSphere(local, radius, distance))
            continue;
        cEntityHit::sContact contact;
        contact.category = section->category;
        contact.index = section->number;
        contact.distance = distance;
        hit.contacts.PushBack(contact);
        any = true;
    }
    return any;
}

Orn::cSceneResource* MGeomMeshHandler::Load(Orn::cChunk& chunk)
{
    auto* mesh = new MGeomMesh();
    mesh->Load(chunk);
    return mesh;
}

MGeomMeshHitPrim::MGeomMeshHitPrim(MHitObject* owner, Orn::c3dNode* node_, MGeomMesh* mesh_)
    : node(node_)
    , mesh(mesh_)
{
    m_Owner = owner;
    if (mesh != nullptr)
        mesh->GetBoundingBox(m_Min, m_Max);
}

bool MGeomMeshHitPrim::HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit)
{
    if (mesh == nullptr || m_Owner == nullptr)
        return false;
    return mesh->HitLine(&m_Owner->m_World, &m_Owner->m_InvWorld, start, end, hit);
}

bool MGeomMeshHitPrim::SphereIntersect(const Orn::cVector3& centre, float radius, cEntityHit& hit)
{
    if (mesh == nullptr || node == nullptr)
        return false;
    const Orn::cMatrix4x4& world = node->GetWorldMatrix();
    return mesh->SphereIntersect(&world, &node->GetInvWorldMatrix(), centre, radius, hit);
}
