#include "MTraceLine.h"

#include <cmath>

namespace
{

Orn::tString<char> StringOr(const Orn::cLua::cVariable& v, const char* fallback)
{
    return v.IsString() ? Orn::tString<char>(v.GetString()) : Orn::tString<char>(fallback);
}

bool PositiveFinite(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

} // namespace

bool TvEfxTracerDef::ProcessParams(const Orn::cLua::cVariable& table)
{
    TvEfxTracerDef read;
    read.m_HalfWidth = table["Width"].GetFloat(0.0f) * 0.5f;
    read.m_WidthSpeed = table["WidthSpeed"].GetFloat(0.0f);
    read.m_WidthSpeedEnd = table["WidthSpeedEnd"].GetFloat(0.0f);
    read.m_MaxSegmentNum = table["MaxSegmentNum"].GetInt(10);
    read.m_MinSegmentLength = table["MinSegmentLength"].GetFloat(1.0f);
    read.m_SegmentLifeTime = table["SegmentLifeTime"].GetFloat(1.0f);
    read.m_OuterColor = table["OuterColor"].GetColARGB();
    read.m_AnimOnOff = table["AnimOnOff"].GetBool(false);
    read.m_AnimLoop = table["AnimLoop"].GetBool(false);
    read.m_AnimStartFrame = table["AnimStartFrame"].GetInt(0);
    read.m_AnimEndFrame = table["AnimEndFrame"].GetInt(read.m_AnimStartFrame);
    read.m_AnimPlaySpeed = table["AnimPlaySpeed"].GetFloat(0.0f);
    read.m_TextureName = StringOr(table["TextureName"], "cloud_snake.dds");
    read.m_ShowBullet = table["ShowBullet"].GetBool(false);
    read.m_BulletTailTexture = StringOr(table["BulletTailTexture"], "tr_bullet.dds");
    read.m_BulletHeadTexture = StringOr(table["BulletHeadTexture"], "tr_glow_add.dds");
    read.m_TailLength = table["TailLength"].GetFloat(16.0f);
    read.m_HeadRadius = table["HeadRadius"].GetFloat(0.8f);
    read.m_BulletLifeTime = table["BulletLifeTime"].GetFloat(2.0f);
    read.m_BulletFadeBegin = table["BulletFadeBegin"].GetFloat(1.6f);
    read.m_BulletFadeTime = read.m_BulletLifeTime - read.m_BulletFadeBegin;
    const Orn::cLua::cVariable tail = table["TailColor"];
    if (!tail.IsNil())
        read.m_TailColor = tail.GetColARGB();
    const Orn::cLua::cVariable head = table["HeadColor"];
    if (!head.IsNil())
        read.m_HeadColor = head.GetColARGB();
    read.m_UVTileLength = table["UVTileLength"].GetFloat(1.0f);

    // The ring must hold a point, points must be laid apart and live a while, or the ribbon
    // never forms (or lays points without end).
    if (read.m_MaxSegmentNum <= 0 || !PositiveFinite(read.m_MinSegmentLength) ||
        !PositiveFinite(read.m_SegmentLifeTime))
        return false;
    *this = read;
    return true;
}
