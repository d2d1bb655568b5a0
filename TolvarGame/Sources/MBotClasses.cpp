#include "MBotClasses.h"

#include "PilotHelpers.h"

#include "System/OrnString.h"

#include <cmath>
#include <cstddef>
#include <cstring>

MBotClass* PilotBotClass = nullptr;
MBotClass* NavigatorBotClass = nullptr;
MBotClass* TailGunnerBotClass = nullptr;
MBotClass* AAFlakBotClass = nullptr;
MBotClass* AAGunnerClass = nullptr;
MBotClass* ArtillerySubDirectorBotClass = nullptr;
MBotClass* ArtilleryGunnerBotClass = nullptr;
MBotClass* TorpedoGunnerBotClass = nullptr;
MBotClass* DepthChargeGunnerBotClass = nullptr;

MBotClass* (*MBotClass::CreateNavigatorBotClass)() = nullptr;

namespace
{

constexpr const char* kRobotsFile = MBotClass::kFileName;
constexpr const char* kRobotsInitFile = "Scripts\\global\\luaTV_init.lua";

// Level sub-tables in reading order, with the skill each fills.
struct LevelSection
{
    const char* mName;
    MSkillLevel mSkill;
};
constexpr LevelSection kLevelSections[] = {
    {"SPNormal", SKILL_NORMAL_SP}, {"MPNormal", SKILL_NORMAL_MP}, {"SPVeteran", SKILL_VETERAN_SP},
    {"MPVeteran", SKILL_VETERAN_MP}, {"Elite", SKILL_ELITE},     {"Stun", SKILL_STUN},
};

bool BotLevelOk(bool ok, const char* kind, int level, const char* rule)
{
    if (!ok)
        Orn::cLua::Log("Robots.%s: level %d fails %s", kind, level, rule);
    return ok;
}

} // namespace

MBotClass::~MBotClass()
{
    delete[] mName;
}

void MBotClass::LoadParam(const Orn::cLua::cVariable&, MSkillLevel)
{
}

bool MBotClass::Check()
{
    return true;
}

void MBotClass::SetName(const char* name)
{
    delete[] mName;
    mName = nullptr;
    if (name == nullptr)
        return;
    const size_t n = std::strlen(name);
    mName = new char[n + 1];
    std::memcpy(mName, name, n + 1);
}

std::vector<MBotClass*>& MBotClass::BotClasses()
{
    static std::vector<MBotClass*> s_Classes;
    return s_Classes;
}

MBotClass* MBotClass::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (MBotClass* c : BotClasses())
        if (c->mName != nullptr && Orn::StringCompareNoCase(c->mName, name) == 0)
            return c;
    return nullptr;
}

float MBotClass::ReadKey(const Orn::cLua::cVariable& level, const char* key, float def)
{
    if (!level.IsTable())
        return def;
    const Orn::cLua::cVariable v = level.GetVariable(key);
    return v.IsFloat() ? v.GetFloat() : def;
}

bool MBotClass::FetchBotClass(MBotClass* botClass, const Orn::cLua::cVariable& robots)
{
    const char* name = botClass->mName != nullptr ? botClass->mName : "unnamed MBotClass";
    const Orn::cLua::cVariable section = robots.IsTable() ? robots.GetVariable(name) : Orn::cLua::cVariable();
    if (robots.IsTable() && !section.IsTable())
        Orn::cLua::Log("%s: Robots.%s is not a table; the class takes its defaults", kRobotsFile, name);

    botClass->NoTargetTimeUntilRest = ReadKey(section, "NoTargetTimeUntilRest", kNoRest);

    for (const LevelSection& ls : kLevelSections)
    {
        const Orn::cLua::cVariable level = section.IsTable() ? section.GetVariable(ls.mName) : Orn::cLua::cVariable();
        if (section.IsTable() && !level.IsTable())
            Orn::cLua::Log("%s: Robots.%s.%s is not a table; the level takes its defaults", kRobotsFile, name,
                           ls.mName);
        botClass->LoadParam(level, ls.mSkill);
    }
    if (!botClass->Check())
        Orn::cLua::Log("%s: Robots.%s fails its checks; used all the same", kRobotsFile, name);

    if (Find(name) != nullptr)
        return false;
    if (botClass->mName == nullptr)
        botClass->SetName(name);
    BotClasses().push_back(botClass);
    return true;
}

