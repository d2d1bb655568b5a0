#pragma once
// The type description of a gun: its function, turning speeds, render switches, barrel
// recoil, overheating, the fire positions found in its model and its fire modes. Built once
// from its "DeviceClass" entry by the device class factory and shared by reference; the kinds
// ("Single_Turning_Gun", "Rapid_Turning_Gun", "Rapid_Fixed_Slave_Gun" and the ordnance
// platforms) derive from it and generate their own gun entity.

#include "MDeviceClass.h"
#include "TvEfx.h"

#include "Math/cVector3.h"
#include "System/OrnArray.h"
#include "System/OrnRefCounter.h"

#include <vector>

class MBulletClass;
class MGameObjectTemplate;
class MGun;

class MGunClass : public MDeviceClass
{
public:
    enum GunFunctions : int32_t
    {
        PLANEGUN = 0,
        AAMACHINEGUN = 1,
        LIGHTARTILLERY = 2,
        MEDIUMARTILLERY = 3,
        HEAVYARTILLERY = 4,
        FLAK = 5,
        LIGHTARTILLERYFLAK = 6,
        TORPEDO = 7,
        DEPTHCHARGE = 8,
        DEPTHCHARGELAUNCHER = 9,
        BOMBPLATFORM = 10,
        CATAPULT = 11,
        GUNFUNCTION_COUNT = 12,
    };
    static const char* const GunFunctionNames[GUNFUNCTION_COUNT];
    // The functions that fire shells: light, medium, heavy and dual-purpose artillery.
    static bool IsArtilleryFunction(int function)
    {
        return function == LIGHTARTILLERY || function == MEDIUMARTILLERY || function == HEAVYARTILLERY ||
               function == LIGHTARTILLERYFLAK;
    }
    // A table without a known "Function" keeps this.
    static constexpr GunFunctions kDefaultFunction = AAMACHINEGUN;

    class MFireModeClass
    {
    public:
        MFireModeClass();
        virtual ~MFireModeClass();
        MFireModeClass(const MFireModeClass&) = delete;
        MFireModeClass& operator=(const MFireModeClass&) = delete;

        bool ProcessParams(Orn::cLua::cVariable& table);
        // One rumble per mode while a local gun fires continuously in it, attached to the gun
        // that started it.
        void AddContFiring(MGun* gun);
        void RemoveContFiring(MGun* gun);

        float throwSpread = 0.0f;
        float windSpread = 0.1f;
        Orn::tRefPtr<TvEfxDef> fireEfx;
        Orn::tRefPtr<TvEfxDef> contFireEfx;
        Orn::tRefPtr<TvEfxDef> fireRumble;
        Orn::tRefPtr<TvEfxDef> contFireRumble;
        float playerCameraShake = 0.0f;
        int ammo = 0;
        int tracerRatio = 0;
        float reloadTimeMin = 0.0f;
        float reloadTimeMax = 0.0f;
        float barrelDelayTime = 0.0f;
        Orn::tRefPtr<MBulletClass> bulletClass;
        Orn::tRefPtr<TvEfx> contFireRumbleEfx;
        // Ordered by insertion; a gun is in it at most once.
        std::vector<MGun*> contFiringGuns;
    };

    MGunClass();
    ~MGunClass() override;

    bool ProcessParams(Orn::cLua::cVariable& table) override;
    const char* GetTypeStr() const override = 0;
    void Prepare(bool enemy) override;
    bool Check() override;
    bool IsA(EntityTypes type) const override;
    EntityTypes GetType() const override { return ET_GUN; }
    void PrepareGameObjectTemplate() override;

    MFireModeClass* GetDefaultFireModeClass() const;
    float GetDefaultRange() const;
    MBulletClass* GetDefaultBulletClass() const;
    int GetFireModeCount() const { return fireModes.Count(); }
    MFireModeClass* GetFireMode(int i) const;

    // Registers the three gun kinds with the device class factory.
    static void RegisterKinds();
    // The "fire" aux points of a model: index 0 with all its positions, else 1, 2, ... up to
    // the first missing index. Unset, a model has none.
    static inline void (*s_FirePositions)(MGameObjectTemplate* model, std::vector<Orn::cVector3>& out) = nullptr;
    // Loads a "LoadedBulletMesh" template; unset, none.
    static inline MGameObjectTemplate* (*s_LoadRoundTemplate)(const Orn::tString<char>& mesh) = nullptr;
    static inline void (*s_ReleaseRoundTemplate)(MGameObjectTemplate* t) = nullptr;

    Orn::tArray<MFireModeClass*> fireModes;
    GunFunctions gunFunction = kDefaultFunction;
    bool shadowCastEnable = true;
    bool reflectionEnable = false;
    float horzRotSpeed = 0.0f;
    float vertRotSpeed = 0.0f;
    float slowRotLimit = 0.0f;
    bool aimFeedback = false;
    bool addsSpeed = false;
    std::vector<Orn::cVector3> firePositions;
    float recoilBackSpeedStart = 0.0f;
    float recoilBackSpeedFact = 0.0f;
    float recoilDistMax = 0.0f;
    float recoilFrontSpeedStart = 0.0f;
    MGameObjectTemplate* loadedBulletMesh = nullptr;
    int oneTimeBulletAmount = 1;
    float multiBulletConeAngle = 0.0f;
    float heatUpRate = 0.0f;
    float coolDownRate = 0.0f;

protected:
    // Points a new gun at this type: entity type, gun and fragile type, name.
    void SetupGun(MGun* gun, EntityTypes type);
};
