#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "System/BinSaveInterface.h"
#include "System/DirectSaveInterface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct Record {
    int count = 0;
    float speed = 0.0f;
    bool alive = false;
    Orn::tString<char> name;
    Orn::cVector3 position;
    Orn::cColRGBAf colour;

    void Save(SaveInterface& out) const
    {
        out.PushTable("Record");
        out.SaveValue("count", count);
        out.SaveValue("speed", speed);
        out.SaveValue("alive", alive);
        out.SaveValue("name", name);
        out.SaveValue("position", position);
        {
            SaveInterfaceSubTable extra = out.CreateTable("extra");
            extra.SaveValue(1, colour);
        }
        out.ExitTable();
    }
    void Init(LoadInterface& in)
    {
        in.EnterTable("Record");
        in.LoadValue("count", count);
        in.LoadValue("speed", speed);
        in.LoadValue("alive", alive);
        in.LoadValue("name", name);
        in.LoadValue("position", position);
        {
            LoadInterfaceSubTable extra = in.GetTable("extra");
            extra.LoadValue(1, colour);
        }
        in.ExitTable();
    }
};

// Runs save text in a data-only state, as the save layer does.
bool RunData(Orn::cLua& lua, const std::string& text)
{
    return lua.InitDataState() && lua.DoBuffer(text.data(), text.size(), "save");
}

} // namespace

TEST(DirectSaveInterface, WritesTheExactTableText)
{
    std::string text;
    DirectSaveInterface out(&text);
    out.PushTable("Options");
    out.SaveValue("hints", 2);
    out.SaveValue("markerAlpha", 0.1f);
    out.SaveValue("imperial", true);
    out.SaveValue("ClanText", "say \"hi\"\n\\");
    out.PushTable("keyboardSetup");
    out.SaveValue(3, "Fire");
    out.SaveValue("pos", Orn::cVector3(1.0f, -2.5f, 0.0f));
    out.ExitTable();
    out.ExitTable();
    out.SaveValue("version", 7);
    EXPECT_FALSE(out.HasError());
    EXPECT_EQ(text,
              "Options = {\n"
              "\t[\"hints\"] = 2,\n"
              "\t[\"markerAlpha\"] = 0.100000001,\n"
              "\t[\"imperial\"] = true,\n"
              "\t[\"ClanText\"] = \"say \\\"hi\\\"\\n\\\\\",\n"
              "\t[\"keyboardSetup\"] = {\n"
              "\t\t[3] = \"Fire\",\n"
              "\t\t[\"pos\"] = {1, -2.5, 0},\n"
              "\t},\n"
              "}\n"
              "version = 7\n");

    std::string refused;
    DirectSaveInterface bad(&refused);
    bad.SaveValue("not a name", 1);
    bad.SaveValue(4, 1);
    bad.ExitTable();
    EXPECT_TRUE(bad.HasError());
    EXPECT_EQ(refused, "");
}

TEST(DirectSaveInterface, LeavesOutValuesThatMatchTheirDefault)
{
    struct Case { const char* what; ScriptValue value; ScriptValue def; bool written; };
    const Case kCases[] = {
        {"same int", 3, 3, false},
        {"other int", 3, 4, true},
        {"text in other case", "Fire", "FIRE", false},
        {"longer text", "Fire", "Fire2", true},
        {"same float", 0.5f, 0.5f, false},
        {"other float", 0.5f, 0.25f, true},
        {"int against float", 1, 1.0f, true},
        {"bool", true, false, true},
        {"vector", Orn::cVector3(1, 2, 3), Orn::cVector3(1, 2, 4), true},
        {"same vector", Orn::cVector3(1, 2, 3), Orn::cVector3(1, 2, 3), false},
        {"any default", 7, ScriptValue::Any(), false},
    };
    for (const Case& c : kCases) {
        std::string text;
        DirectSaveInterface out(&text);
        out.SaveValue("v", c.value, c.def);
        EXPECT_EQ(!text.empty(), c.written) << c.what << ": " << text;
    }
}

