#pragma once
// The damageable, networked game object: hit points and armour, hits turned into damage, the
// difficulty multiplier and the invincibility floor, replication of hit points and of the
// damaged-graphics level from the server, one descriptor per damage section of its type, the
// model's numbering and the crew figures standing on it. Every unit and unit device derives
// from it; its type is a TvFragileClass, set by the building subclass before Init.
//
// Damage is applied only on the server or in single player; a client takes its hit points
// from the server (sent as 0..255 of the maximum). Hit points never leave [0, maximum] once
// set through SetHP.
//
// Warnings and debris are reached through GameLink, which the game wires; unset, there is no
// local party, nothing is reported or spawned, and replication goes out as messages 210 and 86.

#include "EntityHit.h"
#include "EntityTypes.h"
#include "LuaAPI/cLua.h"
#include "MNetEntity.h"
#include "System/OrnString.h"
#include "TvExtrapolated.h"
#include "TvFragileClass.h"

#include <cstdint>
#include <vector>

class LoadInterface;
class MGameMesh;
class MGameObject;
class MHitObject;
class SaveInterface;

class TvFragile : public MNetEntity, public TvExtrapolated
{
public:
    class MSetHPMsg;
    class MDamagedGFXLevelCmdMsg;

    struct SectionDamageDsc
    {
        TvFragileClass::_DamageSection* m_Section = nullptr;
    };

    // What damage needs of the rest of the game.
    struct GameLink
    {
        // 0 single player, 1 server, 2 client.
        int (*networkMode)() = nullptr;
        // The local player's party; below 0 when there is no local player.
        int (*localParty)() = nullptr;
        // 0-based difficulty level.
        int (*difficulty)() = nullptr;
        // The damage multiplier of the difficulty index (1 / the table's hit-point multiplier).
        float (*damageMultiplier)(int index) = nullptr;
        // m and p of a hit's bullet (1 and 1 unwired).
        cEntityHit::sProjectileFactors (*projectileFactors)(const cEntityHit& hit) = nullptr;
        // Warnings: "damage" or "repair", old and new fractions of the maximum.
        void (*reportHPEvent)(TvFragile& object, const char* kind, float oldFraction,
                              float newFraction) = nullptr;
        // A group of flying ship parts of the explosion type at the position.
        void (*createShipPartGroup)(const Orn::cVector3& position, int explosionType) = nullptr;
        // Server to clients: the hit-point value (0..255), the damaged-graphics level; unset,
        // messages 210 and 86 go to every client that replicates the object.
        void (*sendHP)(TvFragile& object, uint8_t value) = nullptr;
        void (*sendDamagedGFXLevel)(TvFragile& object, int level) = nullptr;
        // Crew figures on the model: visibility and destruction.
        void (*showFigure)(MGameObject* figure, bool show) = nullptr;
        void (*destroyFigure)(MGameObject* figure) = nullptr;
    };
    static GameLink s_GameLink;
    // Back to the unwired link (test isolation).
    static void ResetGameLink() { s_GameLink = GameLink(); }

    explicit TvFragile(unsigned short id);
    ~TvFragile() override;

    // Introduced here, in slot order.
    virtual int GetGameObjectCloneOptions();
    virtual bool SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param);
    virtual bool GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param,
                            bool& value);
    virtual bool ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param);
    virtual bool SetControlFactor(const Orn::tString<char>& name, int index, float value);
    virtual bool GetControlFactor(const Orn::tString<char>& name, int index, float& value);
    virtual void CheckDeadMeat();
    // Damage with the difficulty multiplier.
    virtual void AddDamage(float amount);
    // The difficulty's damage multiplier for this unit: the player's party's level in single
    // player (1 for other parties), level 2 in a network game.
    float DifficultyMultiplier() const;
    // The projectile factors of a hit: 1 and 1 without a bullet or without the game's link.
    static cEntityHit::sProjectileFactors HitFactors(const cEntityHit& hit);
    // Dead meat at 0 hit points.
    virtual void ManageFailures();
    virtual void SetDamagedGFXLevel(int level);
    virtual void MaxRepair();

    // Overrides.
    MGameMesh* GameMesh() override;
    MHitObject* GetHitObject() override;
    bool IsA(EntityTypes type) const override;
    TvExtrapolated* GetExtrapolated() override;
    void OnSetDeadMeat() override;
    void OnRealKill() override;
    void Init() override;
    void PostInit() override;
    void Save(SaveInterface& s) override;
    bool OnHitSpec(cEntityHit& hit) override;
    float RecalcHPPercentage() override;
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
    // 86 and 210 from the server; the role commands 75 and 76 end here.
    bool DoCmdSwitch(const MNetEntMsg& msg) override;

    // Positive amounts damage, negative ones repair.
    void ProcessDamageChange(float amount);
    void RepairDamage(float amount) { ProcessDamageChange(-amount); }
    void SetHP(float value);
    float GetHP() const { return m_HP; }
    float GetMaxHP() const { return m_MaxHP; }
    // Applies the level without sending; ship parts fly when it rises.
    void ForceDamagedGFXLevel(int level);
    int GetDamagedGFXLevel() const { return m_DamagedGFXLevel; }
    void SetNumbering(int number);
    void ShowEmberkek(bool show);
    void RemoveEmberkek();
    SectionDamageDsc* GetDamageSection(int category, int index);

    // What a client does with the two replicated values.
    void ReceiveHP(uint8_t value);
    void ReceiveDamagedGFXLevel(int level) { SetDamagedGFXLevel(level); }

    // The "_fragile" record of a restored object: its damaged-graphics level (the "damage"
    // subtables carry nothing).
    void LoadFragileRecord(LoadInterface& l);

    std::vector<SectionDamageDsc> m_SectionDsc;
    TvFragileClass* m_FragileClass;
    int m_DamagedGFXLevel;
    int m_Numbering;
    MGameMesh* m_GameMesh;
    float m_LastDamageEfxFraction;
    float m_Armour;
    float m_MaxHP;
    float m_HP;
    int m_LastSentHP;
    bool m_RepairEnabled;
    std::vector<MGameObject*> m_Emberkek;

protected:
    int NetworkMode() const;
    // The armour power-up factor: of the carrying unit for a gun; 1 without active power-ups.
    float ArmourMultiplier();
};
