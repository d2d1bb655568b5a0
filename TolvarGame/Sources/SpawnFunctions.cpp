#include "SpawnFunctions.h"

#include "CEdFiler.h"
#include "GGame.h"
#include "GameHelpers.h"
#include "Generators.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "MVehicleClass.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "Tv3DMath.h"
#include "TvExtrapolated.h"
#include "TvGlobals.h"
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"
#include "cScriptParam.h"
#include "cTvLua.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/InputBuffer.h"
#include "System/OrnRandom.h"
#include "System/OutputBuffer.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

SpawnManager* spawnManager = nullptr;
SpawnManager::Services SpawnManager::s_Services;
unsigned int SpawnManager::nextRequestID = 1;
float SpawnManager::gameResource = 2400.0f;

const Orn::cVector3 grundCsekkPoint[5] = {Orn::cVector3(0.0f, 0.0f, 0.0f), Orn::cVector3(-10.0f, 0.0f, -10.0f),
                                          Orn::cVector3(-10.0f, 0.0f, 10.0f), Orn::cVector3(10.0f, 0.0f, 10.0f),
                                          Orn::cVector3(10.0f, 0.0f, -10.0f)};

namespace
{

constexpr float kSpawnRingStep = 250.0f;
constexpr float kSpawnArcStep = 250.0f;
constexpr float kSpawnPlaneBand = 500.0f;
constexpr int kSpawnPlanePasses = 12;
constexpr float kSpawnNoAvoidZone = 10000.0f;
constexpr float kSpawnAvoidSearch = 800.0f;
constexpr float kSpawnWalkStep = 100.0f;
// A border walk takes at most this many steps per walker: a huge or broken border must not
// keep the frame busy.
constexpr int kSpawnMaxWalkSteps = 2000;
// Candidates of one attempt; huge distance bands are cut here.
constexpr int kSpawnMaxCandidates = 4096;
constexpr const char* kSpawnSupportManager = "[supportmanager]";

using Vec = Orn::cVector3;

MMultiPlayer* SpawnSession()
{
    return SpawnManager::s_Services.Session != nullptr ? SpawnManager::s_Services.Session() : nullptr;
}

int SpawnNetworkMode()
{
    const MMultiPlayer* s = SpawnSession();
    return s != nullptr ? s->GetNetworkMode() : MMultiPlayer::NM_NONE;
}

int SpawnMultiState()
{
    return SpawnManager::s_Services.MultiState != nullptr ? SpawnManager::s_Services.MultiState() : 8;
}

int SpawnSlotParty(int slot)
{
    return SGameEntity::PlayerParty != nullptr && slot >= 0 && slot < 8 ? SGameEntity::PlayerParty(slot) : 2;
}

bool SpawnSlotHuman(int slot)
{
    return slot >= 0 && slot < 8 && SpawnManager::s_Services.SlotHuman != nullptr && SpawnManager::s_Services.SlotHuman(slot);
}

struct SpawnBorder
{
    float minX = -10000.0f;
    float maxX = 10000.0f;
    float minZ = -10000.0f;
    float maxZ = 10000.0f;
    bool Inside(const Vec& p) const { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
};

SpawnBorder GetSpawnBorder()
{
    SpawnBorder b;
    if (SpawnManager::s_Services.Border != nullptr)
        SpawnManager::s_Services.Border(b.minX, b.maxX, b.minZ, b.maxZ);
    return b;
}

void SpawnBorderCross(const Vec& a, const Vec& b, Vec& cross, Vec& edgeStart, Vec& edgeEnd, bool& crossed)
{
    crossed = false;
    cross = a;
    if (SpawnManager::s_Services.BorderCross != nullptr)
        SpawnManager::s_Services.BorderCross(a, b, cross, edgeStart, edgeEnd, crossed);
}

bool SpawnIsShip(const MVehicleClass* cls)
{
    return cls != nullptr && cls->IsA(ET_SHIP);
}

bool SpawnIsPlane(const MVehicleClass* cls)
{
    return cls != nullptr && cls->IsA(ET_PLANE);
}

float SpawnLength(const Vec& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec SpawnScale(const Vec& v, float s)
{
    return Vec(v.x * s, v.y * s, v.z * s);
}

Vec SpawnAdd(const Vec& a, const Vec& b)
{
    return Vec(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vec SpawnSub(const Vec& a, const Vec& b)
{
    return Vec(a.x - b.x, a.y - b.y, a.z - b.z);
}

bool SpawnFinite(const Vec& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Orn::cMatrix4x4 SpawnTranslation(const Vec& v)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, v);
    return m;
}

Orn::cMatrix4x4 SpawnRotationY(float t)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    const float c = std::cos(t);
    const float s = std::sin(t);
    m.SetRow(0, Vec(c, 0.0f, -s));
    m.SetRow(2, Vec(s, 0.0f, c));
    return m;
}

// The live units of a type list of the game scene, in list order.
template <class F>
void SpawnForEachLive(EntityTypes type, F&& visit)
{
    SScene* scene = SScene::GameScene;
    if (scene == nullptr)
        return;
    for (auto* n = scene->TypeList(type).GetHead(); n != nullptr; n = n->m_Next)
    {
        SEntity* e = n->m_Item;
        if (e == nullptr || e->mKilled || e->mDeadMeat)
            continue;
        if (!visit(e))
            return;
    }
}

float SpawnPropNumber(const CPropTree* props, const char* key, float def)
{
    const CPropValue* v = props != nullptr ? props->finditem(key) : nullptr;
    if (v == nullptr)
        return def;
    return v->GetType() == PROP_FLOAT ? v->GetFloat() : static_cast<float>(v->GetInt());
}


} // namespace

// ---- Exclusion radii and the position search ------------------------------------------------

void ExcludeRadii::UpdateSquares()
{
    ownHorizontalSq = ownHorizontal * ownHorizontal;
    enemyHorizontalSq = enemyHorizontal * enemyHorizontal;
}

void ExcludeRadii::Init(const Orn::cLua::cVariable& table)
{
    if (!table.IsTable())
        return;
    struct Field { const char* key; float* value; };
    const Field fields[] = {{"ownHorizontal", &ownHorizontal},
                            {"enemyHorizontal", &enemyHorizontal},
                            {"ownVertical", &ownVertical},
                            {"enemyVertical", &enemyVertical},
                            {"formationHorizontal", &formationHorizontal}};
    for (const Field& f : fields)
    {
        const Orn::cLua::cVariable v = table[f.key];
        if (!v.IsFloat() && !v.IsInt())
            continue;
        const float x = v.GetFloat(*f.value);
        if (std::isfinite(x))
            *f.value = x;
    }
    UpdateSquares();
}

// The live vehicles as one attempt sees them: they do not move while it runs, so their
// places and parties are taken once instead of once per candidate.
struct SpawnObstacle
{
    Vec pos;
    int party;
};

namespace
{

std::vector<SpawnObstacle> SpawnObstacles()
{
    std::vector<SpawnObstacle> list;
    SpawnForEachLive(ET_VEHICLE, [&](SEntity* e) {
        list.push_back({e->WPosition(), static_cast<int>(e->mParty)});
        return true;
    });
    return list;
}

bool SpawnGroundAndBorderValid(const Vec& pos, bool isPlane, MVehicleClass* cls)
{
    const SpawnBorder border = GetSpawnBorder();
    if (!SpawnFinite(pos) || !border.Inside(pos))
        return false;
    if (isPlane)
        return true;
    const SpawnManager::Services& s = SpawnManager::s_Services;
    if (SpawnIsShip(cls))
    {
        const float distance = s.AvoidDistance != nullptr ? s.AvoidDistance(cls, pos.x, pos.z, kSpawnAvoidSearch)
                                                          : kSpawnNoAvoidZone;
        return !(distance < cls->m_Length);
    }
    if (s.GroundHeight == nullptr)
        return true;
    for (const Vec& offset : grundCsekkPoint)
    {
        float height = 0.0f;
        if (s.GroundHeight(SpawnAdd(pos, offset), height) && height > -10.0f)
            return false;
    }
    return true;
}

bool SpawnBlockedBy(int party, const Vec& pos, const Vec& at, int unitParty, const ExcludeRadii& radii)
{
    const bool own = unitParty == party;
    const float band = own ? radii.ownVertical : radii.enemyVertical;
    const float radiusSq = own ? radii.ownHorizontalSq : radii.enemyHorizontalSq;
    const Vec d = SpawnSub(pos, at);
    return std::fabs(d.y) <= band && radiusSq > d.x * d.x + d.y * d.y + d.z * d.z;
}

bool SpawnValidAmong(int party, const Vec& pos, bool isPlane, MVehicleClass* cls, const ExcludeRadii& radii,
                  const std::vector<SpawnObstacle>& obstacles)
{
    if (!SpawnGroundAndBorderValid(pos, isPlane, cls))
        return false;
    for (const SpawnObstacle& o : obstacles)
        if (SpawnBlockedBy(party, pos, o.pos, o.party, radii))
            return false;
    return true;
}

} // namespace

bool IsValidSpawnPos(int party, const Vec& pos, bool isPlane, MVehicleClass* cls, const ExcludeRadii& radii)
{
    if (!SpawnGroundAndBorderValid(pos, isPlane, cls))
        return false;
    bool blocked = false;
    SpawnForEachLive(ET_VEHICLE, [&](SEntity* e) {
        blocked = SpawnBlockedBy(party, pos, e->WPosition(), static_cast<int>(e->mParty), radii);
        return !blocked;
    });
    return !blocked;
}

void CalcSegment(Vec& near, Vec& far, const Vec& centre, float nearDist, float farDist, float height, float angleMin,
                 float angleMax)
{
    const float a = Orn::ThreadRandom::GetInRange(1, angleMin, angleMax);
    near = Vec(centre.x - nearDist * std::sin(a), height, centre.z + nearDist * std::cos(a));
    far = Vec(centre.x - farDist * std::sin(a), height, centre.z + farDist * std::cos(a));
}

Vec FindSpawnPosForced(int party, const Vec& centre, float nearDist, float farDist, float height, float angleMin,
                       float angleMax, bool isPlane)
{
    const Vec fallback(0.0f, 10.0f, 0.0f);
    const ExcludeRadii radii;
    Vec near = centre;
    Vec far = centre;
    for (int i = 0; i < 8; ++i)
    {
        CalcSegment(near, far, centre, nearDist, farDist, height, angleMin, angleMax);
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f})
        {
            const Vec p = SpawnAdd(near, SpawnScale(SpawnSub(far, near), t));
            if (IsValidSpawnPos(party, p, isPlane, nullptr, radii))
                return p;
        }
        if (!isPlane)
            continue;
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f})
        {
            Vec p = SpawnAdd(near, SpawnScale(SpawnSub(far, near), t));
            p.y += 1000.0f;
            if (IsValidSpawnPos(party, p, isPlane, nullptr, radii))
                return p;
        }
    }

    // Walk the border, treated as the square of its largest x.
    const SpawnBorder border = GetSpawnBorder();
    const float m = border.maxX;
    if (!SpawnFinite(near) || !SpawnFinite(far) || !SpawnFinite(centre) || !(m > 1.0f) || !std::isfinite(m))
        return fallback;
    Vec target = centre;
    if (border.Inside(near))
    {
        const Vec d = SpawnSub(far, near);
        const float len = SpawnLength(d);
        target = len > 0.0f ? SpawnAdd(near, SpawnScale(d, 40000.0f / len)) : near;
    }
    Vec c;
    Vec edgeStart;
    Vec edgeEnd;
    bool crossed = false;
    SpawnBorderCross(near, target, c, edgeStart, edgeEnd, crossed);
    if (!crossed && !border.Inside(centre) && !border.Inside(near))
    {
        target.x = std::clamp(target.x, 1.0f - m, m - 1.0f);
        target.z = std::clamp(target.z, 1.0f - m, m - 1.0f);
        SpawnBorderCross(near, target, c, edgeStart, edgeEnd, crossed);
    }
    if (!SpawnFinite(c))
        c = near;
    c.y = height;
    Vec dirA;
    Vec dirB;
    auto onEdge = [&]() {
        if (c.x + 1.0f >= m)
        {
            c.x = m - 1.0f;
            dirA = Vec(0, 0, -kSpawnWalkStep);
            dirB = Vec(0, 0, kSpawnWalkStep);
        }
        else if (c.z + 1.0f >= m)
        {
            c.z = m - 1.0f;
            dirA = Vec(-kSpawnWalkStep, 0, 0);
            dirB = Vec(kSpawnWalkStep, 0, 0);
        }
        else if (c.x - 1.0f <= -m)
        {
            c.x = 1.0f - m;
            dirA = Vec(0, 0, kSpawnWalkStep);
            dirB = Vec(0, 0, -kSpawnWalkStep);
        }
        else if (c.z - 1.0f <= -m)
        {
            c.z = 1.0f - m;
            dirA = Vec(kSpawnWalkStep, 0, 0);
            dirB = Vec(-kSpawnWalkStep, 0, 0);
        }
        else
            return false;
        return true;
    };
    if (!onEdge())
    {
        // The crossing gave no point on the border: start on the nearest edge.
        const float toEdge[4] = {m - c.x, m - c.z, c.x + m, c.z + m};
        const int nearest = static_cast<int>(std::min_element(toEdge, toEdge + 4) - toEdge);
        if (nearest == 0)
            c.x = m;
        else if (nearest == 1)
            c.z = m;
        else if (nearest == 2)
            c.x = -m;
        else
            c.z = -m;
        c.x = std::clamp(c.x, -m, m);
        c.z = std::clamp(c.z, -m, m);
        onEdge();
    }
    if (IsValidSpawnPos(party, c, isPlane, nullptr, radii))
        return c;
    struct Walker
    {
        Vec pos;
        Vec dir;
        int budget;
        bool first;
    };
    Walker walkers[2] = {{c, dirA, 2, true}, {c, dirB, 2, false}};
    for (int step = 0; step < kSpawnMaxWalkSteps; ++step)
    {
        for (Walker& w : walkers)
        {
            if (w.budget < 0)
                continue;
            w.pos = SpawnAdd(w.pos, w.dir);
            const float s = w.first ? 1.0f : -1.0f;
            if (w.pos.x > m)
            {
                w.pos.x = m;
                w.dir = Vec(0, 0, s * kSpawnWalkStep);
                --w.budget;
            }
            else if (w.pos.z > m)
            {
                w.pos.z = m;
                w.dir = Vec(-s * kSpawnWalkStep, 0, 0);
                --w.budget;
            }
            else if (w.pos.x < -m)
            {
                w.pos.x = -m;
                w.dir = Vec(0, 0, -s * kSpawnWalkStep);
                --w.budget;
            }
            else if (w.pos.z < -m)
            {
                w.pos.z = -m;
                w.dir = Vec(s * kSpawnWalkStep, 0, 0);
                --w.budget;
            }
            if (IsValidSpawnPos(party, w.pos, isPlane, nullptr, radii))
                return w.pos;
        }
        if (walkers[0].budget < 0 && walkers[1].budget < 0)
            break;
    }
    return fallback;
}

