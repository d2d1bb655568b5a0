#include "TvLuaLib.h"

#include "ScriptTestSupport.h"

#include "CmdTarget.h"
#include "LuaTV_Funcs.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "cTvLua.h"

#include "Math/cVector3.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <strings.h>
#include <vector>

namespace
{

// Probes: each reads its arguments one way through the frame and returns what it read.
int ProbeFloat(lua_State* L)
{
    TvLuaCall c(L, "ProbeFloat");
    const float f = c.Float(0);
    if (c.Failed())
        return c.Error();
    c.PushFloat(f);
    return c.Done();
}
int ProbeInt(lua_State* L)
{
    TvLuaCall c(L, "ProbeInt");
    const int i = c.Int(0);
    if (c.Failed())
        return c.Error();
    c.PushInt(i);
    return c.Done();
}
int ProbeBool(lua_State* L)
{
    TvLuaCall c(L, "ProbeBool");
    c.PushBool(c.Bool(0));
    return c.Done();
}
int ProbeNil(lua_State* L)
{
    TvLuaCall c(L, "ProbeNil");
    c.PushBool(c.IsNil(0));
    return c.Done();
}
int ProbeText(lua_State* L)
{
    TvLuaCall c(L, "ProbeText");
    const char* s = c.Text(0);
    if (c.Failed())
        return c.Error();
    c.PushString(s);
    return c.Done();
}
int ProbeSize(lua_State* L)
{
    TvLuaCall c(L, "ProbeSize");
    c.PushInt(c.Size());
    return c.Done();
}
int ProbeVector(lua_State* L)
{
    TvLuaCall c(L, "ProbeVector");
    Orn::cVector3 v{0, 0, 0};
    if (!c.Vector(0, v))
        return c.Error();
    c.PushVector(v);
    return c.Done();
}
int ProbeIsVector(lua_State* L)
{
    TvLuaCall c(L, "ProbeIsVector");
    c.PushBool(IsVector(L, 1));
    return c.Done();
}
// "<has entity><has point> id x,y,z" of the target the argument converts to.
int ProbeTarget(lua_State* L)
{
    TvLuaCall c(L, "ProbeTarget");
    const CmdTarget t = MakeCmdTarget(L, 1);
    char text[96];
    std::snprintf(text, sizeof(text), "%d%d %u %g,%g,%g", t.mHasEntity, t.mHasPoint, t.mEntityId, t.mPoint.x,
                  t.mPoint.y, t.mPoint.z);
    c.PushString(text);
    return c.Done();
}
int ProbeEntity(lua_State* L)
{
    TvLuaCall c(L, "ProbeEntity");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    c.PushEntity(e);
    return c.Done();
}
int ProbeFind(lua_State* L)
{
    TvLuaCall c(L, "ProbeFind");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    c.PushEntity(FindEntity(name));
    return c.Done();
}
// Fails after pushing a result: the result must not survive.
int ProbePushThenFail(lua_State* L)
{
    TvLuaCall c(L, "ProbePushThenFail");
    c.PushInt(1);
    c.Fail("late");
    return c.Error();
}

// Silent: a missing text fails quietly, a value that is no table raises.
int ProbeQuiet(lua_State* L)
{
    TvLuaCall c(L, "ProbeQuiet");
    if (c.Passed(0) && !c.IsTable(0) && !c.IsNumber(0))
        c.FailRaising("argument 1 is not a table");
    else if (c.IsNumber(0))
        c.Fail("numbers are refused");
    if (c.Failed())
        return c.Error();
    c.PushInt(7);
    return c.Done();
}
// Silent with a default answer: the failure is logged, then the default pushed.
int ProbeDefault(lua_State* L)
{
    TvLuaCall c(L, "ProbeDefault");
    c.PushInt(99);
    const float f = c.Float(0);
    const bool failed = c.LogFailure();
    c.PushBool(!failed && f > 0.0f);
    return c.Done();
}

const LuaTV_Func kProbes[] = {
    {"ProbeQuiet", ProbeQuiet, true}, {"ProbeDefault", ProbeDefault, true},
    {"ProbeFloat", ProbeFloat},   {"ProbeInt", ProbeInt},
    {"ProbeBool", ProbeBool},     {"ProbeNil", ProbeNil},
    {"ProbeText", ProbeText},     {"ProbeSize", ProbeSize},
    {"ProbeVector", ProbeVector}, {"ProbeIsVector", ProbeIsVector},
    {"ProbeTarget", ProbeTarget}, {"ProbeEntity", ProbeEntity},
    {"ProbeFind", ProbeFind},     {"ProbePushThenFail", ProbePushThenFail},
    {"", nullptr},
};

using scripttest::NamedEntity;

class TvLuaLibFrameTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override { StartHost(kProbes); }
};

