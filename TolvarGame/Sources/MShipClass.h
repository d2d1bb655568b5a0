#pragma once
// The type description of a ship, shared by every ship of one class id: movement and turning
// limits, kamikaze figures, cameras, sinking times, effects of wakes, smoke and explosions,
// damage-level lists, landing-ship settings, torpedo stock, camouflage and deck crews, then
// the hull geometry its model carries (pressure points, wave segments, funnel and explosion
// points, deck paths and idle frames). Read once, never changed afterwards.
//
// Every key falls back silently to its default. A model without "deckline", "bottomline" or a
// two-point "wave" is no ship model: the type is refused (logged once) and makes no units.
// "Segments" and the "Camos" numbers are capped before anything is allocated.

#include "MVehicleClass.h"
#include "Math/cColRGBAf.h"
#include "TvEfx.h"

#include <map>
#include <vector>

class MAux;
class MAvoidZoneLayer;
class MConvexObject;
class MGameObjectTemplate;

// One buoyancy sample of the hull, in model space.
struct PressurePoint
{
    float ForcePerDepth = 0.0f;  // upward force per unit of immersion
    float WaterlineY = 0.0f;
    float DeckY = 0.0f;
    float BottomY = 0.0f;
    float HullHeight = 0.0f;
    float Draught = 0.0f;
    Orn::cVector3 Position{0.0f, 0.0f, 0.0f};
};

struct FunnelPoint
{
    Orn::cVector3 Position{0.0f, 0.0f, 0.0f};
    int Index = 0;  // the "kemeny" number, from 1
};

// The height of a polyline sorted by z at z; flat beyond both ends.
template <class It>
float AuxLineHeight(It first, It last, float z)
{
    if (first == last)
        return 0.0f;
    if (z < first->z)
        return first->y;
    It prev = first;
    for (It it = first + 1; it != last; prev = it, ++it)
        if (it->z > z)
        {
            const float t = (z - prev->z) / (it->z - prev->z);
            return (1.0f - t) * prev->y + t * it->y;
        }
    return prev->y;
}

class MShipClass : public MVehicleClass
{
public:
    static constexpr int kHoDLevels = 20;
    static constexpr int kMaxExplosionTypes = 23;
    // Data may not ask for more: stations of the hull, camouflage schemes.
    static constexpr int kMaxSegments = 1000;
    static constexpr int kMaxCamos = 256;
    static constexpr int kLSPoints = 8;
    // Top speed from which a small ship also counts as fast.
    static constexpr float kSmallAndFastSpeed = 8.938947f;

    struct HoDLevel
    {
        std::vector<int> Flag;
        std::vector<int> Smoke;
        std::vector<int> Idle;
    };

    class CamoProp : public Orn::cRefCounter
    {
    public:
        struct TextureRemap
        {
            Orn::tString<char> Texture;
            Orn::tString<char> Replacement;
        };
        std::vector<TextureRemap> TextureRemaps;
        bool HasGunColor = false;
        Orn::cColRGBAf GunColor{0.0f, 0.0f, 0.0f, 0.0f};
    };

    struct NoCaseLess
    {
        bool operator()(const Orn::tString<char>& a, const Orn::tString<char>& b) const;
    };

    struct DeckIdleDesc
    {
        std::map<int, float> Templates;
        std::map<Orn::tString<char>, float, NoCaseLess> Anims;
        int PosIndex = 0;
    };

    struct DeckTrafficDesc
    {
        int PathIndex = 0;
    };

    // A deck crew template name to its id (land vehicle or soldier type); unset or false,
    // the name is skipped.
    static inline bool (*s_ResolveDeckTemplate)(const char* name, int& id) = nullptr;

    MShipClass();
    ~MShipClass() override;

    bool ProcessParams(Orn::cLua::cVariable& table) override;
    bool Check() override;
    bool IsA(EntityTypes type) const override;
    EntityTypes GetType() const override;
    void PrepareGameObjectTemplate() override;
    float GetUnderwaterArmour() const override { return UnderwaterArmour; }
    virtual bool CapableOfLanding() const;

    // Model geometry.
    void BuildCollider();
    void GeneratePressurePoints(const std::vector<Orn::cVector3>& bottom, const std::vector<Orn::cVector3>& deck,
                                float waterLineRatio);
    // Prepares from a template directly (the registry's preparation goes through the model hooks).
    void PrepareFromTemplate(MGameObjectTemplate* model);
    bool IsModelRefused() const { return m_ModelRefused; }
    // The greatest positive draught of the pressure points, 0 without one.
    float GetDraught() const;

