#pragma once
// The soldier tuning table: "Scripts\datatables\SoldierGlobals.lua", read once into a lazy
// singleton that lives until exit. Paratroopers take their opening heights and landing slope
// from it, the background soldiers their clip distances.
//
// The file runs in a data-only state of its own, closed again before Load returns. A key that
// is missing or not a number reads as 0 and is logged by its path ("SoldierGlobals.ClipDistance");
// a file that does not run or leaves no "SoldierGlobals" table gives every value 0, logged once.
// Load runs once per object: the loaded flag is set before anything is read.

#include "System/tSingleton.h"

class SoldierGlobals : public Orn::tSingleton<SoldierGlobals>
{
public:
    static constexpr const char* kFileName = "Scripts\\datatables\\SoldierGlobals.lua";
    static constexpr const char* kInitFileName = "Scripts\\global\\luaTV_init.lua";
    static constexpr float kDegToRad = 0.017453294f;

    SoldierGlobals();
    ~SoldierGlobals() override;

    void Load();
    bool IsLoaded() const { return m_Loaded; }

    float ShadowClipDistance = 0.0f;
    float FireEfxClipDistance = 0.0f;
    float ClipDistance = 0.0f;
    float MaxParatrooperGradient = 0.0f;  // radians; the file gives degrees
    float ParachuteOpenAltitudeMin = 0.0f;
    float ParachuteOpenAltitudeMax = 0.0f;

private:
    bool m_Loaded = false;
};