bool CircleLineCross(const Vec& from, const Vec& dir, const Vec& centre, float radius, float& t0, float& t1)
{
    const Vec rel = SpawnSub(centre, from);
    const float o = rel.x * dir.x + rel.y * dir.y + rel.z * dir.z;
    const Vec nearest = SpawnAdd(from, SpawnScale(dir, o));
    const Vec d = SpawnSub(nearest, centre);
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (!(d2 < radius * radius))
        return false;
    const float h = std::sqrt(radius * radius - d2);
    t0 = o - h;
    t1 = o + h;
    return true;
}

void FindClosestValidCheck(float length, const Vec& from, const Vec& dir, Vec& centre, float radius,
                           uint8_t (&marks)[kClosestValidCells])
{
    centre.y = from.y;
    float t0 = 0.0f;
    float t1 = 0.0f;
    if (!(length > 0.0f) || !CircleLineCross(from, dir, centre, radius, t0, t1))
        return;
    t0 = std::clamp(t0, 0.0f, length);
    t1 = std::clamp(t1, 0.0f, length);
    const int first = std::clamp(static_cast<int>(std::floor(t0 / length * 255.0f)), 0, kClosestValidCells - 1);
    const int last = std::clamp(static_cast<int>(std::floor(t1 / length * 255.0f)), 0, kClosestValidCells - 1);
    for (int i = first; i <= last; ++i)
        marks[i] = 0;
}

