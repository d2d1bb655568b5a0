#pragma once
// The type of a dummy submarine ("Type" "DummySubmarine"): opens "OpenAfterTime" seconds after
// release into a "SubmarineClass" submarine, drawn with its mesh.

#include "MBombClass.h"
#include "MDummyObject.h"

class MVehicleClass;

class MDummySubmarineClass : public MBombClass
{
public:
    MDummySubmarineClass();
    ~MDummySubmarineClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MDummySubmarine"; }
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;
    virtual SEntity* Generate(unsigned short netId);

    MDummyUnit m_Unit;
};
