#include "MGameObject.h"

#include "DamageCategories.h"
#include "EntityHit.h"
#include "MConvex.h"
#include "MGeomMesh.h"

#include "3D/cSceneManager.h"
#include "System/OrnString.h"
#include "System/cChunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ORN_TYPE_INFO_DEFINE(MAux)
ORN_TYPE_INFO_DEFINE(MNote)
ORN_TYPE_INFO_DEFINE(MZoneDesc)

namespace
{

Orn::cVector3 ReadVector(Orn::cChunk& chunk)
{
    Orn::cVector3 v;
    chunk >> v.x >> v.y >> v.z;
    return v;
}

// Exact comparison, case included.
bool SameText(const Orn::tString<char>& a, const char* b)
{
    const size_t n = std::strlen(b);
    return a.Length() == n && std::equal(b, b + n, a.GetText());
}

// Releases a half-read resource when its chunk turned out damaged.
template <class R>
Orn::cSceneResource* Checked(R* resource, const Orn::cChunk& chunk)
{
    if (!chunk.HasError())
        return resource;
    resource->Release();
    return nullptr;
}

} // namespace

// ---- records and their handlers ------------------------------------------------------------

Orn::cSceneResource* MAuxHandler::Load(Orn::cChunk& chunk)
{
    MAux* aux = new MAux();
    while (chunk.HasMore() && !chunk.HasError())
    {
        Orn::cChunk sub = chunk.GetChunk();
        if (sub.IsNamed("Identifier"))
        {
            aux->m_Name = sub.ReadString();
            aux->m_Index = sub.ReadInt();
        }
        else if (sub.IsNamed("Category"))
        {
            aux->m_Category = sub.ReadString();
        }
        else if (sub.IsNamed("Points"))
        {
            // Whole points only: a tail shorter than a point is damage, not padding.
            if (sub.GetRemaining() % 12 != 0)
            {
                aux->Release();
                return nullptr;
            }
            while (sub.HasMore() && !sub.HasError())
                aux->m_Points.push_back(ReadVector(sub));
        }
    }
    return Checked(aux, chunk);
}

Orn::cSceneResource* MNoteHandler::Load(Orn::cChunk& chunk)
{
    MNote* note = new MNote();
    note->m_Text = chunk.ReadString();
    return Checked(note, chunk);
}

Orn::cSceneResource* MZoneDescHandler::Load(Orn::cChunk& chunk)
{
    MZoneDesc* zone = new MZoneDesc();
    while (chunk.HasMore() && !chunk.HasError())
    {
        Orn::cChunk sub = chunk.GetChunk();
        if (sub.IsNamed("Name"))
        {
            zone->m_Name = sub.ReadString();
            zone->m_Category = DamageCategories::Find(zone->m_Name.GetText());
        }
        else if (sub.IsNamed("Index"))
        {
            zone->m_Index = sub.ReadInt();
        }
        else if (sub.IsNamed("Armor"))
        {
            zone->m_Armor = sub.ReadInt();
        }
        else if (sub.IsNamed("Sphere"))
        {
            zone->m_Center = ReadVector(sub);
            sub >> zone->m_Radius;
        }
    }
    return Checked(zone, chunk);
}

bool MZoneDesc::HitLine(const Orn::cMatrix4x4& world, const Orn::cVector3& start, const Orn::cVector3& end,
                        cEntityHit& hit) const
{
    const Orn::cMatrix4x4 inverse = Orn::Invert(world);
    const Orn::cVector3 s = inverse.TransformPoint(start);
    const Orn::cVector3 e = inverse.TransformPoint(end);
    const Orn::cVector3 along = e - s;
    const float length = std::sqrt(along.Dot(along));
    const Orn::cVector3 d = length > 0.0f ? along / length : Orn::cVector3{};
    const Orn::cVector3 w = m_Center - s;
    const float l = d.Dot(w);
    const Orn::cVector3 off = w - d * l;
    const float m = off.Dot(off);
    const float r2 = m_Radius * m_Radius;
    if (m > r2)
        return false;
    if (w.Dot(w) >= r2)
    {
        const float t = l - std::sqrt(r2 - m);
        // The entry must lie on the segment: behind the start (t < 0) is no hit.
        if (t < 0.0f || !(length > t))
            return false;
        hit.pos = world.TransformPoint(s + d * t);
    }
    else
    {
        hit.pos = start;
    }
    hit.zoneCategory = m_Category;
    hit.zoneIndex = m_Index;
    return true;
}