Vec FindClosestValid(int party, const Vec& from, const Vec& to, bool& found)
{
    found = false;
    if (!SpawnFinite(from) || !SpawnFinite(to))
        return to;
    uint8_t marks[kClosestValidCells];
    std::fill(std::begin(marks), std::end(marks), uint8_t{1});
    const Vec d = SpawnSub(to, from);
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = sq <= 1e-10f ? 0.0f : std::sqrt(sq);
    const Vec dir = length > 0.0f ? SpawnScale(d, 1.0f / length) : Vec();
    const float step = length / kClosestValidCells;
    const SpawnBorder border = GetSpawnBorder();
    const SpawnManager::Services& s = SpawnManager::s_Services;
    for (int i = 0; i < kClosestValidCells; ++i)
    {
        const Vec p = SpawnAdd(from, SpawnScale(dir, i * step));
        if (!border.Inside(p))
        {
            marks[i] = 0;
            continue;
        }
        if (from.y >= 10.0f || s.GroundHeight == nullptr)
            continue;
        for (float t = 0.0f; (t < step || t == 0.0f) && marks[i] != 0; t += 50.0f)
        {
            float height = 0.0f;
            if (s.GroundHeight(SpawnAdd(p, SpawnScale(dir, t)), height) && height > -10.0f)
                marks[i] = 0;
            if (!(step > 0.0f))
                break;
        }
    }
    const ExcludeRadii radii;
    SpawnForEachLive(ET_VEHICLE, [&](SEntity* e) {
        Vec at = e->WPosition();
        const bool own = e->mParty == party;
        if (std::fabs(from.y - at.y) <= (own ? radii.ownVertical : radii.enemyVertical))
            FindClosestValidCheck(length, from, dir, at, own ? radii.ownHorizontal : radii.enemyHorizontal, marks);
        return true;
    });
    for (int i = 0; i < kClosestValidCells; ++i)
        if (marks[i] != 0)
        {
            found = true;
            return SpawnAdd(from, SpawnScale(dir, length * static_cast<float>(i) / kClosestValidCells));
        }
    return to;
}

// ---- Members and requests -------------------------------------------------------------------

SpawnRequestMemberData::SpawnRequestMemberData(int party, MVehicleClass* cls, const Orn::tString<char>& name_)
    : vehicleClass(cls)
    , name(name_)
    , props(new CPropTree())
{
    FillUpDefaults(party);
}

SpawnRequestMemberData::SpawnRequestMemberData(int party, Orn::cLua::cVariable& table)
    : props(new CPropTree())
{
    FillUpDefaults(party);
    FillFromLua(table);
}

void SpawnRequestMemberData::FillUpDefaults(int party)
{
    props->AddInt("Party", party);
    props->AddInt("Race", party == 0 ? 2 : 1);
    props->AddInt("Skill", SpawnNetworkMode() == MMultiPlayer::NM_NONE ? 1 : 3);
    props->AddInt("OwnerPlayer", 9);
    props->AddInt("Behaviour", 1);
    if (vehicleClass != nullptr)
        props->AddInt("Type", MVehicleClass::GetClassIndex(vehicleClass));
}

void SpawnRequestMemberData::FillFromLua(Orn::cLua::cVariable& table)
{
    if (!table.IsTable())
        return;
    LuaTable2PropTree(table, *props);
    const Orn::cLua::cVariable type = table["Type"];
    vehicleClass = type.IsFloat() || type.IsInt() ? MVehicleClass::Get(type.GetInt(0), true) : nullptr;
    const Orn::cLua::cVariable n = table["Name"];
    name = n.IsString() || n.IsFloat() || n.IsInt() ? n.GetString("") : Orn::tString<char>();
}

SpawnRequest::SpawnRequest(const std::vector<SpawnRequestMemberData>& members_, unsigned int requestId_,
                           const ReferencePosition& reference, float angleMin_, float angleMax_, float distMin_,
                           float distMax_, int party_, int playerIndex_, const Orn::tString<char>& callbackName_,
                           const ExcludeRadii& radii, const Orn::tString<char>& spawnId_, SpawnCallback callback_,
                           void* callbackData_)
    : members(members_)
    , referencePosition(reference)
    , angleMin(angleMin_)
    , angleMax(angleMax_)
    , distMin(distMin_)
    , distMax(distMax_)
    , party(party_)
    , requestId(requestId_)
    , playerIndex(playerIndex_)
    , callbackName(callbackName_)
    , excludeRadii(radii)
    , spawnId(spawnId_)
    , callback(callback_)
    , callbackData(callbackData_)
{
    // Heaviest first; equal masses keep their order.
    std::stable_sort(members.begin(), members.end(), [](const SpawnRequestMemberData& a, const SpawnRequestMemberData& b) {
        const float ma = a.vehicleClass != nullptr ? a.vehicleClass->m_Mass : 0.0f;
        const float mb = b.vehicleClass != nullptr ? b.vehicleClass->m_Mass : 0.0f;
        return ma > mb;
    });
    ComputeFormation();
}

SpawnRequest::~SpawnRequest()
{
    DeletePreparedProps();
}

void SpawnRequest::ComputeFormation()
{
    auto width = [this](size_t i) {
        const MVehicleClass* c = members[i].vehicleClass;
        return c != nullptr ? c->m_Width : 0.0f;
    };
    auto length = [this](size_t i) {
        const MVehicleClass* c = members[i].vehicleClass;
        return c != nullptr ? c->m_Length : 0.0f;
    };
    const size_t n = members.size();
    formationOffsets.clear();
    float z = 0.0f;
    for (size_t k = 0; k < (n + 2) / 3; ++k)
    {
        const size_t centre = 3 * k;
        const bool hasLeft = centre + 1 < n;
        const bool hasRight = centre + 2 < n;
        const float base = excludeRadii.formationHorizontal > 0.0f ? excludeRadii.formationHorizontal : 0.0f;
        float w = base;
        float d = base;
        if (hasLeft)
            w = std::max(w, (width(centre) + width(centre + 1)) / 2.0f);
        if (hasRight)
            w = std::max(w, (width(centre) + width(centre + 2)) / 2.0f);
        if (k > 0)
        {
            d = std::max(d, (length(centre) + length(centre - 3)) / 2.0f);
            if (hasLeft)
                d = std::max(d, (length(centre + 1) + length(centre - 2)) / 2.0f);
            if (hasRight)
                d = std::max(d, (length(centre + 2) + length(centre - 1)) / 2.0f);
        }
        w = 2.5f * w + 5.0f;
        d = 1.5f * d + 5.0f;
        if (k > 0)
            z -= d;
        if (hasLeft && !hasRight)
        {
            formationOffsets.emplace_back(-w / 2.0f, 0.0f, z);
            formationOffsets.emplace_back(w / 2.0f, 0.0f, z);
            continue;
        }
        formationOffsets.emplace_back(0.0f, 0.0f, z);
        if (hasLeft)
            formationOffsets.emplace_back(-w, 0.0f, z);
        if (hasRight)
            formationOffsets.emplace_back(w, 0.0f, z);
    }
}

void SpawnRequest::DeletePreparedProps()
{
    for (SpawnRequestMemberData& m : members)
    {
        delete m.props;
        m.props = nullptr;
    }
}

float SpawnRequest::GetResourceUsage() const
{
    float sum = 0.0f;
    for (const SpawnRequestMemberData& m : members)
        sum += SpawnPropNumber(m.props, "ResourceUsage", 0.0f);
    return sum;
}

float SpawnRequest::GetResourceUsage(int player) const
{
    float sum = 0.0f;
    for (const SpawnRequestMemberData& m : members)
    {
        const CPropValue* owner = m.props != nullptr ? m.props->finditem("OwnerPlayer") : nullptr;
        if ((owner != nullptr ? owner->GetInt() : -1) == player)
            sum += SpawnPropNumber(m.props, "ResourceUsage", 0.0f);
    }
    return sum;
}

