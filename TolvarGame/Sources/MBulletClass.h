#pragma once
// A projectile type: one entry of the script table "Bullets", shared by every gun, fire mode,
// plane and bomb bay that names its id. Built on first request by the registry (Create),
// prepared and checked on the first Get, then read-only; the registry holds one reference and
// a projectile entity only a plain pointer, so destroying a type kills its projectiles first.
//
// The kind ("Type" of the entry) picks the class: "Bullet", "Artillery", "Kamikaze" here,
// "Flak" with the flak shell, the ordnance kinds with their own subsystem (RegisterKind).
// Reading never fails: a missing key or a value of another Lua type gives the default.

#include "EntityTypes.h"
#include "TvEfx.h"
#include "ZeroNew.h"

#include "LuaAPI/cLua.h"
#include "Math/cVector3.h"
#include "System/OrnArray.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <cstdint>

class GenerateParam;
class MBulletBase;
class MGameObjectTemplate;
namespace Orn
{
class cBaseTexture;
}

enum BulletClassType : int32_t
{
    BCT_NONE = 0,
    BCT_BULLET = 1,
    BCT_MACHINEGUN = 2,
    BCT_AAMACHINEGUN = 3,
    BCT_ARTILLERY = 4,
    BCT_LIGHTARTILLERY = 5,
    BCT_MEDIUMARTILLERY = 6,
    BCT_HEAVYARTILLERY = 7,
    BCT_EXTRAPOLATED = 8,
    BCT_BOMB = 9,
    BCT_TORPEDO = 10,
    BCT_DEPTHCHARGE = 11,
    BCT_DUMMYTARGET = 12,
    BCT_DUMMYKAMIKAZEPLANE = 13,
    BCT_DUMMYSUBMARINE = 14,
    BCT_PARATROOPER = 15,
    BCT_FLAK = 16,
    BCT_KAMIKAZE = 17,
    BCT_ROCKET = 18,
    BCT_WATERMINE = 19,
    BCT_COUNT = 20,
};

extern const char* const BulletClassTypeNames[BCT_COUNT];
// The code whose name equals the text in any case; 0 (NONE) when none does.
int FindBulletClassType(Orn::tString<char> name);

class MBulletClass : public Orn::cRefCounter, public ZeroNew
{
public:
    // The registry's ids: "Bullets" keys 0..kMaxId. Larger ids are refused before the
    // registry grows, so a stray id cannot make it allocate.
    static constexpr int kMaxId = 1023;

    // Builds a zeroed type of a "Type"; the kind code is set by the registry.
    using Creator = MBulletClass* (*)();

    struct sUV
    {
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 1.0f;
        float v1 = 1.0f;
    };

    MBulletClass();
    ~MBulletClass() override;

