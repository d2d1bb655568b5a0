#pragma once
// Ships with a model: a hull template built in memory with the notes, nodes and aux points that
// the looks, emitters and death effects use, effects recorded, the ocean and the links reset.
#include "GGame.h"
#include "MDestroyer.h"
#include "MGameObject.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "ShipStore.h"
#include "TvExtrapolated.h"
#include "TvOcean.h"

#include "3D/c3dNode.h"
#include "System/CPropTree.h"
#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shiplooks
{

struct NodeSpec
{
    const char* name;
    int parent;  // item index, -1 the root
    Orn::cVector3 position;
    const char* note;  // null: none
    int zoneCategory = -1;  // a damage zone centred on the node; -1 none
};

struct AuxPoints
{
    const char* name;
    int index;
    std::vector<Orn::cVector3> points;
};

// The default nodes: four screws (odd ones to starboard), three rudders, a water clip, a mast
// with ropes and two flags.
inline std::vector<NodeSpec> DefaultNodes()
{
    return {
        {"ship", -1, {0, 0, 0}, nullptr},
        {"screw1", 0, {2, -3, -45}, "csavar_1"},
        {"screw2", 0, {-2, -3, -45}, "csavar_2"},
        {"screw3", 0, {4, -3, -44}, "csavar_3"},
        {"screw4", 0, {-4, -3, -44}, "csavar_4"},
        {"rudder_node", 0, {0, -3, -48}, "rudder"},
        {"rudder_node1", 0, {1, -3, -48}, "rudder_1"},
        {"rudder_node2", 0, {-1, -3, -48}, "rudder_2"},
        {"waterclip_hull", 0, {0, 0, 0}, nullptr},
        {"mast", 0, {0, 10, 0}, nullptr},
        {"kotel_front", 9, {0, 0, 10}, nullptr},
        {"stay_rope_back", 10, {0, 0, -10}, nullptr},
        {"ROPE_upper", 9, {0, 5, 0}, nullptr},
        {"flag_a", 9, {0, 12, 0}, "flag"},
        {"flag_b", 9, {0, 12, -5}, "flag"},
    };
}

// A 100 m hull: deck at 5, keel at -5, bow wave segment at the bow crossing the water, two
// funnels, four stern-water points, the stern wave segment and the bow-particle frames.
inline std::vector<AuxPoints> DefaultAuxes()
{
    return {
        {"deckline", 0, {{0, 5, 60}, {0, 5, -60}}},
        {"bottomline", 0, {{0, -5, -60}, {0, -5, 60}}},
        {"wave", 0, {{0, 2, 50}, {0, -2, 48}}},
        {"wave_stern", 0, {{0, 2, -50}, {0, -2, -48}}},
        {"kemeny", 1, {{0, 12, 5}}},
        {"kemeny", 2, {{0, 12, -5}}},
        {"farviz", 1, {{2, -3, -46}}},
        {"farviz", 2, {{-2, -3, -46}}},
        {"farviz", 3, {{4, -3, -45}}},
        {"farviz", 4, {{-4, -3, -45}}},
        {"orrhullam", 1, {{2, 0, 49}, {2, 0, 50}, {2, 1, 49}}},
        {"orrhullam", 2, {{-2, 0, 49}, {-2, 0, 50}, {-2, 1, 49}}},
    };
}

inline MGameObjectTemplate* BuildModel(const std::vector<NodeSpec>& nodes, const std::vector<AuxPoints>& auxes)
{
    auto* model = new MGameObjectTemplate("ships/looks.omod");
    int32_t resource = 0;
    for (const AuxPoints& a : auxes)
    {
        auto* aux = new MAux;
        aux->m_Name = a.name;
        aux->m_Index = a.index;
        aux->m_Points = a.points;
        model->AddResource(aux);
        ++resource;
    }
    for (const NodeSpec& n : nodes)
    {
        auto* item = new Orn::sSceneItem;
        item->name = n.name;
        item->parent = n.parent;
        item->matrix.SetRow(3, n.position);
        if (n.note != nullptr)
        {
            auto* note = new MNote;
            note->m_Text = n.note;
            model->AddResource(note);
            item->resources.push_back(resource++);
        }
        if (n.zoneCategory >= 0)
        {
            auto* zone = new MZoneDesc;
            zone->m_Category = n.zoneCategory;
            zone->m_Index = 0;
            zone->m_Radius = 2.0f;
            model->AddResource(zone);
            item->resources.push_back(resource++);
        }
        model->AddItem(item);
    }
    return model;
}

inline constexpr int kSmokeEfx = 20;
inline constexpr int kDeathEfx = 50;
inline constexpr int kBowWaveEfx = 11;
inline constexpr int kWaveSternEfx = 12;
inline constexpr int kRotorEfx = 13;
inline constexpr int kBowParticleEfx = 14;
inline constexpr int kEmitterEfx = 61;
inline constexpr int kDeadMeatFireEfx = 74;

// A 100 m destroyer type with every effect the looks use; `extra` adds keys.
inline std::string TypeBody(const std::string& extra = "")
{
    return "{ Length = 100, Width = 10, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2,"
           " MaxRotAngle = 0.1, MaxRotAngleChangeRatio = 0.05, HP = 100, Smoke = 20, DeathEfx = 50,"
           " BowWave = 11, WaveStern = 12, RotorParticle = 13, BowParticle = 14" +
           (extra.empty() ? std::string() : ", " + extra) + " }";
}

struct LooksTest : ::testing::Test, ShipsTest::ShipStore
{
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        TvOcean::SetCurrent(nullptr);
        TvEfxDef::Reset();
        TvEfxLog::Clear();
        TvEfxLog::Enable(true);
        Orn::ThreadRandom::SetSeed(0, 1234);
        Orn::ThreadRandom::SetSeed(1, 5678);
    }
    void TearDown() override
    {
        FreeShips();
        for (MGameObjectTemplate* m : models)
            m->Release();
        models.clear();
        TvEfxLog::Enable(false);
        TvEfxLog::Clear();
        TvFragile::ResetGameLink();
        MVehicle::ResetVehicleLink();
        MShip::ResetShipLink();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
        SEntity::DeadMeatEntities.clear();
        SEntity::KilledEntities.clear();
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
        TvOcean::SetCurrent(nullptr);
        SetActUnit(nullptr);
    }
    // A placed, initialised ship of a new type with the model.
    // `prepare` changes the type before the ship is made.
    MShip* Make(const std::string& body = TypeBody(), const std::vector<NodeSpec>& nodes = DefaultNodes(),
                const std::vector<AuxPoints>& auxes = DefaultAuxes(), void (*prepare)(MShipClass&) = nullptr)
    {
        auto* type = new MDestroyerClass;
        types.push_back(type);
        EXPECT_TRUE(ShipsTest::ReadShipType(*type, body));
        if (prepare != nullptr)
            prepare(*type);
        models.push_back(BuildModel(nodes, auxes));
        type->m_Template = models.back();
        type->PrepareFromTemplate(models.back());
        auto* ship = static_cast<MShip*>(type->Generate(static_cast<unsigned short>(ships.size() + 1)));
        ships.push_back(ship);
        const CPropTree placement;
        ship->mInitEnv = new InitEnv(&placement);
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        ship->InitParentChildren();
        ship->Init();
        ship->PostInit();
        return ship;
    }
    Orn::c3dNode* Node(MShip* ship, const char* name) { return ship->Get3dNode()->FindByName(name); }

    SScene scene;
    std::vector<MGameObjectTemplate*> models;
};

} // namespace shiplooks
