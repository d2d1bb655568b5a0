#pragma once
// The game's model templates and their instances. Besides the engine's meshes and hierarchy a
// model file carries game records, each a resource chunk with sub-chunks (names compared
// ignoring case, unknown ones skipped, a repeated one overwriting the earlier value):
//   "Aux"      named point sets (cameras, deck lines, wing tips):
//              "Identifier" (string name, int index), "Category" (string),
//              "Points" (x y z floats to the end of the sub-chunk; repeated ones append)
//   "Note"     one string tagging the node it hangs on
//   "GeomMesh" the hit-test shape (MGeomMesh)
//   "ZoneDesc" damage zones: "Name" (string; its position in the damage category table is the
//              category), "Index" (int), "Armor" (int), "Sphere" (centre x y z, radius)
// The template collects aux records and convex hulls by kind as they are read; an instance
// collects every (resource, node) pair by kind and finds nodes by their note.

#include "3D/cSceneObjectTemplate.h"
#include "3D/cSceneResource.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <vector>

class cEntityHit;
class MConvexObject;
class MGeomMesh;

namespace Orn
{
class c3dNode;
class cChunk;
}

class MAux : public Orn::cSceneResource
{
    ORN_TYPE_INFO(MAux, Orn::cSceneResource)

public:
    Orn::tString<char> m_Name;
    int32_t m_Index = -1;
    Orn::tString<char> m_Category;
    std::vector<Orn::cVector3> m_Points;
};

class MNote : public Orn::cSceneResource
{
    ORN_TYPE_INFO(MNote, Orn::cSceneResource)

public:
    Orn::tString<char> m_Text;
};

class MZoneDesc : public Orn::cSceneResource
{
    ORN_TYPE_INFO(MZoneDesc, Orn::cSceneResource)

public:
    // Segment start→end (world) against the sphere in the frame of `world`. The hit is the
    // entry point, or the start when it lies inside; a sphere behind the start is missed.
    bool HitLine(const Orn::cMatrix4x4& world, const Orn::cVector3& start, const Orn::cVector3& end,
                 cEntityHit& hit) const;
    // Appends a contact {category, index, distance to the surface, 0 inside} on overlap.
    bool SphereIntersect(const Orn::cMatrix4x4& world, const Orn::cVector3& centre, float radius,
                         cEntityHit& hit) const;

    Orn::cVector3 m_Center;
    float m_Radius = 0.0f;
    Orn::tString<char> m_Name;
    int32_t m_Category = -1;
    int32_t m_Index = -1;
    int32_t m_Armor = 0;
};

class MAuxHandler : public Orn::cSceneResourceHandler, public Orn::tSingleton<MAuxHandler>
{
public:
    Orn::tString<char> ChunkName() override { return "Aux"; }
    Orn::cSceneResource* Load(Orn::cChunk& chunk) override;
};

class MNoteHandler : public Orn::cSceneResourceHandler, public Orn::tSingleton<MNoteHandler>
{
public:
    Orn::tString<char> ChunkName() override { return "Note"; }
    Orn::cSceneResource* Load(Orn::cChunk& chunk) override;
};

class MZoneDescHandler : public Orn::cSceneResourceHandler, public Orn::tSingleton<MZoneDescHandler>
{
public:
    Orn::tString<char> ChunkName() override { return "ZoneDesc"; }
    Orn::cSceneResource* Load(Orn::cChunk& chunk) override;
};

class MGameObject;

class MGameObjectTemplate : public Orn::cSceneObjectTemplate
{
public:
    explicit MGameObjectTemplate(const Orn::tString<char>& name);

    // Registers the game's chunk handlers with the scene manager (aux, zone, note, convex);
    // the game object calls it once at construction.
    static void RegisterHandlers();
    // The template of the model file through the scene manager's cache, with one reference
    // for the caller; null for a missing or damaged file.
    static MGameObjectTemplate* CreateFromFile(const Orn::tString<char>& name);

    Orn::cSceneObject* CreateInstance(unsigned long flags, float unused) override;
    void AddResource(Orn::cSceneResource* resource) override;
    Orn::cSceneObject* CreateEmptyInstance() override;

    bool HasAux(const char* name, int32_t index) const;
    // The last matching record; null when none.
    MAux* FindSingleAux(const char* name, int32_t index) const;
    MAux* FindAux(const char* name, int32_t index) const;

    const std::vector<MAux*>& GetAuxes() const { return m_Auxes; }
    const std::vector<MConvexObject*>& GetConvexObjects() const { return m_ConvexObjects; }

private:
    std::vector<MConvexObject*> m_ConvexObjects;
    std::vector<MAux*> m_Auxes;
};

class MGameObjectTemplateCreator : public Orn::cSceneObjectTemplateCreator,
                                   public Orn::tSingleton<MGameObjectTemplateCreator>
{
public:
    Orn::cSceneObjectTemplate* Create(const Orn::tString<char>& name) const override
    {
        return new MGameObjectTemplate(name);
    }
};

class MGameObject : public Orn::cSceneObject
{
public:
    template <class R>
    struct tPair
    {
        R* resource = nullptr;
        Orn::c3dNode* node = nullptr;
    };

    explicit MGameObject(MGameObjectTemplate* objectTemplate);

    void AddResourceInstance(Orn::cSceneResource* resource, Orn::c3dNode* node) override;

    // Notes compare exactly, case included.
    Orn::c3dNode* GetByNote(const char* text) const;
    std::vector<Orn::c3dNode*> GetAllByNote(const char* text) const;

    std::vector<tPair<MConvexObject>> m_ConvexObjects;
    std::vector<tPair<MGeomMesh>> m_GeomMeshes;
    std::vector<tPair<MZoneDesc>> m_Zones;
    std::vector<tPair<MAux>> m_Auxes;
    std::vector<tPair<MNote>> m_Notes;
};