TEST_F(TvLuaLibFrameTest, ArgumentsReadAsTheConversionTableSays)
{
    struct Case { const char* expression; const char* expected; };
    const Case kCases[] = {
        {"ProbeFloat()", "0"},           {"ProbeFloat(nil)", "0"},         {"ProbeFloat(true)", "0"},
        {"ProbeFloat({})", "0"},         {"ProbeFloat('2.5')", "2.5"},     {"ProbeFloat('x')", "0"},
        {"ProbeFloat(0.1) == 0.1", "false"},  // narrowed to 32 bits
        {"ProbeInt(2.9)", "2"},          {"ProbeInt(-2.9)", "-2"},         {"ProbeInt('12')", "12"},
        {"ProbeInt(16777217)", "16777216"}, {"ProbeInt(1e30)", "2147483647"}, {"ProbeInt(-1e30)", "-2147483648"},
        {"ProbeBool(0)", "true"},        {"ProbeBool('')", "true"},        {"ProbeBool({})", "true"},
        {"ProbeBool(false)", "false"},   {"ProbeBool(nil)", "false"},      {"ProbeBool()", "false"},
        {"ProbeNil()", "false"},         {"ProbeNil(nil)", "true"},        {"ProbeNil(0)", "false"},
        {"ProbeText(12)", "12"},         {"ProbeText('abc')", "abc"},      {"ProbeSize(1, nil, 3)", "3"},
        {"ProbeSize()", "0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(TvLuaLibFrameTest, WrongKindsRaiseNamedFailures)
{
    struct Case { const char* expression; const char* error; };
    const Case kCases[] = {
        {"ProbeText()", "ProbeText failed: argument 1 (a text) is missing"},
        {"ProbeText(nil)", "ProbeText failed: argument 1 is not a text but nil"},
        {"ProbeText({})", "ProbeText failed: argument 1 is not a text but table"},
        {"ProbeFloat(0/0)", "ProbeFloat failed: argument 1 is not a finite number"},
        {"ProbeInt(1e39)", "ProbeInt failed: argument 1 is not a finite number"},
        {"ProbeVector(5)", "ProbeVector failed: argument 1 is not a table but number"},
        {"ProbeVector({x=1, y=2})", "ProbeVector failed: argument 1 is not a vector table (z)"},
        {"ProbeVector({x=1, y=0/0, z=2})", "ProbeVector failed: argument 1 is not a vector table (y)"},
        {"ProbeEntity({})", "ProbeEntity failed: argument 1 is not an entity table"},
        {"ProbeEntity({ID='5'})", "ProbeEntity failed: argument 1 names no entity that is alive"},
        {"ProbeEntity()", "ProbeEntity failed: argument 1 (a table) is missing"},
        {"ProbePushThenFail()", "ProbePushThenFail failed: late"},
    };
    for (const Case& c : kCases)
    {
        const std::string got = Eval(c.expression);
        EXPECT_NE(got.find(c.error), std::string::npos) << c.expression << " gave " << got;
    }
    // Nothing of a failed call is left on the stack.
    EXPECT_EQ(lua_gettop(host.GetState()), 0);
}

TEST_F(TvLuaLibFrameTest, SilentEntriesLogFailuresButRaiseWhereIndexingWould)
{
    std::vector<std::string> log;
    static std::vector<std::string>* s_Log = nullptr;
    s_Log = &log;
    Orn::cLua::SetLogFunction([](const char* m) { s_Log->push_back(m); });
    struct Case { const char* expression; const char* result; };
    const Case kCases[] = {
        {"ProbeQuiet({})", "7"},
        {"select('#', ProbeQuiet(5))", "0"},
        {"select(2, ProbeDefault(1))", "true"},
        {"ProbeDefault(0/0)", "false"},
        {"select('#', ProbeDefault(0/0))", "1"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
    const std::string raised = Eval("ProbeQuiet('x')");
    EXPECT_NE(raised.find("ProbeQuiet failed: argument 1 is not a table"), std::string::npos) << raised;
    Orn::cLua::SetLogFunction(nullptr);
    s_Log = nullptr;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("ProbeQuiet failed: numbers are refused"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("ProbeDefault failed: argument 1 is not a finite number"), std::string::npos) << log[1];
    EXPECT_EQ(lua_gettop(host.GetState()), 0);
}

TEST_F(TvLuaLibFrameTest, VectorTablesAndTargets)
{
    struct Case { const char* expression; const char* expected; };
    const Case kCases[] = {
        {"ProbeIsVector({x=1, y=2, z=3})", "true"},   {"ProbeIsVector({X=1, Y=2, Z=3})", "true"},
        {"ProbeIsVector({x=1, X=2, y=3})", "true"},   {"ProbeIsVector({x=1, y=2})", "false"},
        {"ProbeIsVector({x=1, y=2, z=3, w=4})", "false"}, {"ProbeIsVector({x='1', y=2, z=3})", "false"},
        {"ProbeIsVector({1, 2, 3})", "false"},        {"ProbeIsVector(7)", "false"},
        {"ProbeVector({x=1, y=-2, z=3.5}).y", "-2"}, {"ProbeVector({x=1, y=-2, z=3.5}).z", "3.5"},
        {"ProbeTarget({x=1, y=2, z=3})", "01 0 1,2,3"}, {"ProbeTarget({ID='5'})", "00 0 0,0,0"},
        {"ProbeTarget(4)", "00 0 0,0,0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;

    NamedEntity* ship = Make(ET_DESTROYER, ET_SHIP, "Hood");
    EXPECT_EQ(Eval("ProbeTarget(" + Key(ship) + ")"), "10 " + std::to_string(ship->mId) + " 0,0,0");
    ship->SetKill(SEntity::KR_HARM);
    SEntity::GarbageCollection();
    // The final kill stores a null Ptr: the table then names no entity.
    EXPECT_EQ(Eval("ProbeTarget(" + Key(ship) + ")"), "00 0 0,0,0");
}

TEST_F(TvLuaLibFrameTest, EntityTablesResolveByIdThenPointer)
{
    NamedEntity* a = Make(ET_DESTROYER, ET_SHIP, "Alpha");
    NamedEntity* b = Make(ET_DESTROYER, ET_SHIP, "Beta");
    EXPECT_EQ(Eval("ProbeEntity(" + Key(a) + ") == " + Key(a)), "true");
    // A forged table with b's pointer and a's id names nothing.
    EXPECT_NE(Eval("ProbeEntity({ID=" + Key(a) + ".ID, Ptr=" + Key(b) + ".Ptr})").find("names no entity"),
              std::string::npos);
    // A copied table with the right id and pointer is accepted: it names the same entity.
    EXPECT_EQ(Eval("ProbeEntity({ID=" + Key(a) + ".ID, Ptr=" + Key(a) + ".Ptr}) == " + Key(a)), "true");
    a->SetKill(SEntity::KR_HARM);
    SEntity::GarbageCollection();
    EXPECT_NE(Eval("ProbeEntity(" + Key(a) + ")").find("names no entity"), std::string::npos);
}

TEST_F(TvLuaLibFrameTest, FindEntitySearchesLiveEntitiesOfTheListedTypesInOrder)
{
    NamedEntity* gun = Make(ET_ST_GUN, ET_ST_GUN, "Gun");
    NamedEntity* path = Make(ET_GAMEPATH, ET_GAMEPATH, "Twin");
    NamedEntity* ship = Make(ET_DESTROYER, ET_SHIP, "Twin");
    NamedEntity* later = Make(ET_DESTROYER, ET_SHIP, "Twin");
    NamedEntity* dying = Make(ET_DESTROYER, ET_SHIP, "Dying");
    NamedEntity* off = Make(ET_DESTROYER, ET_SHIP, "Off");
    NamedEntity* unnamed = Make(ET_DESTROYER, ET_SHIP, "");
    dying->SetDeadMeat(true);
    off->Deactivate(false);
    (void)gun;
    (void)path;
    (void)later;

    struct Case { const char* name; SGameEntity* expected; };
    const Case kCases[] = {
        {"twin", ship},  // the SHIP list comes before GAMEPATH; the first joined wins
        {"TWIN", ship}, {"Gun", nullptr}, {"Dying", nullptr}, {"Off", nullptr}, {"", unnamed}, {"none", nullptr},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FindEntity(c.name), c.expected) << c.name;
    EXPECT_EQ(Eval("ProbeFind('twin') == " + Key(ship)), "true");
    EXPECT_EQ(Eval("ProbeFind('none')"), "nil");
}

TEST_F(TvLuaLibFrameTest, UnitTablesListTheirEntities)
{
    NamedEntity* a = Make(ET_DESTROYER, ET_SHIP, "A");
    lua_State* L = host.GetState();
    ASSERT_EQ(luaL_loadstring(L, ("return {" + Key(a) + ", {}, " + Key(a) + "}").c_str()), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    std::vector<MNetEntity*> list;
    EXPECT_TRUE(ExtractUnitTable(list, L, -1));
    // Not network entities: each value adds a null.
    EXPECT_EQ(list.size(), 3u);
    lua_pushnumber(L, 3);
    EXPECT_FALSE(ExtractUnitTable(list, L, -1));
    EXPECT_EQ(list.size(), 3u);
    lua_settop(L, 0);
}

// A GUI of two layers for the element paths.
struct GuiNode
{
    const char* name;
    const GuiNode* children[3];
};
const GuiNode kLeaf{"Leaf", {}};
const GuiNode kEmpty{"", {}};
const GuiNode kPanel{"Panel", {&kLeaf, &kEmpty}};
const GuiNode kHud{"Hud", {&kPanel}};

Orn::cGuiElement* AsElement(const GuiNode* n)
{
    return reinterpret_cast<Orn::cGuiElement*>(const_cast<GuiNode*>(n));
}

TEST(TvLuaLibGuiTest, ElementsByDottedPath)
{
    sTvGuiTree tree;
    tree.Layer = [](const char* name) { return std::string(name) == "Hud" ? AsElement(&kHud) : nullptr; };
    tree.Child = [](Orn::cGuiElement* parent, const char* name) -> Orn::cGuiElement* {
        const auto* node = reinterpret_cast<const GuiNode*>(parent);
        for (const GuiNode* c : node->children)
            if (c != nullptr && strcasecmp(c->name, name) == 0)
                return AsElement(c);
        return nullptr;
    };
    SetGuiTree(tree);
    struct Case { const char* path; const GuiNode* expected; };
    const Case kCases[] = {
        {"Hud", &kHud}, {"Hud.panel.LEAF", &kLeaf}, {"Hud.Nothing.Leaf", nullptr},
        {"Other", nullptr}, {"Hud.Panel.", &kEmpty}, {"Hud.Panel.Leaf.More", nullptr},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MakeGuiElement(c.path), c.expected ? AsElement(c.expected) : nullptr) << c.path;
    SetGuiTree(sTvGuiTree());
    EXPECT_EQ(MakeGuiElement("Hud"), nullptr);
}

} // namespace
