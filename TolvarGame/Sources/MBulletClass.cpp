#include "MBulletClass.h"

#include "MBulletBase.h"

const char* const BulletClassTypeNames[BCT_COUNT] = {
    "NONE",      "BULLET",      "MACHINEGUN",  "AAMACHINEGUN",       "ARTILLERY",      "LIGHTARTILLERY",
    "MEDIUMARTILLERY", "HEAVYARTILLERY", "EXTRAPOLATED", "BOMB",     "TORPEDO",        "DEPTHCHARGE",
    "DUMMYTARGET", "DUMMYKAMIKAZEPLANE", "DUMMYSUBMARINE", "PARATROOPER", "FLAK", "KAMIKAZE",
    "ROCKET",    "WATERMINE",
};

int FindBulletClassType(Orn::tString<char> name)
{
    (void)name;
    return BCT_NONE;
}

MBulletClass::MBulletClass()
    : ClassType(BCT_BULLET)
    , Id(0)
    , NoGravity(false)
    , Mass(0.0f)
    , V0(0.0f)
    , FlyTime(3.4028235e38f)
    , MinRange(0.0f)
    , TimeScale(1.0f)
    , MaxRange(0.0f)
    , Checked(false)
    , Range(0.0f)
    , HasBlast(false)
    , BlastRange(0.0f)
    , ExplWaterHit(false)
    , MeshTemplate(nullptr)
    , DamageMin(0.0f)
    , DamageMax(0.0f)
    , BlastDamageMin(0.0f)
    , BlastDamageMax(0.0f)
    , WaterDamage(0.0f)
    , FireDamage(0.0f)
    , FireChance(0.0f)
    , Prepared(false)
    , LandscapeDecalId(0)
    , OtherDecalId(0)
{
}

MBulletClass::~MBulletClass() = default;

bool MBulletClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET;
}

bool MBulletClass::Check()
{
    return true;
}

void MBulletClass::Prepare()
{
}

bool MBulletClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    (void)entry;
    return true;
}

MBulletBase* MBulletClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                    const Orn::cVector3& dir, bool tracers, bool travelEfx2, GenerateParam* param)
{
    (void)netId, (void)party, (void)pos, (void)dir, (void)tracers, (void)travelEfx2, (void)param;
    return nullptr;
}

float MBulletClass::GetHitAccuracy(float distance, float targetSize) const
{
    (void)distance, (void)targetSize;
    return 0.0f;
}

bool MBulletClass::IsBulletGroup() const
{
    return ClassType == BCT_BULLET || ClassType == BCT_MACHINEGUN || ClassType == BCT_AAMACHINEGUN ||
           ClassType == BCT_FLAK;
}

bool MBulletClass::IsArtilleryGroup() const
{
    return ClassType >= BCT_ARTILLERY && ClassType <= BCT_HEAVYARTILLERY;
}

Orn::tRefPtr<MBulletClass> MBulletClass::Create(int id)
{
    (void)id;
    return Orn::tRefPtr<MBulletClass>();
}

Orn::tRefPtr<MBulletClass> MBulletClass::Get(int id)
{
    return Create(id);
}

void MBulletClass::UnloadLua()
{
}

void MBulletClass::UnloadLib()
{
}

bool MBulletClass::RegisterKind(const char* type, int32_t classType, Creator creator)
{
    (void)type, (void)classType, (void)creator;
    return false;
}

void MBulletClass::ResetKinds()
{
}

void MBulletClass::SetScriptState(Orn::cLua* lua)
{
    (void)lua;
}

MBulletBase* MKamikazePlaneBulletClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                                 const Orn::cVector3& dir, bool tracers, bool travelEfx2,
                                                 GenerateParam* param)
{
    (void)netId, (void)party, (void)pos, (void)dir, (void)tracers, (void)travelEfx2, (void)param;
    return nullptr;
}

MBulletBase* MKamikazePlaneBulletClass::Generate(unsigned short netId)
{
    (void)netId;
    return nullptr;
}
