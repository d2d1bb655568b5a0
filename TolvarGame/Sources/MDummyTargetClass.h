#pragma once
// The type of a dropped dummy target ("Type" "DummyTarget"): it opens after "OpenAfterTime"
// (2 s when missing) once falling faster than "OpenAtFallingSpeed", into a unit of the
// "DummyTargetVehicleClass" type, whose mesh it is drawn with.

#include "MBombClass.h"

class MVehicleClass;

class MDummyTargetClass : public MBombClass
{
public:
    MDummyTargetClass();
    ~MDummyTargetClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MDummyTarget"; }
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;
    virtual SEntity* Generate(unsigned short netId);

    float m_OpenAtFallingSpeed = 0.0f;
    float m_OpenAfterTime = 2.0f;
    MVehicleClass* m_TargetClass = nullptr;
};