Orn::cMatrix4x4 SpawnRequest::Candidate(const Orn::cMatrix4x4& w, float a, float d)
{
    return SpawnRotationY(a) * SpawnTranslation(Vec(0.0f, 0.0f, d)) * SpawnRotationY(-a) * w;
}

void SpawnRequest::AttemptSpawn()
{
    if (members.empty() || !std::isfinite(distMin) || !std::isfinite(distMax) || !std::isfinite(angleMin) ||
        !std::isfinite(angleMax))
        return;
    Orn::cMatrix4x4 w = referencePosition.World();
    for (int row = 0; row < 3; ++row)
    {
        const Vec axis = w.GetRow(row);
        const float len = SpawnLength(axis);
        w.SetRow(row, len > 0.0f ? SpawnScale(axis, 1.0f / len) : Vec());
    }
    const float mid = (angleMin + angleMax) / 2.0f;
    const float half = std::fabs(angleMax - angleMin) / 2.0f;
    const int mode = SpawnNetworkMode();
    const bool network = mode != MMultiPlayer::NM_NONE;
    const MVehicleClass* leaderClass = members.front().vehicleClass;
    const bool plane = SpawnIsPlane(leaderClass);
    const bool ship = SpawnIsShip(leaderClass);
    const TvGlobals& globals = TvGlobals::Instance();
    const float range = globals.m_SpawnPlaneDelayRange;
    const float pull = globals.m_SpawnPlaneDelayDistance;

    auto separate = [&](float a, float r) {
        float extra = 0.0f;
        Orn::cMatrix4x4 candidate = Candidate(w, a, r);
        for (int pass = 1; pass <= kSpawnPlanePasses; ++pass)
        {
            candidate = Candidate(w, a, r + extra);
            float newExtra = extra;
            SpawnForEachLive(ET_PLANESQUADRON, [&](SEntity* e) {
                if (e->mParty != party)
                    return true;
                const Vec at = e->WPosition();
                const Vec c = candidate.GetTranslation();
                const float dx = at.x - c.x;
                const float dz = at.z - c.z;
                if (std::fabs(at.y - c.y) < kSpawnPlaneBand && dx * dx + dz * dz < range * range)
                {
                    newExtra -= pull;
                    candidate = Candidate(w, a, r + newExtra);
                }
                return true;
            });
            if (pass == kSpawnPlanePasses || newExtra == extra)
                break;
            extra = newExtra;
        }
        return candidate;
    };
    const std::vector<SpawnObstacle> obstacles = SpawnObstacles();
    auto tryAt = [&](float a, float r, bool firstSide) {
        Orn::cMatrix4x4 candidate = firstSide && plane && network ? separate(a, r) : Candidate(w, a, r);
        if (ship)
            candidate.m[3][1] = 0.0f;
        TryLeaderPoint(candidate, obstacles);
        return spawned;
    };

    int candidates = 0;
    for (float r = distMin; r <= distMax && candidates < kSpawnMaxCandidates; r += kSpawnRingStep)
    {
        const float arc = r * half;
        if (arc < 0.0f)
            continue;
        for (float s = 0.0f; s <= arc && candidates < kSpawnMaxCandidates; s += kSpawnArcStep)
        {
            // A ring at distance 0 has one place, the middle; s / r has no value there.
            const float step = r != 0.0f ? s / r : 0.0f;
            ++candidates;
            if (tryAt(mid + step, r, true))
                return;
            if (s > 0.0f)
            {
                ++candidates;
                if (tryAt(mid - step, r, false))
                    return;
            }
            if (r == 0.0f)
                break;
        }
    }
}

bool SpawnRequest::AttemptSpawnOnLeaderPoint(const Orn::cMatrix4x4& leader)
{
    return TryLeaderPoint(leader, SpawnObstacles());
}

bool SpawnRequest::TryLeaderPoint(const Orn::cMatrix4x4& leader, const std::vector<SpawnObstacle>& obstacles)
{
    for (size_t i = 0; i < members.size() && i < formationOffsets.size(); ++i)
    {
        const Vec p = (SpawnTranslation(formationOffsets[i]) * leader).GetTranslation();
        MVehicleClass* cls = members[i].vehicleClass;
        if (!SpawnValidAmong(party, p, SpawnIsPlane(cls), cls, excludeRadii, obstacles))
            return false;
    }
    Spawn(leader);
    return true;
}

void SpawnRequest::Spawn(const Orn::cMatrix4x4& leader)
{
    const SpawnManager::Services& s = SpawnManager::s_Services;
    spawnedEntities.clear();
    for (size_t i = 0; i < members.size() && i < formationOffsets.size(); ++i)
    {
        SpawnRequestMemberData& m = members[i];
        Orn::cMatrix4x4 mi = SpawnTranslation(formationOffsets[i]) * leader;
        SGameEntity* made = nullptr;
        const bool ship = SpawnIsShip(m.vehicleClass);
        if (ship)
            made = m.vehicleClass->Generate(0);
        else
        {
            made = s.NewSquadron != nullptr ? s.NewSquadron() : nullptr;
            if (SpawnMultiState() > 3)
                mi.m[3][1] += 50.0f;
        }
        auto* entity = dynamic_cast<MNetEntity*>(made);
        if (entity == nullptr)
        {
            delete made;
            continue;
        }
        entity->mSpawnId = static_cast<int32_t>(requestId);
        SetHierarchyParent(m.props, nullptr, mi);
        entity->mName = m.name;
        delete entity->mInitEnv;
        entity->mInitEnv = new InitEnv(m.props);
        if (ship && i >= 1 && !spawnedEntities.empty() && s.JoinFormation != nullptr)
            s.JoinFormation(entity, spawnedEntities.front());
        spawnedEntities.push_back(entity);
    }
    DeletePreparedProps();
    SEntity::InitAll(false);
    CallScriptOrHackCallback();
    spawned = true;
}

void SpawnRequest::CallScriptOrHackCallback()
{
    if (callbackName.IsEmpty())
        return;
    const SpawnManager::Services& s = SpawnManager::s_Services;
    if (callbackName.GetText()[0] == '[')
    {
        if (callbackName == kSpawnSupportManager)
        {
            if (s.SupportManagerSpawned != nullptr)
                s.SupportManagerSpawned(spawnedEntities);
        }
        else if (s.CoordinatorSpawned != nullptr)
            s.CoordinatorSpawned(callbackName, spawnedEntities);
        return;
    }
    if (SGameEntity::ScriptHost == nullptr)
        return;
    tScriptParamArray params;
    for (MNetEntity* e : spawnedEntities)
        params.PushBack(cScriptParam(static_cast<const SGameEntity*>(e)));
    SGameEntity::ScriptHost->Call(nullptr, callbackName, &params);
}

// ---- Manager --------------------------------------------------------------------------------

SpawnManager::SpawnManager()
{
    spawnManager = this;
}

SpawnManager::~SpawnManager()
{
    if (spawnManager == this)
        spawnManager = nullptr;
    for (SpawnRequest* r : m_Requests)
        delete r;
    m_Requests.clear();
}

void SpawnManager::Move(float)
{
    MoveSpawnRequests();
}

unsigned int SpawnManager::TakeRequestId()
{
    const unsigned int id = nextRequestID < kMaxRequestId + 1 ? nextRequestID : 1;
    nextRequestID = id + 1;
    return id;
}

unsigned int SpawnManager::NewRequestId()
{
    // Every number may be queued at most once; give up after one full turn.
    for (unsigned int tries = 0; tries < kMaxRequestId; ++tries)
    {
        const unsigned int id = TakeRequestId();
        if (std::none_of(m_Requests.begin(), m_Requests.end(), [id](const SpawnRequest* r) { return r->requestId == id; }))
            return id;
    }
    return TakeRequestId();
}

void SpawnManager::AddSpawnRequest(const std::vector<SpawnRequestMemberData>& members, unsigned int requestId,
                                   const ReferencePosition& reference, float angleMin, float angleMax, float distMin,
                                   float distMax, int party, int playerIndex, const Orn::tString<char>& callbackName,
                                   const ExcludeRadii& radii, const Orn::tString<char>& spawnId,
                                   SpawnCallback callback, void* callbackData)
{
    // A request needs a leader; an empty one frees the trees its members share.
    if (members.empty())
        return;
    m_Requests.push_back(new SpawnRequest(members, requestId, reference, angleMin, angleMax, distMin, distMax, party,
                                          playerIndex, callbackName, radii, spawnId, callback, callbackData));
}