bool MBotClass::LoadLib()
{
    Orn::cLua lua;
    bool read = lua.InitDataState();
    if (read)
    {
        lua.DoFile(kRobotsInitFile, false);
        read = lua.DoFile(kRobotsFile, false);
    }
    if (!read)
        Orn::cLua::Log("%s: not read; every bot class takes its defaults", kRobotsFile);
    const Orn::cLua::cVariable robots = read ? lua.GetGlobalTable().GetVariable("Robots") : Orn::cLua::cVariable();
    if (read && !robots.IsTable())
        Orn::cLua::Log("%s: no table \"Robots\"; every bot class takes its defaults", kRobotsFile);

    struct Kind
    {
        MBotClass* mClass;
        const char* mName;
    };
    std::vector<Kind> kinds = {
        {new MAAFlakBotClass, "AAFlakBot"},
        {new MAATailGunnerBotClass, "TailGunnerBot"},
        {new MAAGunnerBotClass, "AAGunnerBot"},
        {new MPilotBotClass, "PilotBot"},
        {new MArtillerySubDirectorBotClass, "ArtillerySubDirectorBot"},
        {new MArtilleryGunnerBotClass, "ArtilleryGunnerBot"},
        {new MTorpedoGunnerBotClass, "TorpedoBot"},
        {new MDepthChargeGunnerBotClass, "DepthChargeBot"},
    };
    if (CreateNavigatorBotClass != nullptr)
        if (MBotClass* nav = CreateNavigatorBotClass())
            kinds.push_back({nav, "NavigatorBot"});
    for (const Kind& k : kinds)
    {
        k.mClass->SetName(k.mName);
        if (!FetchBotClass(k.mClass, robots))
            delete k.mClass;
    }

    PilotBotClass = Find("PilotBot");
    TailGunnerBotClass = Find("TailGunnerBot");
    AAFlakBotClass = Find("AAFlakBot");
    AAGunnerClass = Find("AAGunnerBot");
    ArtillerySubDirectorBotClass = Find("ArtillerySubDirectorBot");
    ArtilleryGunnerBotClass = Find("ArtilleryGunnerBot");
    TorpedoGunnerBotClass = Find("TorpedoBot");
    DepthChargeGunnerBotClass = Find("DepthChargeBot");
    NavigatorBotClass = Find("NavigatorBot");
    return read;
}

void MBotClass::UnloadLib()
{
    for (MBotClass* c : BotClasses())
        delete c;
    BotClasses().clear();
    // No bot may read a class after the scene ends; null pointers make a stray use fail early.
    PilotBotClass = nullptr;
    NavigatorBotClass = nullptr;
    TailGunnerBotClass = nullptr;
    AAFlakBotClass = nullptr;
    AAGunnerClass = nullptr;
    ArtillerySubDirectorBotClass = nullptr;
    ArtilleryGunnerBotClass = nullptr;
    TorpedoGunnerBotClass = nullptr;
    DepthChargeGunnerBotClass = nullptr;
    // The circling planes of the ended scene are gone with it.
    AI::CirclingAltManager::ResetInstance();
}

void MAAGunnerBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    Level& r = mLevels[skill];
    r.AngleDiffErrorRatio = ReadKey(level, "AngleDiffErrorRatio", 0.0f);
    r.Dist2AngleErrRatio = ReadKey(level, "Dist2AngleErrRatio", 0.0f);
    r.ConstAngleError = ReadKey(level, "ConstAngleError", 0.0f);
    r.BulletThrowMul = ReadKey(level, "BulletThrowMul", 0.0f);
}

bool MAAGunnerBotClass::Check()
{
    for (int i = 0; i < kLevelCount; ++i)
    {
        const Level& r = mLevels[i];
        if (!BotLevelOk(r.AngleDiffErrorRatio >= 0.0f && r.Dist2AngleErrRatio >= 0.0f && r.ConstAngleError >= 0.0f,
                        "AAGunnerBot", i, "error ratios >= 0"))
            return false;
    }
    return true;
}

void MAATailGunnerBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    Level& r = mLevels[skill];
    r.AngleError = ReadKey(level, "AngleError", 1.5f);
    r.AimPeriodMin = ReadKey(level, "AimPeriodMin", 0.2f);
    r.AimPeriodMax = ReadKey(level, "AimPeriodMax", 0.5f);
    r.ShootRange = ReadKey(level, "ShootRange", 800.0f);
    r.BulletThrowMul = ReadKey(level, "BulletThrowMul", 1.0f);
    r.SectionTargetChance = ReadKey(level, "SectionTargetChance", 0.0f);
    r.EngineRoomWeight = ReadKey(level, "EngineRoomWeight", 0.0f);
    r.MagazineWeight = ReadKey(level, "MagazineWeight", 0.0f);
    r.FueltankWeight = ReadKey(level, "FueltankWeight", 0.0f);
}

bool MAATailGunnerBotClass::Check()
{
    for (int i = 0; i < kLevelCount; ++i)
    {
        const Level& r = mLevels[i];
        if (!BotLevelOk(r.AngleError >= 0.0f && r.AimPeriodMin >= 0.0f && r.AimPeriodMax >= 0.0f &&
                            r.AimPeriodMax >= r.AimPeriodMin,
                        "TailGunnerBot", i, "AngleError >= 0, 0 <= AimPeriodMin <= AimPeriodMax") ||
            !BotLevelOk(r.ShootRange >= 400.0f, "TailGunnerBot", i, "ShootRange >= 400"))
            return false;
    }
    return true;
}

void MAAFlakBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    Level& r = mLevels[skill];
    r.GoodRatio = ReadKey(level, "GoodRatio", 0.0f);
    r.AngleErrMin = ReadKey(level, "AngleErrMin", 0.0f);
    r.AngleErrMax = ReadKey(level, "AngleErrMax", 0.0f);
    r.AngleErrBad = ReadKey(level, "AngleErrBad", 0.0f);
    r.DistErrMin = ReadKey(level, "DistErrMin", 0.0f);
    r.DistErrMax = ReadKey(level, "DistErrMax", 0.0f);
    r.DistErrBad = ReadKey(level, "DistErrBad", 0.0f);
    r.BulletThrowMul = ReadKey(level, "BulletThrowMul", 0.0f);
}

bool MAAFlakBotClass::Check()
{
    for (int i = 0; i < kLevelCount; ++i)
    {
        const Level& r = mLevels[i];
        if (!BotLevelOk(r.GoodRatio >= 0.0f && r.GoodRatio <= 1.0f, "AAFlakBot", i, "0 <= GoodRatio <= 1") ||
            !BotLevelOk(r.AngleErrMin >= 0.0f && r.AngleErrMax >= r.AngleErrMin && r.AngleErrMax <= r.AngleErrBad,
                        "AAFlakBot", i, "0 <= AngleErrMin <= AngleErrMax <= AngleErrBad") ||
            !BotLevelOk(r.DistErrMin >= 0.0f && r.DistErrMax >= r.DistErrMin && r.DistErrMax <= r.DistErrBad,
                        "AAFlakBot", i, "0 <= DistErrMin <= DistErrMax <= DistErrBad"))
            return false;
    }
    return true;
}

void MTorpedoGunnerBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    Level& r = mLevels[skill];
    r.AngleErrMin = ReadKey(level, "AngleErrMin", 0.0f);
    r.AngleErrMax = ReadKey(level, "AngleErrMax", 0.0f);
    r.FireTargetAccuracy = ReadKey(level, "FireTargetAccuracy", 0.0f);
    r.AnyTargetAccuracy = ReadKey(level, "AnyTargetAccuracy", 0.0f);
    r.BulletThrowMul = ReadKey(level, "BulletThrowMul", 0.0f);
}

