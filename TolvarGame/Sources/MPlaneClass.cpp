#include "MPlaneClass.h"

#include "MLargeReconPlane.h"
#include "MPlane.h"
#include "MPlaneBomber.h"
#include "MPlaneDiveBomber.h"
#include "MPlaneFighter.h"
#include "MPlaneKamikaze.h"
#include "MPlaneTorpedoBomber.h"
#include "MReconPlane.h"
#include "MSmallReconPlane.h"

MPlaneClass::GlobalsLink MPlaneClass::s_GlobalsLink;
MPlaneClass::DynamicsLink MPlaneClass::s_DynamicsLink;

MPlaneClass::MPlaneClass() = default;
MPlaneClass::~MPlaneClass() = default;

MPlaneClass* MPlaneClass::Get(int id)
{
    MVehicleClass* type = MVehicleClass::Get(id, true);
    return type != nullptr && type->IsA(ET_PLANE) ? static_cast<MPlaneClass*>(type) : nullptr;
}

bool MPlaneClass::ProcessParams(Orn::cLua::cVariable& table)
{
    return MVehicleClass::ProcessParams(table);
}

void MPlaneClass::Prepare(bool force)
{
    MVehicleClass::Prepare(force);
}

bool MPlaneClass::Check()
{
    return MVehicleClass::Check();
}

bool MPlaneClass::IsA(EntityTypes type) const
{
    return type == ET_PLANE || MVehicleClass::IsA(type);
}

EntityTypes MPlaneClass::GetType() const
{
    return ET_PLANE;
}

void MPlaneClass::PrepareGameObjectTemplate()
{
    MVehicleClass::PrepareGameObjectTemplate();
}

SGameEntity* MPlaneClass::Generate(unsigned short id)
{
    return new MPlane(id, this);
}

void MPlaneClass::RegisterKinds()
{
    MVehicleClass::RegisterKind("Fighter", []() -> MVehicleClass* { return new MPlaneFighterClass; });
    MVehicleClass::RegisterKind("DiveBomber", []() -> MVehicleClass* { return new MPlaneDiveBomberClass; });
    MVehicleClass::RegisterKind("TorpedoBomber", []() -> MVehicleClass* { return new MPlaneTorpedoBomberClass; });
    MVehicleClass::RegisterKind("Kamikaze", []() -> MVehicleClass* { return new MPlaneKamikazeClass; });
    MVehicleClass::RegisterKind("LevelBomber", []() -> MVehicleClass* { return new MPlaneBomberClass; });
    MVehicleClass::RegisterKind("ReconPlane", []() -> MVehicleClass* { return new MReconPlaneClass; });
    MVehicleClass::RegisterKind("SmallReconPlane", []() -> MVehicleClass* { return new MSmallReconPlaneClass; });
    MVehicleClass::RegisterKind("LargeReconPlane", []() -> MVehicleClass* { return new MLargeReconPlaneClass; });
}
