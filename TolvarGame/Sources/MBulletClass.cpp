#include "MBulletClass.h"

#include "GGame.h"
#include "MBullet.h"
#include "MFlakBulletClass.h"
#include "SScene.h"
#include "Tv3DMath.h"
#include "TvExtrapolated.h"
#include "TvDataRead.h"
#include "TvOcean.h"

#include "System/OrnString.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

const char* const BulletClassTypeNames[BCT_COUNT] = {
    "NONE",           "BULLET",         "MACHINEGUN",   "AAMACHINEGUN", "ARTILLERY",
    "LIGHTARTILLERY", "MEDIUMARTILLERY", "HEAVYARTILLERY", "EXTRAPOLATED", "BOMB",
    "TORPEDO",        "DEPTHCHARGE",    "DUMMYTARGET",  "DUMMYKAMIKAZEPLANE", "DUMMYSUBMARINE",
    "PARATROOPER",    "FLAK",           "KAMIKAZE",     "ROCKET",       "WATERMINE",
};

int FindBulletClassType(Orn::tString<char> name)
{
    for (int i = 0; i < BCT_COUNT; ++i)
        if (Orn::StringCompareNoCase(name.c_str(), BulletClassTypeNames[i]) == 0)
            return i;
    return BCT_NONE;
}

namespace
{

// The "Type" words in the order they are tried, with their kind codes.
struct BulletKind
{
    const char* type;
    int32_t classType;
    MBulletClass::Creator creator;
};

MBulletClass* MakePlainBulletClass()
{
    return new MBulletClass();
}
MBulletClass* MakeArtilleryBulletClass()
{
    return new MArtilleryBulletClass();
}
MBulletClass* MakeKamikazeBulletClass()
{
    return new MKamikazePlaneBulletClass();
}
MBulletClass* MakeFlakBulletClass()
{
    return new MFlakBulletClass();
}

constexpr int kBulletKindCount = 13;
std::array<BulletKind, kBulletKindCount> DefaultBulletKinds()
{
    return {{
        {"Bullet", BCT_BULLET, &MakePlainBulletClass},
        {"Artillery", BCT_ARTILLERY, &MakeArtilleryBulletClass},
        {"Kamikaze", BCT_KAMIKAZE, &MakeKamikazeBulletClass},
        {"Bomb", BCT_BOMB, nullptr},
        {"Torpedo", BCT_TORPEDO, nullptr},
        {"DepthCharge", BCT_DEPTHCHARGE, nullptr},
        {"DummyTarget", BCT_DUMMYTARGET, nullptr},
        {"DummyKamikazePlane", BCT_DUMMYKAMIKAZEPLANE, nullptr},
        {"DummySubmarine", BCT_DUMMYSUBMARINE, nullptr},
        {"Paratrooper", BCT_PARATROOPER, nullptr},
        {"Flak", BCT_FLAK, &MakeFlakBulletClass},
        {"Rocket", BCT_ROCKET, nullptr},
        {"WaterMine", BCT_WATERMINE, nullptr},
    }};
}

std::array<BulletKind, kBulletKindCount>& BulletKinds()
{
    static std::array<BulletKind, kBulletKindCount> kinds = DefaultBulletKinds();
    return kinds;
}

Orn::cLua* g_BulletScriptState = nullptr;

Orn::cLua::cVariable BulletsTable()
{
    Orn::cLua* lua = g_BulletScriptState;
    if (lua == nullptr && Game != nullptr)
        lua = &Game->m_Lua;
    if (lua == nullptr || lua->GetState() == nullptr)
        return Orn::cLua::cVariable();
    return lua->GetGlobalTable().GetVariable("Bullets");
}

using BulletTypeArray = Orn::tArray<Orn::tRefPtr<MBulletClass>, Orn::tStepMethod<1, 2, 0>>;

BulletTypeArray& BulletRegistry()
{
    return MBulletClassManager::Instance().Types;
}

// Exactly id + 1 slots, the new ones empty.
void GrowBulletRegistry(BulletTypeArray& types, int id)
{
    if (types.Count() > id)
        return;
    types.Reserve(id + 1);
    while (types.Count() <= id)
        types.PushBack(Orn::tRefPtr<MBulletClass>());
}

void WarnBullet(const MBulletClass& type, const char* what)
{
    Orn::cLua::Log("Bullets: %s has no %s", type.Name.c_str(), what);
}

// An effect id of the entry as a shared definition; none for an id below 1 or a value that is
// not a number.
Orn::tRefPtr<TvEfxDef> BulletEffect(const Orn::cLua::cVariable& entry, const char* key)
{
    const Orn::cLua::cVariable value = entry.GetVariable(key);
    if (!value.IsFloat() && !value.IsInt())
        return Orn::tRefPtr<TvEfxDef>();
    return TvEfxDef::GetEffectDef(value.GetInt(0), false);
}

Orn::tString<char> BulletText(const Orn::cLua::cVariable& entry, const char* key)
{
    return TvDataRead::String(entry, key, "", "Bullets");
}

float BulletNumber(const Orn::cLua::cVariable& entry, const char* key, float def)
{
    return TvDataRead::Finite(entry, key, def, "Bullets");
}

bool BulletFlag(const Orn::cLua::cVariable& entry, const char* key)
{
    return TvDataRead::Bool(entry, key, false, "Bullets");
}

int BulletDecalId(const Orn::tString<char>& name)
{
    return MBulletClass::s_DecalIdByName != nullptr ? MBulletClass::s_DecalIdByName(name) : -1;
}

} // namespace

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

