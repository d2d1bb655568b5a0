#pragma once
// The type description of a unit device (guns, bomb platforms, depth-charge launchers,
// catapults), built on first request from its entry of the script table "DeviceClass" and kept
// in a class index by its number. The index does not own the classes: they live through the
// references of devices and vehicle classes; a class leaves its slot when it is destroyed.
//
// The entry's "Type" (any case) picks the kind; each kind registers its maker with
// RegisterKind when its subsystem starts. A kind nobody registered, or a "Type" that names no
// kind, builds nothing. Building a class marks its entry with "Got" = true; UnloadLua removes
// every entry not so marked.

#include "TvEfx.h"
#include "TvFragileClass.h"

#include "System/OrnRefCounter.h"
#include "System/tSingleton.h"

#include <vector>

class MVehicle;
class SEntity;
struct EqPlace;

class MDeviceClass : public TvFragileClass
{
public:
    using Creator = MDeviceClass* (*)();
    // The kinds, in the order of their "Type" texts.
    static constexpr int kKindCount = 7;
    static const char* const kKindNames[kKindCount];

    MDeviceClass();
    ~MDeviceClass() override;

    bool ProcessParams(Orn::cLua::cVariable& table) override;
    const char* GetTypeStr() const override { return "DEVICE"; }
    void Prepare(bool enemy) override;
    bool Check() override { return true; }
    bool IsA(EntityTypes type) const override { return type == ET_DEVICE || type == ET_FRAGILE; }
    EntityTypes GetType() const override { return ET_DEVICE; }
    // A plain device class generates nothing.
    virtual SEntity* Generate(unsigned short id);

    // False for a "Type" that names no kind.
    static bool RegisterKind(const char* type, Creator creator);
    // Builds or finds the class of the index; with addRef an existing class gains a reference
    // for the caller (a new one already holds one). Null for a negative index, an entry that
    // is not a table or a kind that nobody registered.
    static MDeviceClass* Create(int index, bool addRef);
    // Create, then prepares a class not yet prepared.
    static MDeviceClass* Get(int index, bool addRef);
    // Removes the script entries that no class was built from.
    static void UnloadLua();
    // Empties the class index; the classes are not released.
    static void UnloadLib();
    // Forgets the registered kinds (tests).
    static void ResetKinds();

    // Mounts a device of class deviceClass on the unit's platform: generated locally, given the
    // unit's party and race and the platform number, the item's ammunition and reload time when
    // an item is given, and made a child of the unit. Null when the class builds no device.
    static SEntity* Mount(MVehicle& unit, int platform, int deviceClass, const EqPlace* item);
    // The platform number of a mounted device; -1 for an entity that is no device.
    static int PlatformOf(const SEntity* device);
    // Units mount their equipment through Mount and PlatformOf.
    static void InstallEquipmentLink();

    int32_t m_ClassIndex = -1;
    Orn::tRefPtr<TvEfxDef> m_ExplosionEfx;
};

// The index of device classes by class index; slots without a class are null.
class MDeviceClassManager : public Orn::tSingleton<MDeviceClassManager>
{
public:
    ~MDeviceClassManager() override = default;
    std::vector<MDeviceClass*> m_Classes;
};
