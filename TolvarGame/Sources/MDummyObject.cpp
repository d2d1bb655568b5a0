#include "MDummyObject.h"

#include "MBombClass.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "TvExtrapolated.h"

#include "LuaAPI/cLua.h"
#include "System/CPropTree.h"

void ReadDummyType(MBombClass& type, Orn::cLua::cVariable& entry, const char* unitKey, MDummyUnit& unit)
{
    unit.m_OpenDelay = entry.GetVariable("OpenAfterTime").GetFloat(1.0f);
    unit.m_UnitTypeId = entry.GetVariable(unitKey).GetInt(0);
    unit.m_UnitType = MVehicleClass::Get(unit.m_UnitTypeId, true);
    if (unit.m_UnitType != nullptr)
        type.Mesh = unit.m_UnitType->m_Mesh;
}

MVehicleClass* MDummyObject::UnitType() const
{
    const MDummyUnit* unit = DummyUnit();
    return unit != nullptr ? unit->m_UnitType : nullptr;
}

float MDummyObject::OpenDelay() const
{
    const MDummyUnit* unit = DummyUnit();
    return unit != nullptr ? unit->m_OpenDelay : 1.0f;
}

const char* MDummyObject::UnitName() const
{
    const MVehicleClass* type = UnitType();
    return type != nullptr && type->m_Name != nullptr ? type->m_Name : "";
}

MDummyObject::MDummyObject(unsigned short id)
    : MBomb(id)
{
    mType = ET_DUMMYOBJECT;
    m_DummyId = nextDummyID;
    nextDummyID = nextDummyID < kMaxDummyId ? nextDummyID + 1 : 0;
}

MDummyObject::~MDummyObject() = default;

const char* MDummyObject::GetGuiName() const
{
    if (!mGuiName.IsEmpty())
        return mGuiName.GetText();
    return bulletClass != nullptr && bulletClass->Name.GetText() != nullptr ? bulletClass->Name.GetText() : "";
}

void MDummyObject::Init()
{
    MBomb::Init();
    m_LaunchTime = -1.0f;
    m_OpenedUnit = nullptr;
    if (s_DLink.setScriptDummyId != nullptr)
        s_DLink.setScriptDummyId(this, m_DummyId);
}

SEntity* MDummyObject::Carrier() const
{
    if (SEntity* vehicle = SearchParentType(ET_VEHICLE))
        return vehicle;
    SEntity* top = mParent;
    while (top != nullptr && top->mParent != nullptr)
        top = top->mParent;
    return top;
}

void MDummyObject::PostInit()
{
    MNetEntity::PostInit();
    SetVisible(true);
    SEntity* carrier = mParent != nullptr ? Carrier() : nullptr;
    if (auto* unit = dynamic_cast<SGameEntity*>(carrier))
    {
        mParty = unit->mParty;
        m_Skill = unit->GetSkillLevel();
        mOwnerPlayer = unit->mOwnerPlayer;
    }
}

void MDummyObject::Fly(const Orn::cVector3& direction, const Orn::cVector3& deviation)
{
    if (mParent != nullptr)
    {
        SEntity* carrier = Carrier();
        if (carrier != nullptr && s_DLink.carrierTarget != nullptr)
            m_Target = s_DLink.carrierTarget(carrier);
        if (auto* net = dynamic_cast<MNetEntity*>(carrier))
        {
            const bool forced = MNetEntity::localPlayerVisibilityForcedGlobally || net->mVisibilityForced;
            mLocalPlayerVisibility = forced ? 1.0f : net->mLocalPlayerVisibility;
            mTargetPlayerVisibility = forced ? 1.0f : net->mTargetPlayerVisibility;
        }
    }
    MBomb::Fly(direction, deviation);
}

void MDummyObject::MoveCalcMovement(float dt)
{
    if (mParent == nullptr && m_LaunchTime < 0.0f)
    {
        m_LaunchTime = TvExtrapolated::CalcTimeSum;
        OnRelease();
    }
    MBomb::MoveCalcMovement(dt);
    if (NetworkMode() == 2 || m_OpenTried || mParent != nullptr)
        return;
    if (TvExtrapolated::CalcTimeSum - m_LaunchTime > OpenDelay())
        Open();
}

void MDummyObject::Open()
{
    // One try only: a generator that failed is not asked again every tick.
    m_OpenTried = true;
    MVehicleClass* type = UnitType();
    if (type == nullptr || s_DLink.createUnit == nullptr)
    {
        Orn::cLua::Log("dummy %d: no unit type or generator, it does not open", m_DummyId);
        return;
    }
    auto* props = new CPropTree();
    props->AddInt("Type", type->m_ClassId);
    AddOpeningProps(*props);
    if (SGameEntity* target = m_Target.Get())
        props->AddInt("AutoAttackTarget", target->mId);
    props->AddInt("DummyObjectID", m_DummyId);
    SEntity* unit = s_DLink.createUnit(GeneratorKind(), type, UnitName(), ValidateWorld(), props);
    if (unit == nullptr)
    {
        Orn::cLua::Log("dummy %d: the generator made no unit", m_DummyId);
        return;
    }
    m_OpenedUnit = unit;
    AfterOpening(unit);
}