void SpawnManager::AddSimpleSpawnRequest(int playerIndex, MVehicleClass* cls, SEntity* target, int equipment,
                                         bool reloadEnabled, MNetEntity* autoAttackTarget,
                                         const Orn::tString<char>& callbackName, SpawnCallback callback,
                                         void* callbackData)
{
    if (cls == nullptr || target == nullptr)
        return;
    const int party = SpawnSlotParty(playerIndex);
    const Vec position = target->WPosition();
    Vec point = position;
    Vec direction(0.0f, 0.0f, 1.0f);
    if (s_Services.ClosestBorder != nullptr)
        s_Services.ClosestBorder(position, 500.0f, point, direction);
    std::vector<SpawnRequestMemberData> members;
    members.emplace_back(party, cls, cls->m_Name);
    CPropTree* props = members.back().props;
    props->AddInt("OwnerPlayer", 8);
    if (SpawnIsPlane(cls))
    {
        props->AddInt("WingCount", 3);
        props->AddFloat("VelocitySI", s_Services.TravelSpeed != nullptr ? s_Services.TravelSpeed(cls) : 0.0f);
        props->AddInt("Equipment", equipment);
        props->AddBool("ReloadEnabled", reloadEnabled);
    }
    props->AddInt("AutoAttackTarget", autoAttackTarget != nullptr ? autoAttackTarget->mId : 0);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, point);
    m.SetRow(2, SpawnSub(direction, point));
    m.m[3][1] = 1000.0f;
    NormalMatrix_zy(m);
    AddSpawnRequest(members, NewRequestId(), ReferencePosition(m), -3.1415927f, 3.1415927f, 200.0f, 2500.0f, party,
                    playerIndex, callbackName, ExcludeRadii(), Orn::tString<char>(), callback, callbackData);
}

void SpawnManager::RemoveSpawnRequest(unsigned int requestId)
{
    for (auto it = m_Requests.begin(); it != m_Requests.end(); ++it)
        if ((*it)->requestId == requestId)
        {
            delete *it;
            m_Requests.erase(it);
            return;
        }
}

void SpawnManager::HandleEntityCreated(MNetEntity* entity)
{
    if (entity != nullptr && entity->mSpawnId != 0)
        RemoveSpawnRequest(static_cast<unsigned int>(entity->mSpawnId));
}

void SpawnManager::MoveSpawnRequests()
{
    if (m_Requests.empty() || SpawnNetworkMode() == MMultiPlayer::NM_CLIENT)
        return;
    const float now = TvExtrapolated::CalcTimeSum;
    if (now < m_LastAttemptTime + TvGlobals::Instance().m_SpawnAttemptDelay)
        return;
    auto chosen = m_Requests.begin();
    if (m_Requests.size() > 1)
    {
        const auto human = std::find_if(m_Requests.begin(), m_Requests.end(),
                                        [](const SpawnRequest* r) { return SpawnSlotHuman(r->playerIndex); });
        if (human != m_Requests.end())
            chosen = human;
    }
    SpawnRequest* request = *chosen;
    m_Requests.erase(chosen);
    m_LastAttemptTime = now;
    request->AttemptSpawn();
    if (!request->spawned)
    {
        m_Requests.push_back(request);
        return;
    }
    MMultiPlayer* session = SpawnSession();
    const int state = SpawnMultiState();
    if (session != nullptr && session->IsServer() && !session->IsSkirmish() && state >= 0 && state <= 3)
    {
        MSpawnMsg notice;
        notice.playerIndex = request->playerIndex;
        notice.skill = 0;
        notice.requestId = request->requestId;
        session->SendMsgToAllClients(notice);
    }
    MNetEntity* leader = request->spawnedEntities.empty() ? nullptr : request->spawnedEntities.front();
    const int p = request->playerIndex;
    const int local = session != nullptr ? session->GetMyPlayerIndex() : -1;
    const bool remoteHuman = p >= 0 && p < 8 && p != local && SpawnSlotHuman(p);
    if (!(request->callbackName == kSpawnSupportManager) && !remoteHuman)
    {
        if (s_Services.ReportSpawnedUnit != nullptr)
            s_Services.ReportSpawnedUnit(p, leader, true);
    }
    else
    {
        const MVehicleClass* cls = request->members.front().vehicleClass;
        if (s_Services.ReportSpawnUses != nullptr && (SpawnIsPlane(cls) || SpawnIsShip(cls)))
            s_Services.ReportSpawnUses(p, SpawnIsPlane(cls) ? ET_PLANE : ET_SHIP);
        if (s_Services.ReportSpawnedUnit != nullptr)
            s_Services.ReportSpawnedUnit(p, leader, false);
    }
    if (request->callback != nullptr)
        for (MNetEntity* e : request->spawnedEntities)
            request->callback(p, e, request->callbackData);
    delete request;
}

bool SpawnManager::SpawnNewIDIsRequested(const Orn::tString<char>& id) const
{
    return std::any_of(m_Requests.begin(), m_Requests.end(), [&id](const SpawnRequest* r) { return r->spawnId == id; });
}

void SpawnManager::SpawnNewIDRemove(const Orn::tString<char>& id)
{
    for (auto it = m_Requests.begin(); it != m_Requests.end();)
    {
        if ((*it)->spawnId == id)
        {
            delete *it;
            it = m_Requests.erase(it);
        }
        else
            ++it;
    }
}

// ---- Resources ------------------------------------------------------------------------------

namespace
{

// A live unit's resource and owner, through the unit that stands for it.
template <class F>
void ForEachResourceUnit(F&& visit)
{
    const SpawnManager::Services& s = SpawnManager::s_Services;
    SpawnForEachLive(ET_VEHICLE, [&](SEntity* vehicle) {
        SEntity* unit = s.ResourceUnit != nullptr ? s.ResourceUnit(vehicle) : (vehicle->IsA(ET_PLANE) ? nullptr : vehicle);
        auto* net = dynamic_cast<MNetEntity*>(unit);
        if (net == nullptr || !net->mInitialised)
            return true;
        const int owner = s.UnitOwner != nullptr ? s.UnitOwner(net) : static_cast<int>(net->mOwnerPlayer);
        visit(*net, owner);
        return true;
    });
}

} // namespace

float SpawnManager::GetPlayerResource(int player) const
{
    if (player < 0 || player >= 8)
        return 0.0f;
    const int party = SpawnSlotParty(player);
    int n = 0;
    for (int slot = 0; slot < 8; ++slot)
        if (s_Services.SlotTakesPart != nullptr && s_Services.SlotTakesPart(slot) && SpawnSlotParty(slot) == party)
            ++n;
    return n > 0 ? 0.5f * gameResource / static_cast<float>(n) : 0.0f;
}

float SpawnManager::GetPlayerResourcePending(int player) const
{
    float sum = 0.0f;
    for (const SpawnRequest* r : m_Requests)
        sum += r->GetResourceUsage(player);
    return sum;
}

float SpawnManager::GetPartyResourcePending(int party) const
{
    float sum = 0.0f;
    for (const SpawnRequest* r : m_Requests)
        if (r->party == party)
            sum += r->GetResourceUsage();
    return sum;
}

float SpawnManager::GetPlayerResourceAvailable(int player) const
{
    float available = GetPlayerResource(player);
    ForEachResourceUnit([&](const MNetEntity& unit, int owner) {
        if (owner == player && unit.mResourceUsage > 0.0f)
            available -= unit.mResourceUsage;
    });
    return available - GetPlayerResourcePending(player);
}

float SpawnManager::GetPartyResourceAvailable(int party) const
{
    float available = 0.5f * gameResource;
    ForEachResourceUnit([&](const MNetEntity& unit, int) {
        if (unit.mParty == party && unit.mResourceUsage != 0.0f)
            available -= unit.mResourceUsage;
    });
    return available - GetPartyResourcePending(party);
}