TEST(DirectSaveInterface, FloatsAndTextsReadBackExactlyInAnyLocale)
{
    const float kFloats[] = {0.1f, 1.0f / 3.0f, -123456.789f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, -0.0f};
    const char* kTexts[] = {"plain", "quote \" and \\ back", "lines\n\r\ttab", "nul\001ctl\177", "ÄÖü €", ""};
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma, where installed

    std::string text;
    DirectSaveInterface out(&text);
    out.PushTable("T");
    for (size_t i = 0; i < std::size(kFloats); ++i)
        out.SaveValue(static_cast<int>(i + 1), kFloats[i]);
    for (size_t i = 0; i < std::size(kTexts); ++i)
        out.SaveValue(static_cast<int>(100 + i), kTexts[i]);
    out.SaveValue(200, std::nanf(""));
    out.ExitTable();
    std::setlocale(LC_NUMERIC, saved.c_str());

    Orn::cLua lua;
    ASSERT_TRUE(RunData(lua, text)) << lua.GetLastError() << "\n" << text;
    LuaLoadInterface in(lua.GetGlobalTable());
    ASSERT_TRUE(in.EnterTable("T"));
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        float f = 99.0f;
        in.LoadValue(static_cast<int>(i + 1), f);
        uint32_t a, b;
        std::memcpy(&a, &f, 4);
        std::memcpy(&b, &kFloats[i], 4);
        EXPECT_EQ(a, b) << kFloats[i];
    }
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        Orn::tString<char> s = "old";
        in.LoadValue(static_cast<int>(100 + i), s);
        EXPECT_STREQ(s.GetText(), kTexts[i]);
    }
    float nan = 5.0f;
    in.LoadValue(200, nan);
    EXPECT_EQ(nan, 0.0f);
}

TEST(LuaLoadInterface, RecordRoundTripsThroughSaveText)
{
    Record a;
    a.count = -17;
    a.speed = 12.625f;
    a.alive = true;
    a.name = "Tolvar";
    a.position = Orn::cVector3(1.5f, 2.0f, -3.25f);
    a.colour = Orn::cColRGBAf{0.25f, 0.5f, 0.75f, 1.0f};
    std::string text;
    DirectSaveInterface out(&text);
    a.Save(out);

    Orn::cLua lua;
    ASSERT_TRUE(RunData(lua, text)) << text;
    Record b;
    LuaLoadInterface in(lua.GetGlobalTable());
    b.Init(in);
    EXPECT_EQ(in.GetDepth(), 0);
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(b.speed, a.speed);
    EXPECT_EQ(b.alive, a.alive);
    EXPECT_STREQ(b.name.GetText(), "Tolvar");
    EXPECT_EQ(b.position.z, -3.25f);
    EXPECT_EQ(b.colour.b, 0.75f);

    // The same record through a Lua table directly.
    Orn::cLua other;
    ASSERT_TRUE(other.InitDataState());
    {
        LuaSaveInterface direct(other.GetGlobalTable());
        a.Save(direct);
    }
    Record c;
    LuaLoadInterface again(other.GetGlobalTable());
    c.Init(again);
    EXPECT_EQ(c.count, a.count);
    EXPECT_EQ(c.position.y, 2.0f);
    EXPECT_EQ(c.colour.a, 1.0f);
}

TEST(LuaLoadInterface, MissingKeysDefaultsAndConversions)
{
    Orn::cLua lua;
    ASSERT_TRUE(RunData(lua, "T = { n = 7.9, neg = -7.9, s = \"12.5\", word = \"abc\", b = true, "
                             "t = { 1, 2 }, [3] = \"three\", big = 1e12 }"));
    LuaLoadInterface in(lua.GetGlobalTable());
    ASSERT_TRUE(in.EnterTable("T"));

    struct IntCase { const char* key; bool withDefault; int expected; };
    const IntCase kInts[] = {
        {"n", false, 7}, {"neg", false, -7}, {"s", false, 12}, {"word", false, 0}, {"b", false, 1},
        {"t", false, 0},
        {"big", false, 2147483647}, {"missing", false, 42}, {"missing", true, -1}, {"n", true, 7},
    };
    for (const IntCase& c : kInts) {
        int v = 42;
        if (c.withDefault)
            in.LoadValue(c.key, v, -1);
        else
            in.LoadValue(c.key, v);
        EXPECT_EQ(v, c.expected) << c.key;
    }
    float f = 1.0f;
    in.LoadValue("s", f);
    EXPECT_EQ(f, 12.5f);
    bool b = false;
    in.LoadValue("missing", b, ScriptValue(true));
    EXPECT_TRUE(b);
    b = false;
    in.LoadValue("word", b);  // Lua truth
    EXPECT_TRUE(b);
    Orn::tString<char> s;
    in.LoadValue(3, s);
    EXPECT_STREQ(s.GetText(), "three");
    EXPECT_TRUE(in.KeyExists(3));
    EXPECT_FALSE(in.KeyExists("missing"));

    ScriptKeySet keys;
    EXPECT_EQ(in.GetKeySet(keys), 8);

    EXPECT_FALSE(in.EnterTable("word"));  // not a table: an empty one
    int inner = 5;
    in.LoadValue("n", inner);
    EXPECT_EQ(inner, 5);
    EXPECT_FALSE(in.KeyExists("n"));
    in.LoadValue("n", inner, 9);
    EXPECT_EQ(inner, 9);
    EXPECT_EQ(in.GetKeySet(keys), 0);
    in.ExitTable();
    in.LoadValue("n", inner);
    EXPECT_EQ(inner, 7);

    Orn::cStringArray list;
    list.PushBack("kept");
    in.LoadVectorWeak("none", list);
    EXPECT_EQ(list.GetCount(), 1);
    in.ExitTable();
    ASSERT_TRUE(RunData(lua, "L = { \"a\", \"b\", nil, \"d\" }"));
    LuaLoadInterface top(lua.GetGlobalTable());
    top.LoadVectorWeak("L", list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list[1].GetText(), "b");
}

