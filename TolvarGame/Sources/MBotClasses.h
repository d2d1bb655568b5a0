#pragma once
// The bots' parameter classes: one per bot kind, each holding its tuning values for the six
// skill levels, read from the "Robots" table of "Scripts\datatables\Robots.lua" at every scene
// load (LoadLib) and freed at scene end (UnloadLib). A bot reads a value as its class, the
// record of its skill level, the key.
//
// The table is read in a data-only script state after "Scripts\global\luaTV_init.lua". A key
// that is absent or not a number reads as its default (0 when none is given); a missing
// "Robots" table, section or level sub-table reads as all defaults and logs the key path. Check
// results are logged and never reject a class. Names compare ignoring case; a second class
// under a name already registered is not registered.

#include "MBotLevels.h"

#include "LuaAPI/cLua.h"

#include <vector>

class MBotClass
{
public:
    static constexpr float kNoRest = 3.4028235e38f;
    static constexpr int kLevelCount = 6;
    static constexpr const char* kFileName = "Scripts\\datatables\\Robots.lua";

    MBotClass() = default;
    virtual ~MBotClass();
    MBotClass(const MBotClass&) = delete;
    MBotClass& operator=(const MBotClass&) = delete;

    // Reads one level's record from its level sub-table.
    virtual void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill);
    // All six records pass the kind's rules.
    virtual bool Check();

    const char* GetName() const { return mName; }
    // Takes a copy.
    void SetName(const char* name);

    // Reads the class's section of the "Robots" table and registers it (ownership passes to
    // the registry unless the name is taken, in which case the caller keeps it).
    static bool FetchBotClass(MBotClass* botClass, const Orn::cLua::cVariable& robots);
    // Builds every class; true when the table was read.
    static bool LoadLib();
    // Deletes every registered class and clears the kind pointers.
    static void UnloadLib();
    static MBotClass* Find(const char* name);
    static std::vector<MBotClass*>& BotClasses();

    // Makes the navigator's class (set by the navigator's code; none without it).
    static MBotClass* (*CreateNavigatorBotClass)();

    float NoTargetTimeUntilRest = kNoRest;

protected:
    // A key of a level sub-table as a float: the default when absent or not a number.
    static float ReadKey(const Orn::cLua::cVariable& level, const char* key, float def);
    // Element i of a list, the same way.
    static float ReadKey(const Orn::cLua::cVariable& list, int index, float def);

private:
    char* mName = nullptr;
};

class MAAGunnerBotClass : public MBotClass
{
public:
    struct Level
    {
        float AngleDiffErrorRatio = 0.0f;
        float Dist2AngleErrRatio = 0.0f;
        float ConstAngleError = 0.0f;
        float BulletThrowMul = 0.0f;
    };
    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override;
    Level mLevels[kLevelCount];
};

class MAATailGunnerBotClass : public MBotClass
{
public:
    struct Level
    {
        float AngleError = 1.5f;
        float AimPeriodMin = 0.2f;
        float AimPeriodMax = 0.5f;
        float ShootRange = 800.0f;
        float BulletThrowMul = 1.0f;
        float SectionTargetChance = 0.0f;
        float EngineRoomWeight = 0.0f;
        float MagazineWeight = 0.0f;
        float FueltankWeight = 0.0f;
    };
    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override;
    Level mLevels[kLevelCount];
};

class MAAFlakBotClass : public MBotClass
{
public:
    struct Level
    {
        float GoodRatio = 0.0f;
        float AngleErrMin = 0.0f;
        float AngleErrMax = 0.0f;
        float AngleErrBad = 0.0f;
        float DistErrMin = 0.0f;
        float DistErrMax = 0.0f;
        float DistErrBad = 0.0f;
        float BulletThrowMul = 0.0f;
    };
    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override;
    Level mLevels[kLevelCount];
};

