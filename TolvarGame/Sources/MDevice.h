#pragma once
// A unit device: a damageable child entity of its unit whose type description is a device
// class. The kinds (guns, platforms, launchers, catapults) set their own entity types and add
// ammunition and reload; a plain device has neither. Reload settings are shared by all devices:
// scripts switch them, single play resets them.

#include "TvFragile.h"

class MDevice : public TvFragile
{
public:
    explicit MDevice(unsigned short id);
    ~MDevice() override;

    bool IsA(EntityTypes type) const override;
    // The device's script table gets its class's "DeviceClass" entry as "Class".
    void PostInit() override;
    void Save(SaveInterface& s) override;
    bool OnHitSpec(cEntityHit& hit) override;
    void OnSetDeadMeat() override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    // The local player's own devices in single play take the difficulty's player damage factor.
    void AddDamage(float amount) override;
    void ManageFailures() override;

    virtual void SetAmmo(int count) { (void)count; }
    virtual void SetReloadTime(float seconds) { (void)seconds; }

    // The mount position on the parent unit.
    int32_t m_PlatformIndex = 0;

    static inline bool sReloadEnabled = false;
    static inline float sReloadTimeMultiplier = 1.0f;
};