MBulletClass::~MBulletClass()
{
    // The registry's slot never holds a dying type: its reference is gone first.
    if (MeshTemplate != nullptr && s_ReleaseTemplate != nullptr)
        s_ReleaseTemplate(MeshTemplate);
    MeshTemplate = nullptr;
    // Projectiles keep only a plain pointer to their type.
    if (s_KillProjectilesOf != nullptr)
        s_KillProjectilesOf(this);
    else if (SScene::GameScene != nullptr)
    {
        for (SEntity* e = SScene::GameScene->Entities().mFirst; e != nullptr;)
        {
            SEntity* next = e->mNextInScene;
            MBulletBase* part = e->IsA(ET_BULLET) || e->IsA(ET_BOMB) ? e->GetBulletBase() : nullptr;
            if (part != nullptr && part->bulletClass == this)
                e->SetKill(SEntity::KR_NONE);
            e = next;
        }
    }
}

bool MBulletClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET;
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

bool MBulletClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    Name = BulletText(entry, "Name");
    Comment = BulletText(entry, "Comment");
    Mesh = BulletText(entry, "Mesh");

    ExplWaterEfx = BulletEffect(entry, "ExplWaterEfx");
    if (ExplWaterEfx.Get() == nullptr)
        WarnBullet(*this, "ExplWaterEfx");
    ExplGroundEfx = BulletEffect(entry, "ExplGroundEfx");
    if (ExplGroundEfx.Get() == nullptr)
        WarnBullet(*this, "ExplGroundEfx");
    ExplAirEfx = BulletEffect(entry, "ExplAirEfx");
    ExplArmorEfx = BulletEffect(entry, "ExplArmorEfx");
    ExplLightArmorEfx = BulletEffect(entry, "ExplLightArmorEfx");
    const bool armor = ExplArmorEfx.Get() != nullptr;
    const bool light = ExplLightArmorEfx.Get() != nullptr;
    if (!armor && light)
    {
        WarnBullet(*this, "ExplArmorEfx");
        ExplArmorEfx = ExplLightArmorEfx;
    }
    else if (armor && !light)
    {
        WarnBullet(*this, "ExplLightArmorEfx");
        ExplLightArmorEfx = ExplArmorEfx;
    }
    else if (!armor && !light)
        WarnBullet(*this, "ExplArmorEfx or ExplLightArmorEfx");
    TravelEfx = BulletEffect(entry, "TravelEfx");
    TravelEfx2 = BulletEffect(entry, "TravelEfx2");
    WaterTravelEfx = BulletEffect(entry, "WaterTravelEfx");
    ExplUnderWaterArmorEfx = BulletEffect(entry, "ExplUnderWaterArmorEfx");
    if (ExplUnderWaterArmorEfx.Get() == nullptr)
        ExplUnderWaterArmorEfx = ExplArmorEfx;
    ExplDeepUnderWaterArmorEfx = BulletEffect(entry, "ExplDeepUnderWaterArmorEfx");
    if (ExplDeepUnderWaterArmorEfx.Get() == nullptr)
        ExplDeepUnderWaterArmorEfx = ExplUnderWaterArmorEfx;

    ExplWaterHit = BulletFlag(entry, "ExplWaterHit");
    NoGravity = BulletFlag(entry, "NoGravity");
    FlyTime = BulletNumber(entry, "FlyTime", 3.4028235e38f);
    // The interface loads the icon textures by these names.
    SmallPayloadIcon = BulletText(entry, "SmallPayloadIcon");
    BigPayloadIcon = BulletText(entry, "BigPayloadIcon");

    DamageMin = BulletNumber(entry, "DamageMin", 0.0f);
    DamageMax = BulletNumber(entry, "DamageMax", DamageMin);
    WaterDamage = BulletNumber(entry, "WaterDamage", 0.0f);
    FireDamage = BulletNumber(entry, "FireDamage", 0.0f);
    FireChance = BulletNumber(entry, "FireChance", 0.0f) * 0.01f;
    Mass = BulletNumber(entry, "Mass", 0.0f);
    V0 = BulletNumber(entry, "V0", 0.0f);
    Range = BulletNumber(entry, "Range", 0.0f);

    const Orn::cLua::cVariable blast = entry.GetVariable("Blast");
    if (blast.IsTable())
    {
        HasBlast = true;
        BlastRange = BulletNumber(blast, "BlastRange", 0.0f);
        BlastDamageMin = BulletNumber(blast, "BlastDamageMin", 0.0f);
        BlastDamageMax = BulletNumber(blast, "BlastDamageMax", BlastDamageMin);
    }
    else if (!blast.IsNil())
        Orn::cLua::Log("Bullets: %s: Blast is not a table; read as absent", Name.c_str());

    const Orn::cLua::cVariable decals = entry.GetVariable("Decals");
    if (decals.IsTable())
    {
        LandscapeDecalId = BulletDecalId(BulletText(decals, "Landscape"));
        OtherDecalId = BulletDecalId(BulletText(decals, "Other"));
    }
    else
    {
        if (!decals.IsNil())
            Orn::cLua::Log("Bullets: %s: Decals is not a table; read as absent", Name.c_str());
        LandscapeDecalId = OtherDecalId = -1;
    }
    return true;
}