class MTorpedoGunnerBotClass : public MBotClass
{
public:
    struct Level
    {
        float AngleErrMin = 0.0f;
        float AngleErrMax = 0.0f;
        float FireTargetAccuracy = 0.0f;
        float AnyTargetAccuracy = 0.0f;
        float BulletThrowMul = 0.0f;
    };
    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override;
    Level mLevels[kLevelCount];
};

class MDepthChargeGunnerBotClass : public MBotClass
{
public:
    struct Level
    {
        float AttackDist = 0.0f;
        float BulletThrowMul = 0.0f;
        float ContinuousFireTime = 0.5f;
        float FireDelayMin = 0.0f;
        float FireDelayMax = 0.5f;
    };
    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override;
    Level mLevels[kLevelCount];
};

class MArtilleryGunnerBotClass : public MBotClass
{
public:
    struct Level
    {
        float MaxAngleError = 0.0f;
        float Power = 0.0f;
        float TargetPointRefreshTime = 0.0f;
        float SectionTargetChance = 0.0f;
        float EngineRoomWeight = 0.0f;
        float MagazineWeight = 0.0f;
        float FueltankWeight = 0.0f;
    };
    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override;
    Level mLevels[kLevelCount];
};

class MArtillerySubDirectorBotClass : public MBotClass
{
public:
    struct Level
    {
        float MaxErrorRadius = 0.0f;
        float ErrorRangeMul = 0.0f;
        float MinErrorMul = 0.0f;
        float ApproachMulMin = 0.0f;
        float ApproachMulMax = 0.0f;
        float DeviationMul = 0.0f;
        float AngleChange = 0.0f;
        float ErrorDistIncStartTime = 0.0f;
        float ErrorDistIncFullTime = 0.0f;
        float BulletThrowMul = 0.0f;
    };
    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override;
    Level mLevels[kLevelCount];
};

// One skill level of the computer pilot: aiming errors, release tolerances and attack
// distances of the pilot commands. Keys named [n] hold list element n.
struct MPilotSkill
{
    // Rockets against one target category; "AttackDist" by rocket target type 0-5.
    struct Rocket
    {
        float RocketChance = 0.0f;
        float AttackDist[6] = {};
        float AttackAngle = 0.0f;
        float AttackTime = 0.0f;
        float HomingAngle = 0.0f;
        float NumRockets = 0.0f;
        float RocketDelay = 0.0f;
    };

