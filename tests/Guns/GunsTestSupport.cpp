#include "GunsTestSupport.h"

#include "MBulletClass.h"
#include "MShotSystem.h"
#include "NotifyMsg.h"
#include "SScene.h"
#include "TvEfx.h"
#include "TvOcean.h"

#include <algorithm>

namespace GunsTest
{

namespace
{
std::vector<std::string> g_GunLogLines;

void CatchGunLog(const char* message)
{
    g_GunLogLines.emplace_back(message);
}
} // namespace

GunLogCapture::GunLogCapture()
{
    g_GunLogLines.clear();
    Orn::cLua::SetLogFunction(CatchGunLog);
}

GunLogCapture::~GunLogCapture()
{
    Orn::cLua::SetLogFunction(nullptr);
}

bool GunLogCapture::Has(const char* text) const
{
    for (const std::string& line : g_GunLogLines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

BulletTable::BulletTable(const std::string& text)
{
    m_Ran = m_Lua.InitDataState() && m_Lua.DoString(text.c_str());
    MBulletClass::SetScriptState(&m_Lua);
}

BulletTable::~BulletTable()
{
    MBulletClass::UnloadLib();
    MBulletClass::SetScriptState(nullptr);
}

Orn::cLua::cVariable BulletTable::Global(const char* name)
{
    return m_Lua.GetGlobalTable().GetVariable(name);
}

BoxPrim::BoxPrim(const Orn::cVector3& min, const Orn::cVector3& max)
    : m_Min(min)
    , m_Max(max)
{
    SetBoundingBox(min, max);
}

bool BoxPrim::HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit)
{
    const Orn::cVector3 origin = m_Owner->m_World.GetTranslation();
    const float s[3] = {start.x - origin.x, start.y - origin.y, start.z - origin.z};
    const float d[3] = {end.x - start.x, end.y - start.y, end.z - start.z};
    const float lo[3] = {m_Min.x, m_Min.y, m_Min.z};
    const float hi[3] = {m_Max.x, m_Max.y, m_Max.z};
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int a = 0; a < 3; ++a)
    {
        if (d[a] == 0.0f)
        {
            if (s[a] < lo[a] || s[a] > hi[a])
                return false;
            continue;
        }
        float ta = (lo[a] - s[a]) / d[a];
        float tb = (hi[a] - s[a]) / d[a];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    hit.pos = start + (end - start) * t0;
    return true;
}

bool BoxPrim::SphereIntersect(const Orn::cVector3& centre, float radius, cEntityHit& hit)
{
    const Orn::cVector3 origin = m_Owner->m_World.GetTranslation();
    const Orn::cVector3 c = centre - origin;
    const Orn::cVector3 nearest{std::clamp(c.x, m_Min.x, m_Max.x), std::clamp(c.y, m_Min.y, m_Max.y),
                                std::clamp(c.z, m_Min.z, m_Max.z)};
    const float distance = (c - nearest).Length();
    if (distance > radius)
        return false;
    cEntityHit::sContact contact;
    contact.category = 0;
    contact.index = 0;
    contact.distance = distance;
    hit.contacts.PushBack(contact);
    return true;
}

HitTarget::HitTarget(EntityTypes type, const Orn::cVector3& position, const Orn::cVector3& half)
    : SGameEntity(false, 0)
{
    mType = type;
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, position);
    SetLocal(m);
    ValidateWorld();
    m_Object = std::make_unique<MHitObject>(this);
    m_Box = std::make_unique<BoxPrim>(-half, half);
    m_Object->AddPrim(m_Box.get());
    m_Object->CalcBoundingBoxFromPrims();
    TvPhysicalScene::Instance().InsertHitObject(m_Object.get(), nullptr, false);
}

HitTarget::~HitTarget()
{
    TvPhysicalScene::Instance().RemoveHitObject(m_Object.get());
}

bool HitTarget::IsA(EntityTypes type) const
{
    if (type == mType || type == ET_NULL)
        return true;
    const bool ship = mType >= ET_SHIP && mType <= ET_TORPEDOBOAT;
    const bool plane = mType >= ET_PLANE && mType <= ET_KAMIKAZEPLANE;
    return (type == ET_VEHICLE && (ship || plane)) || (type == ET_SHIP && ship) || (type == ET_PLANE && plane);
}

bool HitTarget::OnHitSpec(cEntityHit& hit)
{
    m_Hits.push_back(hit);
    return true;
}

bool HitTarget::ReceiveNotify(const NotifyMsg& msg)
{
    if (msg.mKind == NotifyMsg::NK_BULLET_HIT)
        ++m_Notifies;
    return true;
}

GunWorld::GunWorld()
    : m_Scene(std::make_unique<SScene>())
{
    SScene::GameScene = m_Scene.get();
    TvEfxLog::Enable(true);
    TvEfxLog::Clear();
    TvOcean::SetCurrent(nullptr);
    MShotSystem::ResetLink();
}

GunWorld::~GunWorld()
{
    SEntity::ManageHits();
    SEntity::GarbageCollection();
    m_Scene.reset();
    SScene::GameScene = nullptr;
    SEntity::m_OnHitList.clear();
    TvEfxLog::Clear();
    TvEfxLog::Enable(false);
    TvEfxDef::Reset();
    MShotSystem::ResetLink();
}

void GunWorld::Settle()
{
    SEntity::ManageHits();
    SEntity::GarbageCollection();
}

} // namespace GunsTest