bool MTorpedoGunnerBotClass::Check()
{
    for (int i = 0; i < kLevelCount; ++i)
    {
        const Level& r = mLevels[i];
        if (!BotLevelOk(r.AngleErrMin >= 0.0f && r.AngleErrMin <= r.AngleErrMax, "TorpedoBot", i,
                        "0 <= AngleErrMin <= AngleErrMax") ||
            !BotLevelOk(r.FireTargetAccuracy >= 0.0f && r.AnyTargetAccuracy >= 0.0f, "TorpedoBot", i,
                        "accuracies >= 0"))
            return false;
    }
    return true;
}

void MDepthChargeGunnerBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    Level& r = mLevels[skill];
    r.AttackDist = ReadKey(level, "AttackDist", 0.0f);
    r.BulletThrowMul = ReadKey(level, "BulletThrowMul", 0.0f);
    r.ContinuousFireTime = ReadKey(level, "ContinuousFireTime", 0.5f);
    const Orn::cLua::cVariable delay = level.IsTable() ? level.GetVariable("FireDelay") : Orn::cLua::cVariable();
    r.FireDelayMin = ReadKey(delay, 1, 0.0f);
    r.FireDelayMax = ReadKey(delay, 2, 0.5f);
}

float MBotClass::ReadKey(const Orn::cLua::cVariable& list, int index, float def)
{
    if (!list.IsTable())
        return def;
    const Orn::cLua::cVariable v = list.GetVariable(index);
    return v.IsFloat() ? v.GetFloat() : def;
}

bool MDepthChargeGunnerBotClass::Check()
{
    for (int i = 0; i < kLevelCount; ++i)
    {
        const Level& r = mLevels[i];
        if (!BotLevelOk(r.AttackDist > 0.0f, "DepthChargeBot", i, "AttackDist > 0") ||
            !BotLevelOk(r.ContinuousFireTime >= 0.0f, "DepthChargeBot", i, "ContinuousFireTime >= 0") ||
            !BotLevelOk(r.FireDelayMin >= 0.0f && r.FireDelayMin <= r.FireDelayMax, "DepthChargeBot", i,
                        "0 <= FireDelay[1] <= FireDelay[2]"))
            return false;
    }
    return true;
}

void MArtilleryGunnerBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    Level& r = mLevels[skill];
    r.MaxAngleError = ReadKey(level, "MaxAngleError", 0.0f);
    r.Power = ReadKey(level, "Power", 0.0f);
    r.TargetPointRefreshTime = ReadKey(level, "TargetPointRefreshTime", 0.0f);
    r.SectionTargetChance = ReadKey(level, "SectionTargetChance", 0.0f);
    r.EngineRoomWeight = ReadKey(level, "EngineRoomWeight", 0.0f);
    r.MagazineWeight = ReadKey(level, "MagazineWeight", 0.0f);
    r.FueltankWeight = ReadKey(level, "FueltankWeight", 0.0f);
}

bool MArtilleryGunnerBotClass::Check()
{
    for (int i = 0; i < kLevelCount; ++i)
    {
        const Level& r = mLevels[i];
        if (!BotLevelOk(r.MaxAngleError >= 0.0f && r.Power >= 1.0f && r.TargetPointRefreshTime >= 0.0f,
                        "ArtilleryGunnerBot", i, "MaxAngleError >= 0, Power >= 1, TargetPointRefreshTime >= 0") ||
            !BotLevelOk(r.SectionTargetChance >= 0.0f && r.SectionTargetChance <= 1.0f && r.EngineRoomWeight >= 0.0f &&
                            r.MagazineWeight >= 0.0f && r.FueltankWeight >= 0.0f,
                        "ArtilleryGunnerBot", i, "section chance 0..1, weights >= 0"))
            return false;
    }
    return true;
}

void MArtillerySubDirectorBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    Level& r = mLevels[skill];
    r.MaxErrorRadius = ReadKey(level, "MaxErrorRadius", 0.0f);
    r.ErrorRangeMul = ReadKey(level, "ErrorRangeMul", 0.0f);
    r.MinErrorMul = ReadKey(level, "MinErrorMul", 0.0f);
    r.ApproachMulMin = ReadKey(level, "ApproachMulMin", 0.0f);
    r.ApproachMulMax = ReadKey(level, "ApproachMulMax", 0.0f);
    r.DeviationMul = ReadKey(level, "DeviationMul", 0.0f);
    r.AngleChange = ReadKey(level, "AngleChange", 0.0f);
    r.ErrorDistIncStartTime = ReadKey(level, "ErrorDistIncStartTime", 0.0f);
    r.ErrorDistIncFullTime = ReadKey(level, "ErrorDistIncFullTime", 0.0f);
    r.BulletThrowMul = ReadKey(level, "BulletThrowMul", 0.0f);
}

bool MArtillerySubDirectorBotClass::Check()
{
    const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
    const auto belowOne = [](float v) { return v >= 0.0f && v < 1.0f; };
    for (int i = 0; i < kLevelCount; ++i)
    {
        const Level& r = mLevels[i];
        if (!BotLevelOk(r.MaxErrorRadius >= 0.0f && unit(r.ErrorRangeMul) && unit(r.MinErrorMul),
                        "ArtillerySubDirectorBot", i, "MaxErrorRadius >= 0, range and min factors 0..1") ||
            !BotLevelOk(belowOne(r.ApproachMulMin) && belowOne(r.ApproachMulMax) && r.DeviationMul >= 0.0f &&
                            r.DeviationMul < 100.0f,
                        "ArtillerySubDirectorBot", i, "approach factors 0..<1, DeviationMul 0..<100") ||
            !BotLevelOk(r.AngleChange >= 0.0f && r.AngleChange <= 6.2831855f && r.ErrorDistIncStartTime >= 0.0f &&
                            r.ErrorDistIncFullTime >= 0.0f,
                        "ArtillerySubDirectorBot", i, "AngleChange 0..2pi, growth times >= 0"))
            return false;
    }
    return true;
}