    float DiveBombTargetHError = 0.0f;
    float DiveBombTargetVError = 0.0f;
    float DiveBombCalcTargetPosError = 0.0f;
    float DiveBombReleaseAlt[2] = {};
    float DiveBombNewReleaseMul = 0.6f;
    float DiveBombMaxPowerCtrl = 0.0f;
    float DiveBombMinPowerCtrl = 0.0f;
    float DiveBombMaxBrakeCtrl = 0.0f;
    float DiveBombMinBrakeCtrl = 0.0f;
    float DiveBombAimPitchRatio = 0.0f;
    float DiveBombTargetPointSelectPrec = 0.0f;
    float DiveBombAimPrecDist = 0.0f;
    float DiveBombAimPrecMul = 0.0f;
    float DiveBombAimPrecPullPlus = 0.0f;
    float DiveBombAimPrecPullMinus = 0.0f;
    float DiveBombThrowMul = 0.0f;
    float DiveBombSectionDamageChance = 0.0f;
    float DiveBombEngineRoomWeight = 0.0f;
    float DiveBombMagazineWeight = 0.0f;
    float DiveBombFueltankWeight = 0.0f;
    float KamikazeSectionDamageChance = 0.0f;
    float KamikazeEngineRoomWeight = 0.0f;
    float KamikazeMagazineWeight = 0.0f;
    float KamikazeFueltankWeight = 0.0f;
    float KamikazeTargetPrecision = 0.0f;
    float KamikazeTargetHError = 0.0f;
    float KamikazeTargetVError = 0.0f;
    float KamikazeTargetProjTimeError = 0.0f;
    float KamikazeManeuverPrecisionTimer = 0.0f;
    float KamikazeManeuverPrecisionMul[2] = {};
    float TorpReleaseAlt = 0.0f;
    float TorpReleaseDistNear = 0.0f;
    float TorpReleaseDistFar = 0.0f;
    float TorpReleaseDropCloserMul = 0.6f;
    float TorpFlikFlakTime[2] = {};
    float TorpCalcTargetPosError = 0.0f;
    float TorpTargetHError = 0.0f;
    float TorpTargetVError = 0.0f;
    float TorpTargetPointSelectPrec = 0.0f;
    float TorpThrowMul = 0.0f;
    float LevelBombTargetHError = 0.0f;
    float LevelBombTargetVError = 0.0f;
    float LevelBombCalcTargetPosError = 0.0f;
    float LevelBombTargetPointSelectPrec = 0.0f;
    float LevelBombThrowMul = 0.0f;
    float DepthChargeTargetHError = 0.0f;
    float DepthChargeTargetVError = 0.0f;
    float DepthChargeCalcTargetPosError = 0.0f;
    float DepthChargeCancelTargetDist = 0.0f;
    float DepthChargeTargetPointSelectPrec = 0.0f;
    float DepthChargeThrowMul = 0.0f;
    float AimDistortAngle[2] = {};
    float AimDistortChangeSpeed = 0.0f;
    float AimShootDistance = 0.0f;
    float AimDontShootArea = 0.0f;
    float AimShootTime[2] = {};
    float AimShootDelayTime[2] = {};
    float AimBulletThrowMul = 1.0f;
    float StrafeTooCloseDistance = 0.0f;
    float StrafeGoAwayDistance = 0.0f;
    float StrafeAttackAngle = 0.0f;
    float StrafeTargetPointSelectPrec = 0.0f;
    float StrafeSectionDamageChance = 0.0f;
    float StrafeEngineRoomWeight = 0.0f;
    float StrafeMagazineWeight = 0.0f;
    float StrafeFueltankWeight = 0.0f;
    float StrikeTooClose = 0.0f;
    float StrikeGoAwayDistance = 0.0f;
    float StrikeAttackAngle = 0.0f;
    float StrikeTargetPrec = 0.0f;
    float StrikeFireAngle = 0.0f;
    float StrikeHomingAngle = 0.0f;
    float StrikeRepeatTime = 0.0f;
    float StrikeFireDist[3] = {};
    float StrikeThrowMul = 0.0f;
    float StrikeSectionDamageChance = 0.0f;
    float StrikeEngineRoomWeight = 0.0f;
    float StrikeMagazineWeight = 0.0f;
    float StrikeFueltankWeight = 0.0f;
    float DogfightFollowDist = 0.0f;
    float DogfightBoringTime = 0.0f;
    float DogfightAvoidTime = 0.0f;
    float DogfightTurnAfterChance = 0.0f;
    float DogfightManeuverChangeTime = 0.0f;
    float RocketCheckTime[2] = {};
    // Small planes, large planes, ships, land forts.
    Rocket Rockets[4];
};

// The computer pilot's class: one skill block per level, read from the "PilotBot" section.
class MPilotBotClass : public MBotClass
{
public:
    using Level = MPilotSkill;

    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override;
    // The block of a level; level 1 for a level outside 0-5.
    const MPilotSkill& GetLevel(MSkillLevel skill) const;

    MPilotSkill mLevels[kLevelCount];
};

extern MBotClass* PilotBotClass;                 // "PilotBot"
extern MBotClass* NavigatorBotClass;             // "NavigatorBot"
extern MBotClass* TailGunnerBotClass;            // "TailGunnerBot"
extern MBotClass* AAFlakBotClass;                // "AAFlakBot"
extern MBotClass* AAGunnerClass;                 // "AAGunnerBot"
extern MBotClass* ArtillerySubDirectorBotClass;  // "ArtillerySubDirectorBot"
extern MBotClass* ArtilleryGunnerBotClass;       // "ArtilleryGunnerBot"
extern MBotClass* TorpedoGunnerBotClass;         // "TorpedoBot"
extern MBotClass* DepthChargeGunnerBotClass;     // "DepthChargeBot"
