#pragma once
// The leaks of a ship's hull and the water in its sections. Made with the ship, set up by
// Init with the number of water sections (and the type's damage-to-death figures), saved with
// the ship. This build keeps the leaks and the dead flag only; no water flows yet.

#include "Math/cVector3.h"

#include <vector>

class LoadInterface;
class MShip;
class SaveInterface;

class MLeakManager
{
public:
    struct Leak
    {
        float m_Size = 0.0f;
        Orn::cVector3 m_Pos{0.0f, 0.0f, 0.0f};  // the ship's local frame
    };

    explicit MLeakManager(MShip* ship);
    ~MLeakManager();

    void Init(MShip* ship, int waterSections);
    void AddLeakRelPos(float size, const Orn::cVector3& local);
    void CheatRemoveWater();
    void SetLeaks(int count, const float* values);
    void SetShipDead() { m_ShipDead = true; }
    void Save(SaveInterface& s) const;
    void Init(LoadInterface& l);

    int GetWaterSections() const { return m_WaterSections; }
    const std::vector<Leak>& GetLeaks() const { return m_Leaks; }
    bool IsShipDead() const { return m_ShipDead; }

private:
    MShip* m_Ship;
    int m_WaterSections = 0;
    std::vector<Leak> m_Leaks;
    bool m_ShipDead = false;
};