namespace
{

// One key of a pilot skill level: the name, where it goes, how many list elements (0 for a
// plain value) and its default.
struct PilotKey
{
    const char* mName;
    size_t mOffset;
    int mCount;
    float mDefault;
};

#define SUNDERA_PILOT_KEY(name) {#name, offsetof(MPilotSkill, name), 0, 0.0f}
#define SUNDERA_PILOT_KEY_D(name, def) {#name, offsetof(MPilotSkill, name), 0, def}
#define SUNDERA_PILOT_LIST(name, n) {#name, offsetof(MPilotSkill, name), n, 0.0f}

const PilotKey kPilotKeys[] = {
    SUNDERA_PILOT_KEY(DiveBombTargetHError), SUNDERA_PILOT_KEY(DiveBombTargetVError),
    SUNDERA_PILOT_KEY(DiveBombCalcTargetPosError), SUNDERA_PILOT_LIST(DiveBombReleaseAlt, 2),
    SUNDERA_PILOT_KEY_D(DiveBombNewReleaseMul, 0.6f), SUNDERA_PILOT_KEY(DiveBombMaxPowerCtrl),
    SUNDERA_PILOT_KEY(DiveBombMinPowerCtrl), SUNDERA_PILOT_KEY(DiveBombMaxBrakeCtrl),
    SUNDERA_PILOT_KEY(DiveBombMinBrakeCtrl), SUNDERA_PILOT_KEY(DiveBombAimPitchRatio),
    SUNDERA_PILOT_KEY(DiveBombTargetPointSelectPrec), SUNDERA_PILOT_KEY(DiveBombAimPrecDist),
    SUNDERA_PILOT_KEY(DiveBombAimPrecMul), SUNDERA_PILOT_KEY(DiveBombAimPrecPullPlus),
    SUNDERA_PILOT_KEY(DiveBombAimPrecPullMinus), SUNDERA_PILOT_KEY(DiveBombThrowMul),
    SUNDERA_PILOT_KEY(DiveBombSectionDamageChance), SUNDERA_PILOT_KEY(DiveBombEngineRoomWeight),
    SUNDERA_PILOT_KEY(DiveBombMagazineWeight), SUNDERA_PILOT_KEY(DiveBombFueltankWeight),
    SUNDERA_PILOT_KEY(KamikazeSectionDamageChance), SUNDERA_PILOT_KEY(KamikazeEngineRoomWeight),
    SUNDERA_PILOT_KEY(KamikazeMagazineWeight), SUNDERA_PILOT_KEY(KamikazeFueltankWeight),
    SUNDERA_PILOT_KEY(KamikazeTargetPrecision), SUNDERA_PILOT_KEY(KamikazeTargetHError),
    SUNDERA_PILOT_KEY(KamikazeTargetVError), SUNDERA_PILOT_KEY(KamikazeTargetProjTimeError),
    SUNDERA_PILOT_KEY(KamikazeManeuverPrecisionTimer), SUNDERA_PILOT_LIST(KamikazeManeuverPrecisionMul, 2),
    SUNDERA_PILOT_KEY(TorpReleaseAlt), SUNDERA_PILOT_KEY(TorpReleaseDistNear), SUNDERA_PILOT_KEY(TorpReleaseDistFar),
    SUNDERA_PILOT_KEY_D(TorpReleaseDropCloserMul, 0.6f), SUNDERA_PILOT_LIST(TorpFlikFlakTime, 2),
    SUNDERA_PILOT_KEY(TorpCalcTargetPosError), SUNDERA_PILOT_KEY(TorpTargetHError), SUNDERA_PILOT_KEY(TorpTargetVError),
    SUNDERA_PILOT_KEY(TorpTargetPointSelectPrec), SUNDERA_PILOT_KEY(TorpThrowMul),
    SUNDERA_PILOT_KEY(LevelBombTargetHError), SUNDERA_PILOT_KEY(LevelBombTargetVError),
    SUNDERA_PILOT_KEY(LevelBombCalcTargetPosError), SUNDERA_PILOT_KEY(LevelBombTargetPointSelectPrec),
    SUNDERA_PILOT_KEY(LevelBombThrowMul), SUNDERA_PILOT_KEY(DepthChargeTargetHError),
    SUNDERA_PILOT_KEY(DepthChargeTargetVError), SUNDERA_PILOT_KEY(DepthChargeCalcTargetPosError),
    SUNDERA_PILOT_KEY(DepthChargeCancelTargetDist), SUNDERA_PILOT_KEY(DepthChargeTargetPointSelectPrec),
    SUNDERA_PILOT_KEY(DepthChargeThrowMul), SUNDERA_PILOT_LIST(AimDistortAngle, 2),
    SUNDERA_PILOT_KEY(AimDistortChangeSpeed), SUNDERA_PILOT_KEY(AimShootDistance), SUNDERA_PILOT_KEY(AimDontShootArea),
    SUNDERA_PILOT_LIST(AimShootTime, 2), SUNDERA_PILOT_LIST(AimShootDelayTime, 2),
    SUNDERA_PILOT_KEY_D(AimBulletThrowMul, 1.0f), SUNDERA_PILOT_KEY(StrafeTooCloseDistance),
    SUNDERA_PILOT_KEY(StrafeGoAwayDistance), SUNDERA_PILOT_KEY(StrafeAttackAngle),
    SUNDERA_PILOT_KEY(StrafeTargetPointSelectPrec), SUNDERA_PILOT_KEY(StrafeSectionDamageChance),
    SUNDERA_PILOT_KEY(StrafeEngineRoomWeight), SUNDERA_PILOT_KEY(StrafeMagazineWeight),
    SUNDERA_PILOT_KEY(StrafeFueltankWeight), SUNDERA_PILOT_KEY(StrikeTooClose), SUNDERA_PILOT_KEY(StrikeGoAwayDistance),
    SUNDERA_PILOT_KEY(StrikeAttackAngle), SUNDERA_PILOT_KEY(StrikeTargetPrec), SUNDERA_PILOT_KEY(StrikeFireAngle),
    SUNDERA_PILOT_KEY(StrikeHomingAngle), SUNDERA_PILOT_KEY(StrikeRepeatTime), SUNDERA_PILOT_LIST(StrikeFireDist, 3),
    SUNDERA_PILOT_KEY(StrikeThrowMul), SUNDERA_PILOT_KEY(StrikeSectionDamageChance),
    SUNDERA_PILOT_KEY(StrikeEngineRoomWeight), SUNDERA_PILOT_KEY(StrikeMagazineWeight),
    SUNDERA_PILOT_KEY(StrikeFueltankWeight), SUNDERA_PILOT_KEY(DogfightFollowDist), SUNDERA_PILOT_KEY(DogfightBoringTime),
    SUNDERA_PILOT_KEY(DogfightAvoidTime), SUNDERA_PILOT_KEY(DogfightTurnAfterChance),
    SUNDERA_PILOT_KEY(DogfightManeuverChangeTime), SUNDERA_PILOT_LIST(RocketCheckTime, 2),
};

#undef SUNDERA_PILOT_KEY
#undef SUNDERA_PILOT_KEY_D
#undef SUNDERA_PILOT_LIST

// A rocket record and the rocket target types whose "AttackDist" it holds.
struct PilotRocketSection
{
    const char* mName;
    int mFirstType;
    int mTypeCount;
};
const PilotRocketSection kPilotRockets[4] = {
    {"Rocket_SmallPlane", 0, 1}, {"Rocket_LargePlane", 1, 1}, {"Rocket_Ship", 2, 3}, {"Rocket_Landfort", 5, 1}};

// A value that is no finite number reads as the default.
float PilotValue(float v, float def)
{
    return std::isfinite(v) ? v : def;
}

} // namespace

void MPilotBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    if (skill < 0 || skill >= kLevelCount)
        return;
    MPilotSkill& r = mLevels[skill];
    char* base = reinterpret_cast<char*>(&r);
    for (const PilotKey& k : kPilotKeys)
    {
        float* dst = reinterpret_cast<float*>(base + k.mOffset);
        if (k.mCount == 0)
        {
            *dst = PilotValue(ReadKey(level, k.mName, k.mDefault), k.mDefault);
            continue;
        }
        const Orn::cLua::cVariable list = level.IsTable() ? level.GetVariable(k.mName) : Orn::cLua::cVariable();
        for (int i = 0; i < k.mCount; ++i)
            dst[i] = PilotValue(ReadKey(list, i + 1, 0.0f), 0.0f);
    }
    for (int c = 0; c < 4; ++c)
    {
        const PilotRocketSection& sec = kPilotRockets[c];
        const Orn::cLua::cVariable t = level.IsTable() ? level.GetVariable(sec.mName) : Orn::cLua::cVariable();
        MPilotSkill::Rocket& rec = r.Rockets[c];
        rec.RocketChance = PilotValue(ReadKey(t, "RocketChance", 0.0f), 0.0f);
        if (sec.mTypeCount == 1)
            rec.AttackDist[sec.mFirstType] = PilotValue(ReadKey(t, "AttackDist", 0.0f), 0.0f);
        else
        {
            const Orn::cLua::cVariable list = t.IsTable() ? t.GetVariable("AttackDist") : Orn::cLua::cVariable();
            for (int i = 0; i < sec.mTypeCount; ++i)
                rec.AttackDist[sec.mFirstType + i] = PilotValue(ReadKey(list, i + 1, 0.0f), 0.0f);
        }
        rec.AttackAngle = PilotValue(ReadKey(t, "AttackAngle", 0.0f), 0.0f);
        rec.AttackTime = PilotValue(ReadKey(t, "AttackTime", 0.0f), 0.0f);
        rec.HomingAngle = PilotValue(ReadKey(t, "HomingAngle", 0.0f), 0.0f);
        rec.NumRockets = PilotValue(ReadKey(t, "NumRockets", 0.0f), 0.0f);
        rec.RocketDelay = PilotValue(ReadKey(t, "RocketDelay", 0.0f), 0.0f);
    }
}

bool MPilotBotClass::Check()
{
    return true;
}

const MPilotSkill& MPilotBotClass::GetLevel(MSkillLevel skill) const
{
    return mLevels[skill >= 0 && skill < kLevelCount ? skill : SKILL_NORMAL_SP];
}