// ---- gun bed ------------------------------------------------------------------------------

#include "MGun.h"
#include "MGunClass.h"
#include "MPlatform.h"
#include "MRapidFixedSlaveGun.h"
#include "MRapidTurningGun.h"
#include "MSingleTurningGun.h"
#include "MVehicle.h"
#include "MVehicleClass.h"

#include "3D/c3dNode.h"

namespace GunsTest
{

namespace
{

class BedUnitType : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "GunBedUnit"; }
};

class BedUnit : public MVehicle
{
public:
    explicit BedUnit(MVehicleClass* type)
        : MVehicle(0, type)
    {
    }
    // The unit's model node follows the unit, as the drawn unit's would.
    Orn::c3dNode* Get3dNode() override
    {
        m_Node.SetLocalMatrix(ValidateWorld());
        return &m_Node;
    }
    Orn::c3dNode m_Node;
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

} // namespace

GunBed::GunBed(GunWorld& world)
    : m_World(world)
{
    m_UnitType = new BedUnitType();
    m_Platform = new MPlatform();
    m_UnitType->m_Platforms.push_back(m_Platform);
    m_Unit = new BedUnit(m_UnitType);
    m_Unit->m_Class = m_UnitType;
    m_Unit->SetHierarchy(nullptr, &world.Scene(), Orn::cMatrix4x4::Identity());
    m_Unit->mInitialised = true;
}

GunBed::~GunBed()
{
    m_World.Settle();
    // The unit and the guns hold their own references.
    for (MGunClass* type : m_Types)
        type->Release();
    m_UnitType->Release();
}

MGunClass* GunBed::Type(const char* kind, const std::string& entry)
{
    MGunClass* type = nullptr;
    if (std::string(kind) == "RT")
        type = new MRapid_Turning_GunClass();
    else if (std::string(kind) == "ST")
        type = new MSingle_Turning_GunClass();
    else
        type = new MRapid_Fixed_Slave_GunClass();
    auto lua = std::make_unique<Orn::cLua>();
    if (lua->InitDataState() && lua->DoString(("G = " + entry).c_str()))
    {
        Orn::cLua::cVariable table = lua->GetGlobalTable().GetVariable("G");
        type->ProcessParams(table);
    }
    m_States.push_back(std::move(lua));
    m_Types.push_back(type);
    return type;
}

MGun& GunBed::MountGun(MGunClass* type)
{
    auto* gun = static_cast<MGun*>(type->Generate(0));
    gun->SetHierarchy(m_Unit, &m_World.Scene(), Orn::cMatrix4x4::Identity());
    gun->InitParentChildren();
    gun->Init();
    gun->PostInit();
    // A unit groups the guns it was set up with; these come later.
    m_Unit->CollectGuns();
    return *gun;
}

} // namespace GunsTest