TEST(LuaLoadInterface, NumbersBeyondTheFloatRangeSaturate)
{
    Orn::cLua lua;
    ASSERT_TRUE(RunData(lua, "F = { huge = 1e39, low = -1e300, text = \"1e300\", fine = 0.25, "
                             "edge = 3.4028234663852886e38 }"));
    LuaLoadInterface in(lua.GetGlobalTable());
    ASSERT_TRUE(in.EnterTable("F"));
    struct Case { const char* key; float expected; };
    const Case kCases[] = {
        {"huge", FLT_MAX}, {"low", -FLT_MAX}, {"text", FLT_MAX}, {"fine", 0.25f}, {"edge", FLT_MAX},
    };
    for (const Case& c : kCases) {
        float f = 1.0f;
        in.LoadValue(c.key, f);
        EXPECT_TRUE(std::isfinite(f)) << c.key;
        EXPECT_EQ(f, c.expected) << c.key;
    }
}

TEST(LuaLoadInterface, EveryListedKeyCanBeRead)
{
    // A text key holding a NUL cannot be named by a key; a number key is listed when a float
    // key names it exactly, and then reads.
    Orn::cLua lua;
    ASSERT_TRUE(RunData(lua, "T = { [\"a\\0b\"] = 1, [1.5] = 2, [1e10] = 3, [0.1] = 4, [2] = 5, x = 6, "
                             "[-0.25] = 7, [\"r\\231Nj]\\159\\127\\0 \"] = 8, [1e300] = 9 }"));
    LuaLoadInterface in(lua.GetGlobalTable());
    ASSERT_TRUE(in.EnterTable("T"));
    ScriptKeySet keys;
    ASSERT_EQ(in.GetKeySet(keys), 5);
    int sum = 0;
    for (int i = 0; i < keys.m_Count; ++i) {
        const ScriptKey& key = keys.m_Keys[i];
        EXPECT_TRUE(in.KeyExists(key)) << key.AsText().GetText();
        int value = 0;
        EXPECT_TRUE(in.LoadValue(key, value)) << key.AsText().GetText();
        sum += value;
    }
    EXPECT_EQ(sum, 2 + 3 + 5 + 6 + 7);
    int value = 0;
    EXPECT_TRUE(in.LoadValue(ScriptKey(1.5f), value));
    EXPECT_EQ(value, 2);
}

TEST(BinSaveInterface, PresetTextIsScrambledAndDecodes)
{
    const std::string path = testing::TempDir() + "preset_test.bin";
    {
        BinSaveInterface out(path);
        out.Inject("-- preset\x01");
        out.PushTable("ControlPreset");
        out.SaveValue("name", "two words");
        out.SaveValue("sens", 0.5f);
        out.ExitTable();
        EXPECT_TRUE(out.Close());
    }
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<char>(c));
        std::fclose(f);
    }
    unlink(path.c_str());
    ASSERT_GT(bytes.size(), 11u);
    EXPECT_EQ(bytes.substr(0, 11), "-- preset\x01" + std::string(1, static_cast<char>(BinSaveInterface::Swap('C'))));
    EXPECT_EQ(bytes.find('\n'), std::string::npos);

    std::string decoded = bytes;
    Orn::cLua::DecodePreset(decoded);
    EXPECT_EQ(decoded.substr(10), "ControlPreset={[\"name\"]=\"two words\",[\"sens\"]=0.500000,}");
    Orn::cLua lua;
    ASSERT_TRUE(RunData(lua, decoded));
    LuaLoadInterface in(lua.GetGlobalTable());
    in.EnterTable("ControlPreset");
    Orn::tString<char> name;
    in.LoadValue("name", name);
    EXPECT_STREQ(name.GetText(), "two words");
}
