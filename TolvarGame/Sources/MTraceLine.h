#pragma once
// Tracer lines: the glowing ribbon behind bullets, flak trails and similar effects. The
// definition comes from an effect's "Tracer" element table; the ribbon model that draws it and
// the running element bound to it belong to the effect system and the particle renderer.
//
// A definition whose ring of ribbon points would hold no point ("MaxSegmentNum" not above 0)
// or whose spacing or lifetime is not a positive finite number is refused whole.

#include "LuaAPI/cLua.h"
#include "System/OrnString.h"

#include <cstdint>

class TvEfxTracerDef
{
public:
    // The effect system's element type of tracers.
    static constexpr int kType = 3;

    // Reads the element table; false (the definition unchanged) for values a ribbon cannot use.
    bool ProcessParams(const Orn::cLua::cVariable& table);
    int GetType() const { return kType; }
    // Tracers are never dropped for distance or view.
    bool Filter() const { return false; }

    float m_HalfWidth = 0.0f;          // "Width" / 2
    float m_WidthSpeed = 0.0f;         // units per second while a point is new
    float m_WidthSpeedEnd = 0.0f;      // at the end of its life; linear in between
    int32_t m_MaxSegmentNum = 10;      // ring capacity
    float m_MinSegmentLength = 1.0f;   // spacing of points along the head's path
    float m_SegmentLifeTime = 1.0f;    // seconds a point lives
    uint32_t m_OuterColor = 0;         // ARGB
    bool m_AnimOnOff = false;
    bool m_AnimLoop = false;
    int32_t m_AnimStartFrame = 0;
    int32_t m_AnimEndFrame = 0;        // the start frame when absent
    float m_AnimPlaySpeed = 0.0f;
    Orn::tString<char> m_TextureName = "cloud_snake.dds";
    bool m_ShowBullet = false;
    Orn::tString<char> m_BulletTailTexture = "tr_bullet.dds";
    Orn::tString<char> m_BulletHeadTexture = "tr_glow_add.dds";
    float m_TailLength = 16.0f;
    float m_HeadRadius = 0.8f;
    float m_BulletLifeTime = 2.0f;
    float m_BulletFadeBegin = 1.6f;
    float m_BulletFadeTime = 0.4f;     // life time minus fade begin
    uint32_t m_TailColor = 0xFFFFFFFFu;
    uint32_t m_HeadColor = 0x87FF8032u;  // alpha 135, red 255, green 128, blue 50
    float m_UVTileLength = 1.0f;
};
