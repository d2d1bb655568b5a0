#pragma once
// The type of a dummy kamikaze plane ("Type" "DummyKamikazePlane"): opens "OpenAfterTime"
// seconds after release into a squadron of one "KamikazePlaneClass" plane, drawn with that
// plane's mesh.

#include "MBombClass.h"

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

    float m_OpenDelay = 1.0f;
    MVehicleClass* m_UnitType = nullptr;
    int m_UnitTypeId = 0;
};
