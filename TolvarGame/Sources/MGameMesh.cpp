#include "MGameMesh.h"

#include "MGameObject.h"
#include "MGeomMesh.h"
#include "SEntity.h"

#include "3D/c3dNode.h"
#include "System/OrnString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

MGameMesh::MGameMesh(SEntity* owner, MGameObject* object)
    : MHitObject(owner)
    , m_Object(object)
    , m_OwnerEntity(owner)
{
    FindDamageLevels();
    if (m_OwnerEntity == nullptr)
        return;
    CreateHitPrims();
    if (!m_MainPrims.empty())
        InsertHitObject();
}

MGameMesh::~MGameMesh()
{
    if (m_OwnerEntity != nullptr)
        RemoveHitObject();
    // The primitives belong to the lists below, not to the hit object.
    m_MainPrims.clear();
    if (m_Object != nullptr)
        m_Object->Release();
}

void MGameMesh::FindDamageLevels()
{
    if (m_Object == nullptr)
        return;
    for (const MGameObject::tPair<MNote>& pair : m_Object->m_Notes)
    {
        const char* text = pair.resource != nullptr ? pair.resource->m_Text.GetText() : nullptr;
        if (text == nullptr || std::strncmp(text, "damage", 6) != 0)
            continue;
        const int n = std::atoi(text + 6);
        // Level numbers start at 1; a note without one names no level.
        if (n < 1 || n > 64)
            continue;
        if (static_cast<size_t>(n) > m_DamageLevels.size())
            m_DamageLevels.resize(static_cast<size_t>(n));
        m_DamageLevels[static_cast<size_t>(n - 1)].push_back(pair.node);
    }
}

int MGameMesh::CreateHitPrims()
{
    if (m_Object == nullptr || m_Object->m_GeomMeshes.empty())
        return 0;
    Orn::cVector3 lo{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    Orn::cVector3 hi{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    for (const MGameObject::tPair<MGeomMesh>& pair : m_Object->m_GeomMeshes)
    {
        bool main = true;
        for (size_t level = 1; level < m_DamageLevels.size() && main; ++level)
            for (Orn::c3dNode* node : m_DamageLevels[level])
                main = main && node != pair.node;
        auto prim = std::make_unique<MGeomMeshHitPrim>(this, pair.node, pair.resource);
        Orn::cVector3 min;
        Orn::cVector3 max;
        pair.resource->GetBoundingBox(min, max);
        lo = {std::min(lo.x, min.x), std::min(lo.y, min.y), std::min(lo.z, min.z)};
        hi = {std::max(hi.x, max.x), std::max(hi.y, max.y), std::max(hi.z, max.z)};
        // Past the hit object's slots a mesh still counts for the box but is never tested.
        if (main && AddPrim(prim.get()))
            m_MainPrims.push_back(std::move(prim));
        else
            m_DamagePrims.push_back(std::move(prim));
    }
    SetBoundingBox(lo, hi);
    return 1;
}

MHitObject* MGameMesh::FindHitParent()
{
    if (m_OwnerEntity == nullptr || !m_OwnerEntity->IsA(ET_DEVICE))
        return nullptr;
    for (SEntity* up = m_OwnerEntity->mParent; up != nullptr; up = up->mParent)
    {
        MHitObject* object = up->GetHitObject();
        if (object != nullptr && object->IsInserted())
            return object;
    }
    return nullptr;
}

void MGameMesh::InsertHitObject()
{
    if (m_HitInserted || m_OwnerEntity == nullptr)
        return;
    const bool fixed = m_OwnerEntity->IsA(ET_LANDFORT) || m_OwnerEntity->IsA(ET_COMMANDBUILDING) ||
                       m_OwnerEntity->IsA(ET_STATIONARY) || m_OwnerEntity->IsA(ET_LANDSCAPE);
    m_OwnerEntity->ValidateWorld();
    TvPhysicalScene::Instance().InsertHitObject(this, FindHitParent(), fixed);
    m_HitInserted = true;
}

void MGameMesh::RemoveHitObject()
{
    if (!m_HitInserted)
        return;
    TvPhysicalScene::Instance().RemoveHitObject(this);
    m_HitInserted = false;
}

void MGameMesh::SetDamagedGFXLevel(int level)
{
    const int levels = static_cast<int>(m_DamageLevels.size());
    if (level < 0 || (level > 0 && level >= levels) || levels == 0)
        return;
    for (int l = 0; l < levels; ++l)
        for (Orn::c3dNode* node : m_DamageLevels[static_cast<size_t>(l)])
        {
            if (node == nullptr)
                continue;
            const float shown = node->GetVisibility();
            Orn::cVector3 at = node->GetLocalPosition();
            if (l != level && shown == 1.0f)
            {
                node->SetVisibility(0.0f, false);
                at.y += 100000.0f;
                node->SetLocalPosition(at);
            }
            else if (l == level && shown == 0.0f)
            {
                node->SetVisibility(1.0f, false);
                at.y -= 100000.0f;
                node->SetLocalPosition(at);
            }
        }
}