void SpawnManager::SpawnFromResource(int player, const std::vector<MVehicleClass*>& classes, SEntity* point, int skill,
                                     const std::vector<int>& equipment, const std::vector<int>& wingCounts,
                                     MNetEntity* target, const Orn::tString<char>& callback)
{
    MSpawnMsg msg(player, classes, skill, point, equipment, wingCounts, target);
    MMultiPlayer* session = SpawnSession();
    if (session != nullptr && session->IsClient())
        session->SendMsgToServer(msg);
    else
        DoSpawnFromResource(&msg, callback);
}

void SpawnManager::DoSpawnFromResource(MSpawnMsg* msg, const Orn::tString<char>& callback)
{
    if (msg == nullptr)
        return;
    MMultiPlayer* session = SpawnSession();
    const int mode = SpawnNetworkMode();
    SEntity* point = SGameEntity::FromId(msg->spawnPoint);
    const float angle = point != nullptr && s_Services.SpawnPointAngle != nullptr ? s_Services.SpawnPointAngle(point)
                                                                                   : 230.0f;
    const float sector = angle * 0.008726f;
    const int party = SpawnSlotParty(msg->playerIndex);
    if (mode == MMultiPlayer::NM_CLIENT)
    {
        if (msg->classes.empty())
        {
            RemoveSpawnRequest(msg->requestId);
            return;
        }
        if (point == nullptr)
            return;
        std::vector<SpawnRequestMemberData> members;
        for (size_t i = 0; i < msg->classes.size(); ++i)
        {
            MVehicleClass* cls = MVehicleClass::Get(msg->classes[i], false);
            if (cls == nullptr)
                continue;
            members.emplace_back(party, cls, cls->m_Name);
            members.back().props->AddInt("Equipment", i < msg->equipment.size() ? msg->equipment[i] : 0);
        }
        AddSpawnRequest(members, msg->requestId, ReferencePosition(point), -sector, sector, 200.0f, 2500.0f, party,
                        msg->playerIndex, callback, ExcludeRadii(), Orn::tString<char>(), nullptr, nullptr);
        return;
    }
    msg->requestId = NewRequestId();
    std::vector<MVehicleClass*> classes;
    for (int index : msg->classes)
        classes.push_back(MVehicleClass::Get(index, false));
    const int state = SpawnMultiState();
    if (mode == MMultiPlayer::NM_NONE || (state >= 0 && state <= 3))
    {
        float cost = 0.0f;
        for (const MVehicleClass* c : classes)
            cost += c != nullptr ? static_cast<float>(c->m_Cost) : 0.0f;
        if (cost > GetPlayerResourceAvailable(msg->playerIndex))
            return;
    }
    else if (msg->playerIndex >= 0 && msg->playerIndex < 8)
    {
        if (GetPlayerResourcePending(msg->playerIndex) > 0.0f)
            return;
        if (s_Services.HasActiveUnit != nullptr && s_Services.HasActiveUnit(msg->playerIndex))
            return;
    }
    if (session != nullptr && session->IsServer() && !session->IsSkirmish())
        if (MPlayerInfo* player = session->GetPlayer(msg->playerIndex); player != nullptr && player->m_Peer != nullptr)
            session->SendMsgToClient(player->m_Peer, *msg);
    if (point == nullptr)
        return;
    std::vector<SpawnRequestMemberData> members;
    float longest = 0.0f;
    for (size_t i = 0; i < classes.size(); ++i)
    {
        MVehicleClass* cls = classes[i];
        if (cls == nullptr)
            continue;
        members.emplace_back(party, cls, cls->m_Name);
        CPropTree* props = members.back().props;
        props->AddInt("OwnerPlayer", msg->playerIndex);
        if (msg->skill >= 0)
            props->AddInt("Skill", msg->skill);
        if (SpawnIsPlane(cls))
        {
            props->AddInt("WingCount", i < msg->wingCounts.size() ? msg->wingCounts[i] : 1);
            props->AddFloat("VelocitySI", s_Services.TravelSpeed != nullptr ? s_Services.TravelSpeed(cls) : 0.0f);
            props->AddInt("Equipment", i < msg->equipment.size() ? msg->equipment[i]
                                                                  : (cls->GetEquipmentCount() > 0 ? 1 : 0));
        }
        if (SpawnIsShip(cls))
        {
            props->AddBool("TorpedoDirector", true);
            props->AddInt("CamoColor", 1);
        }
        props->AddFloat("ResourceUsage", static_cast<float>(cls->m_Cost));
        if (msg->hasTarget)
            props->AddInt("AutoAttackTarget", msg->target);
        longest = std::max(longest, cls->m_Length);
    }
    ExcludeRadii radii;
    const float r = 1.5f * longest;
    radii.ownHorizontal = radii.enemyHorizontal = r;
    radii.ownVertical = radii.enemyVertical = std::max(r, 50.0f);
    radii.UpdateSquares();
    AddSpawnRequest(members, msg->requestId, ReferencePosition(point), -sector, sector, 200.0f, 2500.0f, party,
                    msg->playerIndex, callback, radii, Orn::tString<char>(), nullptr, nullptr);
}

void SpawnManager::ReceiveSpawnMsg(MSpawnMsg& msg, bool fromClient, int senderSlot)
{
    if (spawnManager == nullptr)
        return;
    // A client speaks only for its own slot and only with a well-formed purchase.
    if (fromClient && !msg.IsAcceptableFrom(senderSlot))
        return;
    spawnManager->DoSpawnFromResource(&msg, Orn::tString<char>());
}

// ---- Message 66 -----------------------------------------------------------------------------

SpawnManager::MSpawnMsg::MSpawnMsg()
    : MGuaranteedMsg(MT_SPAWN_FROM_RES)
{
}

SpawnManager::MSpawnMsg::MSpawnMsg(int player, const std::vector<MVehicleClass*>& classes_, int skill_,
                                   SEntity* spawnPoint_, const std::vector<int>& equipment_,
                                   const std::vector<int>& wingCounts_, MNetEntity* target_)
    : MSpawnMsg()
{
    playerIndex = player;
    for (MVehicleClass* c : classes_)
        classes.push_back(c != nullptr ? MVehicleClass::GetClassIndex(c) : 0);
    skill = skill_;
    auto* point = dynamic_cast<SGameEntity*>(spawnPoint_);
    spawnPoint = point != nullptr ? point->mId : 0;
    equipment = equipment_;
    wingCounts = wingCounts_;
    hasTarget = target_ != nullptr;
    target = target_ != nullptr ? target_->mId : 0;
}

namespace
{

void WriteSpawnList(OutputBuffer& out, const std::vector<int>& values, int bits)
{
    const size_t count = std::min(values.size(), SpawnManager::MSpawnMsg::kMaxEntries);
    out.WriteUInt(static_cast<unsigned int>(count), 4);
    const int limit = (1 << (bits - 1)) - 1;
    for (size_t i = 0; i < count; ++i)
        out.WriteSInt(std::clamp(values[i], -limit - 1, limit), bits);
}

void ReadSpawnList(InputBuffer& in, std::vector<int>& values, int bits)
{
    unsigned int count = 0;
    in.ReadUInt(&count, 4);
    if (!in.Fits(static_cast<size_t>(count) * static_cast<size_t>(bits)))
    {
        in.SetError();
        values.clear();
        return;
    }
    values.assign(count, 0);
    for (int& v : values)
        in.ReadSInt(&v, bits);
}

} // namespace

void SpawnManager::MSpawnMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteSInt(std::clamp(playerIndex, -16, 15), 5);
    out.WriteUInt(spawnPoint & 0x1FFFu, 13);
    out.WriteSInt(std::clamp(skill, -8, 7), 4);
    out.WriteBool(hasTarget);
    if (hasTarget)
        out.WriteUInt(SGameEntity::WireId(target), 12);
    out.WriteUInt(requestId & 0xFFFFu, 16);
    WriteSpawnList(out, classes, 10);
    WriteSpawnList(out, equipment, 4);
    WriteSpawnList(out, wingCounts, 4);
}

void SpawnManager::MSpawnMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadSInt(&playerIndex, 5);
    unsigned int value = 0;
    in.ReadUInt(&value, 13);
    spawnPoint = static_cast<uint16_t>(value);
    in.ReadSInt(&skill, 4);
    in.ReadBool(&hasTarget);
    target = 0;
    if (hasTarget)
    {
        in.ReadUInt(&value, 12);
        target = static_cast<uint16_t>(value);
    }
    in.ReadUInt(&requestId, 16);
    ReadSpawnList(in, classes, 10);
    ReadSpawnList(in, equipment, 4);
    ReadSpawnList(in, wingCounts, 4);
}