bool MZoneDesc::SphereIntersect(const Orn::cMatrix4x4& world, const Orn::cVector3& centre, float radius,
                                cEntityHit& hit) const
{
    const Orn::cVector3 p = Orn::Invert(world).TransformPoint(centre);
    const Orn::cVector3 off = p - m_Center;
    const float distance = std::sqrt(off.Dot(off));
    if (distance >= radius + m_Radius)
        return false;
    cEntityHit::sContact contact;
    contact.category = m_Category;
    contact.index = m_Index;
    contact.distance = std::max(distance - m_Radius, 0.0f);
    hit.contacts.PushBack(contact);
    return true;
}

// ---- template ------------------------------------------------------------------------------

MGameObjectTemplate::MGameObjectTemplate(const Orn::tString<char>& name)
    : cSceneObjectTemplate(name)
{
}

void MGameObjectTemplate::RegisterHandlers()
{
    Orn::cSceneManager& manager = Orn::cSceneManager::Instance();
    manager.RegisterHandler(MAuxHandler::InstancePtr());
    manager.RegisterHandler(MZoneDescHandler::InstancePtr());
    manager.RegisterHandler(MNoteHandler::InstancePtr());
    manager.RegisterHandler(MConvexObjectHandler::InstancePtr());
    manager.RegisterHandler(MGeomMeshHandler::InstancePtr());
}

MGameObjectTemplate* MGameObjectTemplate::CreateFromFile(const Orn::tString<char>& name)
{
    Orn::tString<char> path = name;
    // The creator makes only game templates, so whatever the cache returns for it is one,
    // unless the name was first loaded with another creator.
    Orn::cSceneObjectTemplate* loaded = Orn::cSceneManager::Instance().Load(path, MGameObjectTemplateCreator::Instance());
    MGameObjectTemplate* game = dynamic_cast<MGameObjectTemplate*>(loaded);
    if (loaded != nullptr && game == nullptr)
        loaded->Release();
    return game;
}

Orn::cSceneObject* MGameObjectTemplate::CreateInstance(unsigned long flags, float unused)
{
    return cSceneObjectTemplate::CreateInstance(flags, unused);
}

Orn::cSceneObject* MGameObjectTemplate::CreateEmptyInstance()
{
    return new MGameObject(this);
}

void MGameObjectTemplate::AddResource(Orn::cSceneResource* resource)
{
    cSceneObjectTemplate::AddResource(resource);
    if (resource == nullptr)
        return;
    if (resource->IsKindOf(MAux::TypeID()))
        m_Auxes.push_back(static_cast<MAux*>(resource));
    else if (resource->IsKindOf(MConvexObject::TypeID()))
        m_ConvexObjects.push_back(static_cast<MConvexObject*>(resource));
}

bool MGameObjectTemplate::HasAux(const char* name, int32_t index) const
{
    return FindSingleAux(name, index) != nullptr;
}

MAux* MGameObjectTemplate::FindSingleAux(const char* name, int32_t index) const
{
    MAux* found = nullptr;
    for (MAux* aux : m_Auxes)
        if (aux->m_Index == index && SameText(aux->m_Name, name))
            found = aux;
    return found;
}

MAux* MGameObjectTemplate::FindAux(const char* name, int32_t index) const
{
    return FindSingleAux(name, index);
}

// ---- instance ------------------------------------------------------------------------------

MGameObject::MGameObject(MGameObjectTemplate* objectTemplate)
    : cSceneObject(objectTemplate)
{
}

void MGameObject::AddResourceInstance(Orn::cSceneResource* resource, Orn::c3dNode* node)
{
    cSceneObject::AddResourceInstance(resource, node);
    if (resource == nullptr)
        return;
    if (resource->IsKindOf(MConvexObject::TypeID()))
        m_ConvexObjects.push_back({static_cast<MConvexObject*>(resource), node});
    if (resource->IsKindOf(MGeomMesh::TypeID()))
        m_GeomMeshes.push_back({static_cast<MGeomMesh*>(resource), node});
    if (resource->IsKindOf(MZoneDesc::TypeID()))
        m_Zones.push_back({static_cast<MZoneDesc*>(resource), node});
    if (resource->IsKindOf(MAux::TypeID()))
        m_Auxes.push_back({static_cast<MAux*>(resource), node});
    if (resource->IsKindOf(MNote::TypeID()))
        m_Notes.push_back({static_cast<MNote*>(resource), node});
}

Orn::c3dNode* MGameObject::GetByNote(const char* text) const
{
    for (const tPair<MNote>& pair : m_Notes)
        if (SameText(pair.resource->m_Text, text))
            return pair.node;
    return nullptr;
}

std::vector<Orn::c3dNode*> MGameObject::GetAllByNote(const char* text) const
{
    std::vector<Orn::c3dNode*> nodes;
    for (const tPair<MNote>& pair : m_Notes)
        if (SameText(pair.resource->m_Text, text))
            nodes.push_back(pair.node);
    return nodes;
}
