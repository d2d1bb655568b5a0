#include "PlanesTestSupport.h"

#include "MGameObject.h"
#include "MNetEntity.h"
#include "TvEfx.h"

namespace PlanesTest
{

const char* const kBaseKeys =
    "KamikazeBulletClass = 3, BombControlLimit = 0.5, DropAngle = 0.5, MaxSpd = 100, StallSpd = 40,"
    " Accel = 10, TravelSpeed = 60";

MGameObjectTemplate* MakePlaneModel(const std::vector<AuxRecord>& records, const Orn::cVector3& boxMin,
                                    const Orn::cVector3& boxMax)
{
    auto* model = new MGameObjectTemplate("planes/test.omod");
    for (const AuxRecord& r : records)
    {
        auto* aux = new MAux;
        aux->m_Name = r.name;
        aux->m_Index = r.index;
        aux->m_Points = r.points;
        model->AddResource(aux);
    }
    model->m_ModelBox = Orn::cAABox{boxMin, boxMax};
    return model;
}

bool ReadPlaneType(MPlaneClass& type, const std::string& keys)
{
    Orn::cLua lua;
    if (!lua.InitDataState())
        return false;
    const std::string text = std::string("T = { ") + kBaseKeys + (keys.empty() ? "" : ", ") + keys + " }";
    if (!lua.DoString(text.c_str()))
        return false;
    type.m_TablePath = "VehicleClass[7]";
    Orn::cLua::cVariable table = lua.GetGlobalTable().GetVariable("T");
    return type.ProcessParams(table);
}

void PlaneFixture::SetUp()
{
    SGameEntity::mEntIdCont.Reset();
    SGameEntity::mLocalIdCont.Reset();
    MNetEntity::ResetStatics();
}

void PlaneFixture::TearDown()
{
    for (MPlane* p : planes)
        delete p;
    for (MPlaneClass* t : types)
    {
        t->m_Template = nullptr;
        t->Release();
    }
    for (MGameObjectTemplate* m : models)
        m->Release();
    MPlane::ResetPlaneLink();
    MPlaneClass::ResetLinks();
    MNetEntity::ResetStatics();
    SEntity::mCreatedEntityPtrList.clear();
    SEntity::DeadMeatEntities.clear();
    SEntity::KilledEntities.clear();
    TvEfxDef::Reset();
}

void PlaneFixture::Attach(MPlaneClass& type, const std::vector<AuxRecord>& records)
{
    models.push_back(MakePlaneModel(records, {-6.0f, -1.0f, -5.0f}, {6.0f, 2.0f, 4.0f}));
    type.m_Template = models.back();
    type.PrepareFromTemplate(models.back());
    type.Check();
}

} // namespace PlanesTest
