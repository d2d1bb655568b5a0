#pragma once
// Ships of types read from a text, placed in a scene at a point and heading +z: the fixture of
// the formation and unit AI tests.
#include "ShipStore.h"

#include "MNetEntity.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "TvOcean.h"

#include <gtest/gtest.h>

namespace ShipsTest
{

class PlacedShips : public ::testing::Test, protected ShipStore
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        TvOcean::SetCurrent(nullptr);
    }
    void TearDown() override
    {
        FreeShips();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
        ShipGlobals::ResetInstance();
    }
    template <class K>
    MShipClass* Type(const char* body)
    {
        auto* type = new K;
        types.push_back(type);
        EXPECT_TRUE(ReadShipType(*type, body));
        return type;
    }
    // A ship of the type at (x, 0, z), heading +z.
    MShip* Ship(MShipClass* type, float x, float z)
    {
        auto* ship = static_cast<MShip*>(type->Generate(static_cast<unsigned short>(ships.size() + 1)));
        ships.push_back(ship);
        ship->SetHierarchy(nullptr, &scene, At(x, z));
        ship->InitParentChildren();
        ship->Init();
        return ship;
    }
    void MoveTo(MShip* ship, float x, float z) { ship->SetLocal(At(x, z)); }
    static Orn::cMatrix4x4 At(float x, float z)
    {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, Orn::cVector3{x, 0.0f, z});
        return m;
    }

    SScene scene;
};

} // namespace ShipsTest