bool SpawnManager::MSpawnMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_SPAWN_FROM_RES;
}

bool SpawnManager::MSpawnMsg::IsAcceptableFrom(int senderSlot) const
{
    if (playerIndex != senderSlot || classes.empty())
        return false;
    if (equipment.size() != classes.size() || wingCounts.size() != classes.size())
        return false;
    SGameEntity* point = SGameEntity::FromId(spawnPoint);
    if (point == nullptr || !point->IsA(ET_SPAWNPOINT))
        return false;
    for (size_t i = 0; i < classes.size(); ++i)
    {
        if (classes[i] <= 0 || classes[i] > kMaxClassIndex || wingCounts[i] < 1)
            return false;
        if (MVehicleClass::Get(classes[i], false) == nullptr)
            return false;
    }
    return true;
}

void SpawnManager::RegisterMsgs()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_SPAWN_FROM_RES, &MMultiMsg::MakeMsg<MSpawnMsg>);
}

// ---- Script functions -----------------------------------------------------------------------

namespace
{

// Keeps its members' trees until they are handed to a request.
struct SpawnPendingMembers
{
    ~SpawnPendingMembers()
    {
        for (SpawnRequestMemberData& m : list)
            delete m.props;
    }
    std::vector<SpawnRequestMemberData> list;
};

// A finite {x, y, z} table or an entity table at the stack index, as a reference; false for
// anything else.
bool SpawnReference(lua_State* L, int index, SEntity*& entity, Vec& point)
{
    entity = nullptr;
    if (IsGameEntity(L, index))
    {
        entity = MakeGameEntity(L, index);
        return entity != nullptr;
    }
    if (!IsVector(L, index))
        return false;
    point = MakeVector(L, index);
    return SpawnFinite(point);
}

// Entries 1 and 2 of a {min, max} table; a missing entry reads 0. False when not finite.
bool SpawnRange(const Orn::cLua::cVariable& table, float& lo, float& hi)
{
    lo = table.GetVariable(1).GetFloat(0.0f);
    hi = table.GetVariable(2).GetFloat(0.0f);
    return std::isfinite(lo) && std::isfinite(hi);
}

// What a SpawnNew call asks for, read in a scope of its own so that no script variable is
// alive when the results are pushed.
bool ReadSpawnNew(lua_State* L, SpawnPendingMembers& members, ExcludeRadii& radii, int& party, int& player,
                  Orn::tString<char>& callback, Orn::tString<char>& id, Orn::cMatrix4x4& fixed, SEntity*& follow,
                  float range[4], char (&why)[128])
{
    Orn::cLua wrap(L);
    const Orn::cLua::cVariable args = wrap.GetParamTable();
    const Orn::cLua::cVariable request = args.GetVariable(0);
    if (!request.IsTable())
    {
        std::snprintf(why, sizeof why, "the argument is not a table");
        return false;
    }
    party = request["party"].GetInt(0);
    player = request["player"].GetInt(-1);
    callback = request["callback"].GetString("");
    id = request["id"].GetString("");
    const Orn::cLua::cVariable overrides = request["excludeRadiusOverride"];
    if (!overrides.IsNil() && !overrides.IsTable())
    {
        std::snprintf(why, sizeof why, "excludeRadiusOverride is not a table");
        return false;
    }
    radii.Init(overrides);
    const Orn::cLua::cVariable area = request["area"];
    if (!area.IsTable())
    {
        std::snprintf(why, sizeof why, "area is missing or not a table");
        return false;
    }
    const Orn::cLua::cVariable refPos = area["refPos"];
    Vec point;
    if (!SpawnReference(L, refPos.GetIndex(), follow, point))
    {
        std::snprintf(why, sizeof why, "area.refPos is neither an entity nor a vector");
        return false;
    }
    fixed = Orn::cMatrix4x4::Identity();
    fixed.SetRow(3, point);
    const Orn::cLua::cVariable angles = area["angleRange"];
    if (!angles.IsTable() || !SpawnRange(angles, range[0], range[1]))
    {
        std::snprintf(why, sizeof why, "area.angleRange is missing or not a table of numbers");
        return false;
    }
    range[2] = 200.0f;
    range[3] = 2500.0f;
    const Orn::cLua::cVariable distances = area["distRange"];
    if (!distances.IsNil() && (!distances.IsTable() || !SpawnRange(distances, range[2], range[3])))
    {
        std::snprintf(why, sizeof why, "area.distRange is not a table of numbers");
        return false;
    }
    range[2] = std::max(range[2], 10.0f);
    const Orn::cLua::cVariable lookAt = area["lookAt"];
    if (!lookAt.IsNil())
    {
        if (!IsVector(L, lookAt.GetIndex()) || !SpawnFinite(MakeVector(L, lookAt.GetIndex())))
        {
            std::snprintf(why, sizeof why, "area.lookAt is not a vector");
            return false;
        }
        // The reference turns towards the point and stops following its entity.
        Orn::cMatrix4x4 m = follow != nullptr ? ReferencePosition(follow).World() : fixed;
        m.SetRow(2, SpawnSub(MakeVector(L, lookAt.GetIndex()), m.GetTranslation()));
        NormalMatrix_zy(m);
        fixed = m;
        follow = nullptr;
    }
    const Orn::cLua::cVariable group = request["groupMembers"];
    if (!group.IsTable())
    {
        std::snprintf(why, sizeof why, "groupMembers is missing or not a table");
        return false;
    }
    Orn::cLua::cVariable key;
    Orn::cLua::cVariable value;
    for (group.Begin(key, value); !group.End(key); group.Next(key, value))
    {
        if (!value.IsTable())
        {
            std::snprintf(why, sizeof why, "a group member is not a table");
            return false;
        }
        members.list.emplace_back(party, value);
        if (members.list.back().vehicleClass == nullptr)
        {
            std::snprintf(why, sizeof why, "a group member has no class");
            return false;
        }
        members.list.back().props->AddInt("CamoColor", 1);
    }
    if (members.list.empty())
    {
        std::snprintf(why, sizeof why, "groupMembers is empty");
        return false;
    }
    return true;
}

// Calls `use` with the request id the script passes first (a text, or a number's text); without
// one the call is the script's error.
template <class Use>
int WithSpawnId(lua_State* L, const char* function, Use use)
{
    TvLuaCall c(L, function);
    const char* id = c.Text(0);
    if (c.Failed())
        return c.Error();
    use(c, id);
    return c.Done();
}

bool SpawnHidden(const char* name, int& party, Orn::tString<char>& generator)
{
    if (SpawnManager::s_Services.HiddenObject != nullptr)
        return SpawnManager::s_Services.HiddenObject(name, party, generator);
    const CEdFiler::CGenData* data = EdFiler != nullptr ? EdFiler->GetHiddenObject(name) : nullptr;
    if (data == nullptr)
        return false;
    party = data->party;
    generator = data->generatorName.c_str();
    return true;
}

// Fails the call unless the hidden object the script names exists; true while the call stands.
bool FindHidden(TvLuaCall& c, const char* name, int& party, Orn::tString<char>& generator)
{
    if (!c.Failed() && !SpawnHidden(name, party, generator))
        c.Fail("no hidden object \"%s\"", name);
    return !c.Failed();
}

bool FindHidden(TvLuaCall& c, const char* name)
{
    int party = 0;
    Orn::tString<char> generator;
    return FindHidden(c, name, party, generator);
}

SGameEntity* SpawnGenerate(const char* name, const char* newName, const Vec* position, float yaw)
{
    SEntity* made = nullptr;
    if (SpawnManager::s_Services.GenerateHidden != nullptr)
        made = SpawnManager::s_Services.GenerateHidden(name, newName, position, yaw);
    else if (Game != nullptr)
        made = position != nullptr ? Game->GenerateAndReassign(name, newName, *position, yaw)
                                   : Game->GenerateAndReassign(name, newName, nullptr);
    else if (EdFiler != nullptr)
        made = position != nullptr ? EdFiler->Generate(name, newName, *position, yaw)
                                   : EdFiler->Generate(name, newName, nullptr);
    return dynamic_cast<SGameEntity*>(made);
}

void SpawnAfterGenerate()
{
    if (SpawnManager::s_Services.ZeroTimeCycle != nullptr)
        SpawnManager::s_Services.ZeroTimeCycle();
    else
        TvExtrapolated::ZeroTimeCycle(true);
}

void SpawnStartCommands()
{
    if (SpawnManager::s_Services.StartCommands != nullptr)
        SpawnManager::s_Services.StartCommands();
    else if (EdFiler != nullptr)
        EdFiler->StartCommands();
}

// The script's answer for a generated entity: nil when none was made; else the entity, once the
// world has settled it, `place` has moved it and the start commands have run.
template <class Place>
int GeneratedAnswer(TvLuaCall& c, SGameEntity* entity, Place place)
{
    if (entity == nullptr)
    {
        c.PushNil();
        return c.Done();
    }
    SpawnAfterGenerate();
    place(entity);
    c.PushEntity(entity);
    SpawnStartCommands();
    return c.Done();
}

} // namespace

