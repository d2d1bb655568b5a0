#pragma once
// A launched dummy unit: ordnance hanging on a carrier's bay that, a set time after its release,
// opens into a real unit (a kamikaze plane's squadron, a submarine) made by the scene's
// generators at its own place, and hands over to it. Each dummy numbers itself 0 to 250 in
// turn; the number reaches scripts as "dummyid" and the new unit as "DummyObjectID". Only the
// server (or a single-player game) opens dummies; a failed generator is not asked again.

#include "MBomb.h"

#include "LuaAPI/cLua.h"

class CPropTree;
class MBombClass;
class MVehicleClass;

// What a dummy type says of its unit: the open delay and the unit's type.
struct MDummyUnit
{
    float m_OpenDelay = 1.0f;
    MVehicleClass* m_UnitType = nullptr;
    int m_UnitTypeId = 0;
};

// What a dummy asks of the carrier's unit data and the scene generators.
struct MDummyLink
{
    // The interface target of the carrier's commanding entity; null for none.
    SGameEntity* (*carrierTarget)(SEntity* carrier) = nullptr;
    // Creates the real unit of kind 0 (a plane squadron) or 1 (a submarine) at a world
    // placement from the properties (taken over); null when it failed.
    SEntity* (*createUnit)(int kind, MVehicleClass* type, const char* name, const Orn::cMatrix4x4& world,
                           CPropTree* props) = nullptr;
    // The entity's script table gets "dummyid".
    void (*setScriptDummyId)(SEntity* dummy, int id) = nullptr;
};

class MDummyObject : public MBomb
{
public:
    static constexpr int kMaxDummyId = 250;
    static inline int nextDummyID = 0;
    static inline MDummyLink s_DLink;
    static void ResetDLink() { s_DLink = MDummyLink(); }

    explicit MDummyObject(unsigned short id);
    ~MDummyObject() override;

    const char* GetGuiName() const override;
    void Init() override;
    void PostInit() override;
    void Fly(const Orn::cVector3& direction, const Orn::cVector3& deviation) override;
    void MoveCalcMovement(float dt) override;

    // The unit carrying the dummy: the nearest vehicle above it, else the topmost ancestor.
    SEntity* Carrier() const;
    bool HasOpened() const { return m_OpenTried; }

    MEntityPtr<SGameEntity> m_Target;
    float m_LaunchTime = -1.0f;
    int m_DummyId = 0;
    MEntityPtr<SEntity> m_OpenedUnit;
    int m_Skill = 0;

protected:
    // The kind's release action, its properties, its generator kind and its unit type.
    virtual void OnRelease() = 0;
    virtual void AddOpeningProps(CPropTree& props) = 0;
    virtual int GeneratorKind() const = 0;
    // The unit record of the dummy's type; null when it has none.
    virtual const MDummyUnit* DummyUnit() const = 0;
    virtual MVehicleClass* UnitType() const;
    virtual float OpenDelay() const;
    virtual const char* UnitName() const;
    virtual void AfterOpening(SEntity* unit) { (void)unit; }

private:
    void Open();
    bool m_OpenTried = false;
};

// The keys a dummy type reads after the ordnance keys: "OpenAfterTime" (1 when missing) and
// the unit type id under `unitKey`, whose mesh replaces the dummy's.
void ReadDummyType(MBombClass& type, Orn::cLua::cVariable& entry, const char* unitKey, MDummyUnit& unit);
