#pragma once
// A multiple bomb rack: a bomb bay that shows its whole load at the owner's mount points, one
// bomb a slot. Most hang as local display-only fake bombs; on the server the rack turns them
// into real bombs one every 1.2 s (0.5 s after hanging), and at once when a fire command finds
// three or fewer real ones. Each slot reloads by itself after its bomb was released; a drop
// order releases exactly one bomb. Slots outside the rack's range are refused wherever a
// message or a reload names one.

#include "MBombPlatform.h"

class MMultipleBombPlatformClass;

// The background bombs of the scenery the rack shows; unset, it hangs none.
struct MRackLink
{
    // A local fake bomb of the real type's background version; null when there is none.
    SEntity* (*makeFakeBomb)(MBulletClass* realType) = nullptr;
    // The real projectile type behind a fake bomb.
    MBulletClass* (*realTypeOf)(SEntity* fake) = nullptr;
};

class MMultipleBombPlatform : public MBombPlatform
{
public:
    class MGenerateRealBombMsg;

    static constexpr int kMaxSlots = 40;
    static constexpr float kIdle = -99.0f;
    static constexpr float kFirstRealBomb = 0.5f;
    static constexpr float kNextRealBomb = 1.2f;
    static constexpr float kParked = 1000.0f;

    static inline MRackLink s_RackLink;
    static void ResetRackLink() { s_RackLink = MRackLink(); }

    explicit MMultipleBombPlatform(unsigned short id);
    ~MMultipleBombPlatform() override;

    void EntityKilled(Sender* sender) override;
    void EntityDeadMeat(Sender* sender) override;
    bool IsA(EntityTypes type) const override;
    void Init() override;
    void SetAmmo(int count) override;
    void MoveCalcMovement(float dt) override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void RealBombFired(int slot) override;
    float GetTotalFireTime() const override { return 0.0f; }
    bool IsBombing() const override { return false; }
    void Reload() override;
    void MoveReloadTimer(float dt) override;
    float GetReloadTime() const override;
    bool IsReloadPending() const override;
    bool HasOrdnance(EntityTypes type, bool countReload) const override;
    float GetOrdnancePercent() const override;
    int GetNumOrdnances(EntityTypes type) const override;
    MBulletClass* GetOrdnanceClass(bool countReload) const override;
    void GenerateAmmo() override;

    void GenerateRealAmmo(int slot);
    const MMultipleBombPlatformClass* RackClass() const;
    int SlotCount() const;
    int FakeCount() const { return m_FakeCount; }
    float RealBombTimer() const { return m_RealBombTimer; }
    bool SlotLoaded(int slot) const { return slot >= 0 && slot < kMaxSlots && m_Loaded[slot]; }
    float SlotReloadTimer(int slot) const { return slot >= 0 && slot < kMaxSlots ? m_SlotReload[slot] : kIdle; }
    SEntity* FakeBomb(int slot) const { return slot >= 0 && slot < kMaxSlots ? m_Fakes[slot] : nullptr; }

    int m_LoadedCount = 0;

private:
    // The slot's mount point in the frame of the rack's own platform.
    Orn::cMatrix4x4 SlotMatrix(int slot) const;
    void ForgetFake(Sender* sender);
    // A client's bookkeeping: surplus fake bombs killed, slots marked as the counts say.
    void ClientMarkSlots();
    void KillFake(int slot);

    SEntity* m_Fakes[kMaxSlots] = {};
    float m_SlotReload[kMaxSlots];
    bool m_Loaded[kMaxSlots] = {};
    int m_FakeCount = 0;
    float m_RealBombTimer = 0.0f;
};