int luaTV_SpawnNew(lua_State* L)
{
    TvLuaCall c(L, "SpawnNew");
    if (spawnManager == nullptr)
    {
        c.Fail("no mission is running");
        return c.Error();
    }
    SpawnPendingMembers members;
    ExcludeRadii radii;
    int party = 0;
    int player = -1;
    Orn::tString<char> callback;
    Orn::tString<char> id;
    Orn::cMatrix4x4 fixed;
    SEntity* follow = nullptr;
    float range[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    char why[128] = "";
    if (!ReadSpawnNew(L, members, radii, party, player, callback, id, fixed, follow, range, why))
    {
        c.Fail("%s", why);
        return c.Error();
    }
    const ReferencePosition reference = follow != nullptr ? ReferencePosition(follow) : ReferencePosition(fixed);
    spawnManager->AddSpawnRequest(members.list, spawnManager->NewRequestId(), reference, range[0], range[1], range[2],
                                  range[3], party, player, callback, radii, id, nullptr, nullptr);
    // The request owns the trees now.
    members.list.clear();
    return c.Done();
}

int luaTV_SpawnNewIDIsRequested(lua_State* L)
{
    return WithSpawnId(L, "SpawnNewIDIsRequested", [](TvLuaCall& c, const char* id) {
        c.PushBool(spawnManager != nullptr && spawnManager->SpawnNewIDIsRequested(id));
    });
}

int luaTV_SpawnNewIDRemove(lua_State* L)
{
    return WithSpawnId(L, "SpawnNewIDRemove", [](TvLuaCall&, const char* id) {
        if (spawnManager != nullptr)
            spawnManager->SpawnNewIDRemove(id);
    });
}

int luaTV_Spawn(lua_State* L)
{
    TvLuaCall c(L, "Spawn");
    const char* name = c.Text(0);
    const int mode = c.Int(1);
    SEntity* refEntity = nullptr;
    Vec refPoint;
    if (!c.Failed() && !SpawnReference(L, 3, refEntity, refPoint))
        c.Fail("the reference is neither an entity nor a vector");
    const float minDist = c.Float(3);
    const float maxDist = c.Float(4);
    const float height = c.Float(5);
    float minAngle = c.Float(6) * 0.017453294f;
    float maxAngle = c.Float(7) * 0.017453294f;
    const char* newName = nullptr;
    bool forced = false;
    if (c.Size() >= 9 && !c.IsNil(8) && lua_type(L, 9) == LUA_TSTRING)
    {
        newName = c.Text(8);
        forced = c.Passed(9) && lua_type(L, 10) == LUA_TBOOLEAN && c.Bool(9);
    }
    else if (c.Size() >= 9 && c.IsNil(8))
        forced = c.Passed(9) && lua_type(L, 10) == LUA_TBOOLEAN && c.Bool(9);
    else
        forced = c.Passed(8) && lua_type(L, 9) == LUA_TBOOLEAN && c.Bool(8);
    int party = 0;
    Orn::tString<char> generator;
    FindHidden(c, name, party, generator);
    if (!c.Failed() && mode == 1 && refEntity == nullptr)
        c.Fail("mode 1 needs a reference entity");
    if (c.Failed())
        return c.Error();
    const Vec r = refEntity != nullptr ? refEntity->WPosition() : refPoint;
    if (mode == 1)
    {
        const Vec f = refEntity->ValidateWorld().GetRow(2);
        const float turn = std::atan2(f.z, f.x) - 1.5707964f;
        minAngle += turn;
        maxAngle += turn;
    }
    Vec position;
    bool found = false;
    if (forced)
    {
        position = FindSpawnPosForced(party, r, minDist, maxDist, height, minAngle, maxAngle, generator == "PlaneSquadronGen");
        found = true;
    }
    else
    {
        Vec near;
        Vec far;
        CalcSegment(near, far, r, minDist, maxDist, height, minAngle, maxAngle);
        position = FindClosestValid(party, near, far, found);
        Vec cross;
        Vec edgeStart;
        Vec edgeEnd;
        bool crossed = false;
        if (!found)
            SpawnBorderCross(near, far, cross, edgeStart, edgeEnd, crossed);
        if (!found && crossed)
        {
            cross.y = height;
            edgeStart.y = height;
            edgeEnd.y = height;
            position = FindClosestValid(party, cross, edgeStart, found);
            if (!found)
                position = FindClosestValid(party, cross, edgeEnd, found);
        }
    }
    if (!found)
    {
        c.PushNil();
        return c.Done();
    }
    return GeneratedAnswer(c, SpawnGenerate(name, newName, nullptr, 0.0f), [&](SGameEntity* entity) {
        entity->Relocate(position);
        entity->Rerotate(std::atan2(position.z - r.z, position.x - r.x) + 1.5707964f);
    });
}

int luaTV_GenerateObject(lua_State* L)
{
    TvLuaCall c(L, "GenerateObject");
    const char* name = c.Text(0);
    const char* newName = c.Passed(1) && lua_type(L, 2) == LUA_TSTRING ? c.Text(1) : nullptr;
    bool atPosition = false;
    Vec position;
    float yaw = 10.0f;
    if (c.Size() >= 2 && IsVector(L, 2))
    {
        atPosition = c.Vector(1, position);
        yaw = c.Passed(2) && c.IsNumber(2) ? c.Float(2) : 10.0f;
    }
    else if (c.Size() > 2)
    {
        atPosition = c.Vector(2, position);
        yaw = c.Passed(3) && c.IsNumber(3) ? c.Float(3) : 10.0f;
    }
    if (!FindHidden(c, name))
        return c.Error();
    return GeneratedAnswer(c, SpawnGenerate(name, newName, atPosition ? &position : nullptr, yaw), [](SGameEntity*) {});
}

int luaTV_SpawnLight(lua_State* L)
{
    TvLuaCall c(L, "SpawnLight");
    const char* name = c.Text(0);
    Vec position;
    c.Vector(1, position);
    Vec rotation;
    if (c.Size() > 2 && !c.IsNil(2))
        c.Vector(2, rotation);
    const char* newName = c.Size() >= 4 ? c.OptText(3) : nullptr;
    if (!FindHidden(c, name))
        return c.Error();
    SGameEntity* entity = SpawnGenerate(name, newName, nullptr, 0.0f);
    if (entity == nullptr)
        return c.Done();
    auto rows = [](float a, int axis) {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        const float co = std::cos(a);
        const float si = std::sin(a);
        if (axis == 0)
        {
            m.SetRow(1, Vec(0.0f, co, -si));
            m.SetRow(2, Vec(0.0f, si, co));
        }
        else if (axis == 1)
        {
            m.SetRow(0, Vec(co, 0.0f, si));
            m.SetRow(2, Vec(-si, 0.0f, co));
        }
        else
        {
            m.SetRow(0, Vec(co, -si, 0.0f));
            m.SetRow(1, Vec(si, co, 0.0f));
        }
        return m;
    };
    const Orn::cMatrix4x4 local = rows(rotation.z, 2) * rows(rotation.y, 1) * rows(rotation.x, 0) * SpawnTranslation(position);
    entity->SetLocal(local);
    entity->GfxUpdate();
    SpawnStartCommands();
    return c.Done();
}