bool MBulletClass::Check()
{
    if (Checked)
        return true;
    Checked = true;
    const int32_t entry = ClassType;
    if (IsArtilleryGroup())
    {
        MaxRange = Range;
        const float v = std::sqrt(Range * 9.81f);
        // A range of 0 would give an infinite time scale: such a shell keeps its table speed.
        if (v > 0.0f)
        {
            TimeScale = V0 / v;
            V0 = v;
        }
        else
            Orn::cLua::Log("Bullets: %s: artillery without Range keeps V0 and time scale 1", Name.c_str());
    }
    else if (IsBulletGroup())
    {
        if (Range > 0.0f)
            FlyTime = Range / V0;
        MaxRange = V0 * FlyTime;
    }
    else if (ClassType == BCT_DEPTHCHARGE)
    {
        MaxRange = 240.0f;
        return true;
    }
    else
        MaxRange = 3000.0f;

    if (entry == BCT_BULLET)
        ClassType = !Name.IsEmpty() && std::strstr(Name.c_str(), "AA") != nullptr ? BCT_AAMACHINEGUN : BCT_MACHINEGUN;
    else if (entry == BCT_ARTILLERY)
    {
        const float m = DamageMin > BlastDamageMin ? DamageMin : BlastDamageMin;
        ClassType = m >= 150.0f ? BCT_HEAVYARTILLERY : m >= 75.0f ? BCT_MEDIUMARTILLERY : BCT_LIGHTARTILLERY;
    }
    return true;
}

void MBulletClass::Prepare()
{
    Prepared = true;
    if (MeshTemplate == nullptr && !Mesh.IsEmpty() && s_LoadTemplate != nullptr)
        MeshTemplate = s_LoadTemplate(Mesh);
}

