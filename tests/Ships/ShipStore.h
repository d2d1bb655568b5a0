#pragma once
// The ship types and ships a test makes, freed together when the test is done with them.
#include "MShipClass.h"
#include "ShipsTestSupport.h"
#include "mship.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShipsTest
{

class ShipStore
{
protected:
    // A ship with the id given, of a new type read from `body`; not placed in a scene yet.
    template <class K, class U>
    U* NewShip(const std::string& body, unsigned short id)
    {
        auto* type = new K;
        types.push_back(type);
        EXPECT_TRUE(ReadShipType(*type, body));
        auto* ship = static_cast<U*>(type->Generate(id));
        ships.push_back(ship);
        return ship;
    }
    void FreeShips()
    {
        for (MShip* s : ships)
            delete s;
        for (MShipClass* t : types)
            t->Release();
        ships.clear();
        types.clear();
    }

    std::vector<MShipClass*> types;
    std::vector<MShip*> ships;
};

} // namespace ShipsTest
