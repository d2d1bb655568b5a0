#pragma once
// The type of a dummy kamikaze plane ("Type" "DummyKamikazePlane"): opens "OpenAfterTime"
// seconds after release into a squadron of one "KamikazePlaneClass" plane, drawn with that
// plane's mesh.

#include "MBombClass.h"
#include "MDummyObject.h"

class MVehicleClass;

class MDummyKamikazePlaneClass : public MBombClass
{
public:
    MDummyKamikazePlaneClass();
    ~MDummyKamikazePlaneClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MDummyKamikazePlane"; }
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;
    virtual SEntity* Generate(unsigned short netId);

    MDummyUnit m_Unit;
};