float MBulletClass::GetHitAccuracy(float distance, float targetSize) const
{
    if (!(MaxRange > distance))
        return 0.0f;
    const float r = distance / MaxRange;
    int function = -1;
    switch (ClassType)
    {
    case BCT_BULLET:
    case BCT_MACHINEGUN:
    case BCT_AAMACHINEGUN:
    case BCT_FLAK:
        function = 1;
        break;
    case BCT_ARTILLERY:
    case BCT_LIGHTARTILLERY:
    case BCT_MEDIUMARTILLERY:
    case BCT_HEAVYARTILLERY:
        function = 3;
        break;
    case BCT_TORPEDO:
        function = 7;
        break;
    case BCT_DEPTHCHARGE:
    case BCT_WATERMINE:
        function = 8;
        break;
    default:
        return 1.0f;
    }
    return s_HitAccuracy != nullptr ? s_HitAccuracy(function, targetSize, r) : 1.0f;
}

MBulletBase* MBulletClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                    const Orn::cVector3& dir, bool tracers, bool travelEfx2, GenerateParam* param)
{
    (void)netId, (void)param;
    MBullet* bullet = new MBullet();
    bullet->bulletClass = this;
    bullet->SimpleInit(nullptr, SScene::GameScene, Orn::cMatrix4x4::Identity());
    bullet->mParty = static_cast<SEntity::_Party>(party);
    Orn::cVector3 v = dir * V0;
    if (IsArtilleryGroup())
        v.y -= 9.81f * TvExtrapolated::DefTimeSlice;
    bullet->Launch(pos, v);
    bullet->penetration = 0.0f;
    bullet->tracersWanted = tracers;
    bullet->useTravelEfx2 = travelEfx2;
    if (tracers)
        bullet->InitTracers();
    return bullet;
}

Orn::tRefPtr<MBulletClass> MBulletClass::Create(int id)
{
    if (id < 0 || id > kMaxId)
        return Orn::tRefPtr<MBulletClass>();
    GrowBulletRegistry(BulletRegistry(), id);
    if (BulletRegistry()[id].Get() != nullptr)
        return BulletRegistry()[id];
    Orn::cLua::cVariable entry = BulletsTable().GetVariable(id);
    if (!entry.IsTable())
        return Orn::tRefPtr<MBulletClass>();
    const Orn::cLua::cVariable typeValue = entry.GetVariable("Type");
    const char* type = typeValue.IsString() ? typeValue.GetString() : nullptr;
    entry.PushBool("Got", true);
    const BulletKind* kind = nullptr;
    for (const BulletKind& k : BulletKinds())
        if (type != nullptr && Orn::StringCompareNoCase(type, k.type) == 0)
        {
            kind = &k;
            break;
        }
    if (kind == nullptr || kind->creator == nullptr)
        return Orn::tRefPtr<MBulletClass>();
    MBulletClass* made = kind->creator();
    made->ClassType = kind->classType;
    made->ProcessParams(entry);
    made->Id = id;
    // Reading may have built other types and moved the registry.
    BulletTypeArray& types = BulletRegistry();
    GrowBulletRegistry(types, id);
    types[id].Attach(made);
    return types[id];
}

Orn::tRefPtr<MBulletClass> MBulletClass::Get(int id)
{
    Orn::tRefPtr<MBulletClass> type = Create(id);
    if (type.Get() != nullptr && !type->Prepared)
    {
        type->Prepare();
        type->Check();
    }
    return type;
}

void MBulletClass::UnloadLua()
{
    const Orn::cLua::cVariable table = BulletsTable();
    if (!table.IsTable())
        return;
    // Keys first: a table must not change while it is walked. Cleared through the API.
    std::vector<int> unused;
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
        if (key.IsInt() && !(value.IsTable() && value.GetVariable("Got").IsBool()))
            unused.push_back(key.GetInt());
    for (const int k : unused)
        table.PushNil(k);
}

void MBulletClass::UnloadLib()
{
    BulletTypeArray& types = BulletRegistry();
    for (int i = types.Count() - 1; i >= 0; --i)
    {
        Orn::tRefPtr<MBulletClass> held = types[i];
        types[i].Reset();
    }
    types.Clear();
}

bool MBulletClass::RegisterKind(const char* type, int32_t classType, Creator creator)
{
    if (type == nullptr || creator == nullptr)
        return false;
    for (BulletKind& k : BulletKinds())
        if (Orn::StringCompareNoCase(type, k.type) == 0)
        {
            k.classType = classType;
            k.creator = creator;
            return true;
        }
    return false;
}

void MBulletClass::ResetKinds()
{
    BulletKinds() = DefaultBulletKinds();
}

void MBulletClass::SetScriptState(Orn::cLua* lua)
{
    g_BulletScriptState = lua;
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
