#pragma once
// A bomb bay: a gun whose ready shot is one ordnance item hung on it as a child entity; the rest
// of the load is a count. A release throws the hung item with a random start direction and
// velocity deviation (random stream 1), tells the clients (177) and hangs the next one at once.
// A drop order releases one item each repeat time; a spent bay reloads after its reload time
// while its owner permits reloading.
//
// The bay never keeps a pointer to its item: it finds it among its children each time. Only
// the server and a single-player game create items and reload; a client releases the item the
// server's creation message hung, in step with the server's fire message.

#include "MGun.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

class MBomb;
class MBombPlatform;
class MBombPlatformClass;
class MBulletClass;
class MVehicle;

// What the bay asks of planes, pilots, scoring and the game; unset parts permit and report
// nothing.
struct MBombPlatformLink
{
    // The plane may drop now from this platform kind (main platform or not).
    bool (*canDropBomb)(MVehicle& plane, bool mainPlatform) = nullptr;
    // Any other owner may launch one item of the type.
    bool (*canLaunchUnit)(MVehicle& owner, MBulletClass* type) = nullptr;
    // The pilot's throw factor for a computer-flown plane; unset, 1.
    float (*bombThrowSkillMul)(MVehicle& plane, MBulletClass* type) = nullptr;
    // The player index stamped on a released item.
    int (*releasePlayerIndex)(MBombPlatform& bay, MVehicle& owner) = nullptr;
    // After a release from a plane: ammunition report and command scoring.
    void (*afterPlaneRelease)(MVehicle& plane) = nullptr;
    // The equipment variant number of a plane; unset, none (0).
    int (*equipmentNumber)(MVehicle& plane) = nullptr;
};

class MBombPlatform : public MGun
{
public:
    class MFireMsg;
    class MReloadMsg;

    // Releases closer together than this, seconds, show one impact effect.
    static constexpr float kImpactEffectGap = 0.3f;
    // Scatter of a paratrooper's landing point about the bay's, metres (random stream 0).
    static constexpr float kLandingScatter = 50.0f;
    static constexpr float kMinReloadTime = 1.0f;

    using Link = MBombPlatformLink;
    static inline Link s_Link;
    static void ResetLink() { s_Link = Link(); }
    // Lets planes ask their bays what they carry and order their drops.
    static void InstallPlaneLink();

    explicit MBombPlatform(unsigned short id);
    ~MBombPlatform() override;

    // Introduced here, in slot order.
    virtual void DropBombs(float delay);
    virtual void RealBombFired(int slot);
    virtual float GetTotalFireTime() const;
    virtual bool IsBombing() const { return m_DropBombs; }
    virtual void Reload();
    virtual void MoveReloadTimer(float dt);
    virtual float GetReloadTime() const { return m_ReloadTimer; }
    virtual bool IsReloadPending() const;
    virtual bool HasOrdnance(EntityTypes type, bool countReload) const;
    virtual float GetOrdnancePercent() const;
    virtual SEntity* GetOrdnance(EntityTypes type) const;
    virtual int GetNumOrdnances(EntityTypes type) const;
    virtual MBulletClass* GetOrdnanceClass(bool countReload) const;
    virtual void GenerateAmmo();
    virtual void CmdFire(const MNetEntMsg& msg);

    // Overrides of the gun.
    bool IsA(EntityTypes type) const override;
    void InitParentChildren() override;
    void PostInit() override;
    void Save(SaveInterface& s) override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void SetAmmo(int count) override;
    void SetReloadTime(float seconds) override;
    void MoveCalcMovement(float dt) override;
    bool CanFire(bool checkTimers) override;
    void ForceFire(bool useGiven, float angle, float throwTangent) override;
    bool Fire() override;
    void SetContFiring(bool) override {}

    void SetIdealLandPosition(const Orn::cVector3& point, const Orn::cVector3& step);
    int GetAmmo() const;
    int GetOrigAmmo() const { return m_FullLoad; }
    MBulletClass* GetOriginalOrdnanceClass() const;
    // Reads the "_bombPlatform" record of a restored bay.
    void LoadBombPlatformRecord(LoadInterface& l);
    // Pitch, heading and roll of a matrix's axes as the fire message carries them.
    static Orn::cVector3 FireAngles(const Orn::cMatrix4x4& m);

    const MBombPlatformClass* BayClass() const;
    // The projectile type of the current fire mode; null without one.
    MBulletClass* FireModeBullet() const;
    // The first hung item answering BOMB; null when none.
    MBomb* HungBomb() const;

    float m_LastReleaseTime = -1.0f;
    int m_Ammo = 1;
    int m_FullLoad = 1;
    float m_ReloadTime = 30.0f;
    float m_ReloadTimer = 30.0f;
    float m_RepeatTimer = 0.0f;
    bool m_DropBombs = false;
    uint16_t m_ReleasedId = 0;
    int m_ReleasedSlot = 0;
    Orn::cMatrix4x4 m_ReleasedMatrix;
    Orn::cVector3 m_ReleasedVelocity{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_Deviation{0.0f, 0.0f, 0.0f};
    bool m_IdealLandingSet = false;
    Orn::cVector3 m_IdealLandingPos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_LandingStep{0.0f, 0.0f, 0.0f};

protected:
    int NetworkMode() const;
};
