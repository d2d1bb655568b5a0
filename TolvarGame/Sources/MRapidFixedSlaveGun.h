#pragma once
// A fixed gun without turret: set once at its platform's place and pointed at the point ahead
// of its unit where all its fixed guns converge.

#include "MGun.h"
#include "MGunClass.h"

class MRapid_Fixed_Slave_Gun : public MGun
{
public:
    explicit MRapid_Fixed_Slave_Gun(unsigned short id);
    ~MRapid_Fixed_Slave_Gun() override;

    bool IsA(EntityTypes type) const override;
    void Init() override;
    // The gun's matrix on its place, turned to the convergence point (0, 0, forwardAim).
    static Orn::cMatrix4x4 ConvergingMatrix(const Orn::cMatrix4x4& place, float forwardAim);
};

class MRapid_Fixed_Slave_GunClass : public MGunClass
{
public:
    const char* GetTypeStr() const override { return "MRFSGun"; }
    bool IsA(EntityTypes type) const override;
    EntityTypes GetType() const override { return ET_RFS_GUN; }
    SEntity* Generate(unsigned short id) override;
};