    virtual bool IsA(EntityTypes type) const;
    virtual const char* GetTypeStr() const { return "MBullet"; }
    // Derives the flight values and refines the kind, once; always true.
    virtual bool Check();
    // Loads the model template once.
    virtual void Prepare();
    virtual bool ProcessParams(Orn::cLua::cVariable& entry);
    virtual float GetMaxWaterSpeed() const { return 1.0f; }
    // One projectile entity at pos flying along dir (a unit vector) at V0, in the current
    // scene; its projectile part, or null. netId and param belong to the ordnance kinds.
    virtual MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                  const Orn::cVector3& dir, bool tracers, bool travelEfx2,
                                  GenerateParam* param);

    // The chance that one projectile hits a target of the size at the distance, 0..1.
    float GetHitAccuracy(float distance, float targetSize) const;
    bool IsBulletGroup() const;
    bool IsArtilleryGroup() const;

    // Registry.
    static Orn::tRefPtr<MBulletClass> Create(int id);
    static Orn::tRefPtr<MBulletClass> Get(int id);
    // Deletes the "Bullets" entries no type was built from.
    static void UnloadLua();
    // Releases every type of the registry.
    static void UnloadLib();
    // The maker of a "Type" text (compared in any case); false for a null text or maker.
    static bool RegisterKind(const char* type, int32_t classType, Creator creator);
    // Forgets the kinds registered from outside (tests); the three own kinds stay.
    static void ResetKinds();
    // Where the registry reads "Bullets"; unset, the game's script state.
    static void SetScriptState(Orn::cLua* lua);
    // The game scene's projectile removal: kills the projectiles of a type that is going.
    static inline void (*s_KillProjectilesOf)(const MBulletClass* type) = nullptr;
    // Model templates of a "Mesh"; unset, no type gets a model.
    static inline MGameObjectTemplate* (*s_LoadTemplate)(const Orn::tString<char>& mesh) = nullptr;
    static inline void (*s_ReleaseTemplate)(MGameObjectTemplate* t) = nullptr;
    // Decal type index of a name (any case), -1 when none; unset, every name gives -1.
    static inline int (*s_DecalIdByName)(const Orn::tString<char>& name) = nullptr;
    // The ship tuning table's accuracy for a gun function, target size and range fraction;
    // unset, 1.
    static inline float (*s_HitAccuracy)(int gunFunction, float targetSize, float rangeFraction) = nullptr;

    int32_t ClassType;
    int32_t Id;
    Orn::tString<char> Name;
    Orn::tString<char> Comment;
    bool NoGravity;
    Orn::tRefPtr<TvEfxDef> ExplWaterEfx;
    Orn::tRefPtr<TvEfxDef> ExplArmorEfx;
    Orn::tRefPtr<TvEfxDef> ExplAirEfx;
    Orn::tRefPtr<TvEfxDef> ExplUnderWaterArmorEfx;
    Orn::tRefPtr<TvEfxDef> ExplDeepUnderWaterArmorEfx;
    Orn::tRefPtr<TvEfxDef> ExplGroundEfx;
    Orn::tRefPtr<TvEfxDef> ExplLightArmorEfx;
    Orn::tRefPtr<TvEfxDef> TravelEfx;
    Orn::tRefPtr<TvEfxDef> TravelEfx2;
    Orn::tRefPtr<TvEfxDef> WaterTravelEfx;
    float Mass;
    float V0;
    float FlyTime;
    float MinRange;
    float TimeScale;
    float MaxRange;
    bool Checked;
    float Range;
    bool HasBlast;
    float BlastRange;
    bool ExplWaterHit;
    Orn::tString<char> SmallPayloadIcon;
    Orn::tString<char> BigPayloadIcon;
    sUV SmallPayloadIconUV;
    sUV BigPayloadIconUV;
    Orn::tString<char> Mesh;
    MGameObjectTemplate* MeshTemplate;
    float DamageMin;
    float DamageMax;
    float BlastDamageMin;
    float BlastDamageMax;
    float WaterDamage;
    float FireDamage;
    float FireChance;
    bool Prepared;
    int32_t LandscapeDecalId;
    int32_t OtherDecalId;
};

class MArtilleryBulletClass : public MBulletClass
{
public:
    const char* GetTypeStr() const override { return "MArtilleryBullet"; }
};

// A "Kamikaze" type only carries values for a plane's crash; it generates nothing.
class MKamikazePlaneBulletClass : public MBulletClass
{
public:
    const char* GetTypeStr() const override { return "MKamikazePlane"; }
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                          const Orn::cVector3& dir, bool tracers, bool travelEfx2,
                          GenerateParam* param) override;
    virtual MBulletBase* Generate(unsigned short netId);
};

// Slot id holds the type of "Bullets"[id], or null.
class MBulletClassManager : public Orn::tSingleton<MBulletClassManager>
{
public:
    ~MBulletClassManager() override = default;
    Orn::tArray<Orn::tRefPtr<MBulletClass>, Orn::tStepMethod<1, 2, 0>> Types;
};
