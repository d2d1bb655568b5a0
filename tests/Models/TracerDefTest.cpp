// Tracer definitions read from effect tables: defaults, derived values, colours, and tables a
// ribbon cannot use refused without touching the definition.
#include "MTraceLine.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads `Tracer = { ... }`; false when the script itself fails.
bool Read(const std::string& fields, TvEfxTracerDef& def, bool& accepted)
{
    Orn::cLua lua;
    if (!lua.InitDataState() || !lua.DoString(("Tracer = {" + fields + "}").c_str()))
        return false;
    Orn::cLua::cVariable table = lua.GetGlobalTable()["Tracer"];
    accepted = def.ProcessParams(table);
    return true;
}

} // namespace

TEST(TvEfxTracerDef, EmptyTableGivesTheDefaultRibbon)
{
    TvEfxTracerDef def;
    def.m_MaxSegmentNum = 99;
    bool accepted = false;
    ASSERT_TRUE(Read("", def, accepted));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(def.m_HalfWidth, 0.0f);
    EXPECT_EQ(def.m_WidthSpeed, 0.0f);
    EXPECT_EQ(def.m_MaxSegmentNum, 10);
    EXPECT_EQ(def.m_MinSegmentLength, 1.0f);
    EXPECT_EQ(def.m_SegmentLifeTime, 1.0f);
    EXPECT_STREQ(def.m_TextureName.GetText(), "cloud_snake.dds");
    EXPECT_STREQ(def.m_BulletTailTexture.GetText(), "tr_bullet.dds");
    EXPECT_STREQ(def.m_BulletHeadTexture.GetText(), "tr_glow_add.dds");
    EXPECT_FALSE(def.m_ShowBullet);
    EXPECT_EQ(def.m_TailColor, 0xFFFFFFFFu);
    EXPECT_EQ(def.m_HeadColor, 0x87FF8032u);
    EXPECT_EQ(def.m_OuterColor, 0u);
    EXPECT_EQ(def.GetType(), 3);
    EXPECT_FALSE(def.Filter());
}

TEST(TvEfxTracerDef, KeysAreReadAndDerivedValuesFollow)
{
    struct Case {
        const char* fields;
        float TvEfxTracerDef::*member;
        float value;
    };
    const Case kCases[] = {
        {"Width = 3", &TvEfxTracerDef::m_HalfWidth, 1.5f},
        {"BulletLifeTime = 2, BulletFadeBegin = 1.6", &TvEfxTracerDef::m_BulletFadeTime, 2.0f - 1.6f},
        {"BulletLifeTime = 5", &TvEfxTracerDef::m_BulletFadeTime, 5.0f - 1.6f},
        {"WidthSpeedEnd = 4.5", &TvEfxTracerDef::m_WidthSpeedEnd, 4.5f},
        {"UVTileLength = 8", &TvEfxTracerDef::m_UVTileLength, 8.0f},
        {"HeadRadius = 0.25", &TvEfxTracerDef::m_HeadRadius, 0.25f},
    };
    for (const Case& c : kCases) {
        TvEfxTracerDef def;
        bool accepted = false;
        ASSERT_TRUE(Read(c.fields, def, accepted)) << c.fields;
        EXPECT_TRUE(accepted) << c.fields;
        EXPECT_FLOAT_EQ(def.*c.member, c.value) << c.fields;
    }
    TvEfxTracerDef def;
    bool accepted = false;
    ASSERT_TRUE(Read("AnimStartFrame = 4, TextureName = 'smoke.dds', TailColor = {1, 2, 3, 4}, "
                     "OuterColor = {255, 0, 0, 128}, ShowBullet = true, MaxSegmentNum = 32",
                     def, accepted));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(def.m_AnimStartFrame, 4);
    EXPECT_EQ(def.m_AnimEndFrame, 4);  // a single frame
    EXPECT_STREQ(def.m_TextureName.GetText(), "smoke.dds");
    EXPECT_EQ(def.m_TailColor, 0x04010203u);
    EXPECT_EQ(def.m_OuterColor, 0x80FF0000u);
    EXPECT_EQ(def.m_HeadColor, 0x87FF8032u);
    EXPECT_TRUE(def.m_ShowBullet);
    EXPECT_EQ(def.m_MaxSegmentNum, 32);
}

TEST(TvEfxTracerDef, UnusableTablesAreRefusedWhole)
{
    const char* const kCases[] = {
        "MaxSegmentNum = 0",
        "MaxSegmentNum = -3",
        "MinSegmentLength = 0",
        "SegmentLifeTime = -1",
        "SegmentLifeTime = 1/0",
        "Width = 7, MinSegmentLength = 0/0",
    };
    for (const char* fields : kCases) {
        TvEfxTracerDef def;
        bool accepted = true;
        ASSERT_TRUE(Read(fields, def, accepted)) << fields;
        EXPECT_FALSE(accepted) << fields;
        EXPECT_EQ(def.m_MaxSegmentNum, 10) << fields;
        EXPECT_EQ(def.m_HalfWidth, 0.0f) << fields;
        EXPECT_EQ(def.m_SegmentLifeTime, 1.0f) << fields;
    }
}
