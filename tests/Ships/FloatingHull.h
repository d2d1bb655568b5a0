#pragma once
// A box hull for the floating tests: four pressure points along the keel line, the keel
// `keel` under the waterline and the deck `deck` above it, whose points together carry the
// class's weight at the design draught.
#include "MLeakManager.h"
#include "MShipClass.h"
#include "ShipPhysics.h"
#include "mship.h"

namespace shiptest
{

inline void GiveBoxHull(MShip* ship, float keel = 5.0f, float deck = 5.0f)
{
    MShipClass* type = ship->GetShipClass();
    type->PressurePoints.clear();
    const float points = 4.0f;
    for (const float z : {-40.0f, -10.0f, 10.0f, 40.0f})
    {
        PressurePoint p;
        p.ForcePerDepth = type->m_Mass * 10.0f / (points * keel);
        p.WaterlineY = 0.0f;
        p.DeckY = deck;
        p.BottomY = -keel;
        p.Position = Orn::cVector3(0.0f, deck, z);
        type->PressurePoints.push_back(p);
    }
    const ShipHullLink link = ship->GetPhysics()->GetLink();
    *ship->GetPhysics() = ShipPhysics(ship);
    ship->GetPhysics()->SetLink(link);
    ship->GetLeakManager()->Init(ship, 0);
}

} // namespace shiptest