    // Turning.
    float GetTurnRadiusMul(float speedFraction) const;
    float GetTurnRadius(float speedFraction) const { return TurnRadius * GetTurnRadiusMul(speedFraction); }
    float CalcRelRotSpeed(float rudder, float speed, float factor) const;
    float GetTurnCircle() const;
    bool IsSmall() const;
    bool IsSmallAndFast() const;
    MAvoidZoneLayer* GetAvoidZone(int level) const;
    MAvoidZoneLayer* GetWallZone() const;

    // Creators of the four kinds in the registry's table, by "Type".
    static void RegisterKinds();

    HoDLevel HoD[kHoDLevels];
    float MaxRotAngle;
    float MaxRotAngleChangeRatio;
    float MaxSpeed;
    float MaxAccel;
    float Retardation;
    float CollisionMaxSpeedDamage;
    float KamikazeDamage;
    float KamikazeBlastDamage;
    float KamikazeBlastRange;
    Orn::tRefPtr<TvEfxDef> ExplosionEfx;
    float TurnRadius;
    float HalfRotRampTime;
    std::vector<PressurePoint> PressurePoints;
    float CaptainCameraHeight;
    float CameraDistanceFront;
    float CameraDistanceSide;
    float CameraDistanceVertical;
    float CameraMinHeight;
    float DamageToDeath;
    float TimeToDeath;
    float PumpTimeToEmpty;
    float WaterForceMultiplier;
    Orn::tRefPtr<TvEfxDef> DeathEfx;
    int AvoidZoneDepths[4];
    int WallZoneDepth;
    float FireDamagePerFireTick;
    Orn::cVector3 ShipCenter;
    std::vector<Orn::cVector3> DebarkationPoints;
    Orn::cVector3 WavePoints[2];
    Orn::tRefPtr<TvEfxDef> BowParticle;
    Orn::cMatrix4x4 BowWaveFrames[2];
    Orn::tRefPtr<TvEfxDef> BowWave;
    Orn::tRefPtr<TvEfxDef> WaveStern;
    Orn::cVector3 SternWavePoints[2];
    std::vector<Orn::cVector3> SternWaterPoints;
    Orn::tRefPtr<TvEfxDef> RotorParticle;
    int DamageSmokeMax;
    std::vector<Orn::tRefPtr<TvEfxDef>> DamageSmokeEfx;
    Orn::tRefPtr<TvEfxDef> Smoke;
    std::vector<FunnelPoint> FunnelPoints;
    std::vector<Orn::cVector3> ExplosionPoints;
    std::vector<int> ExplosionTypes;
    float RotorSpdTurnDiff;
    float RotorSpd;
    Orn::tRefPtr<TvEfxDef> EmitterEfx;
    Orn::tRefPtr<TvEfxDef> DeadMeatFireEfx;
    float UnderwaterArmour;
    float DamageThreshold;
    std::vector<MConvexObject*> Colliders;
    std::vector<std::vector<Orn::cVector3>> DeckPathPoints;
    std::vector<DeckTrafficDesc> DeckTraffic;
    std::vector<Orn::cMatrix4x4> IdleFrames;
    std::vector<DeckIdleDesc> DeckIdle;
    std::vector<Orn::tRefPtr<CamoProp>> Camos;
    float WaterLineRatio;
    int Segments;
    int LSClassId;
    Orn::cVector3 LSPoints[kLSPoints];
    float LSReloadRate;
    MVehicleClass* LandingShipClass;  // not owned
    int LandingShipAmount;
    int LandingShipCoolDown;
    float HackShipRotationAdd;
    float HackShipHeightAdd;
    int MaxTorpedoStock;
    std::vector<int> RemoveSlots;
    std::vector<int> RemoveFunnels;
    std::vector<int> RemoveFlags;
    std::vector<int> InnerExplosionIds;
    std::vector<Orn::tRefPtr<TvEfxDef>> InnerExplosionEfx;
    std::vector<Orn::tRefPtr<TvEfxDef>> StructuralDamageEfx;
    float CapturePower;
    // Landing ship kinds: a big landing ship is not small.
    bool BigLandingShip;

protected:
    // Sets the avoid-zone depths from the tuning entry's pair {wall, avoid}.
    void SetAvoidDepths(const int (&pair)[2]);

private:
    void ReadCompositeKeys(const Orn::cLua::cVariable& table);
    void ReadDeckKeys(const Orn::cLua::cVariable& table);
    void ReadCamos(const Orn::cLua::cVariable& camos);

    bool m_ModelRefused;
};
