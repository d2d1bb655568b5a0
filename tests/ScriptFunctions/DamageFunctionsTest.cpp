// Damage, failures, control factors and the damaged look reach the unit's own operations, with
// the whole argument window for the failures.
#include "ScriptTestSupport.h"

#include "TvFragile.h"

#include "LuaAPI/cLua.h"

#include <string>
#include <vector>

namespace
{

class RecordingHull : public TvFragile
{
public:
    RecordingHull() : TvFragile(0) { mName = "hull"; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    // Argument 3 of the window: what a failure with a parameter reads first.
    static int Third(const Orn::cLua::cVariable* param) { return param != nullptr ? (*param)[2].GetInt() : -1; }
    bool SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override
    {
        calls.push_back(std::string("set ") + name.c_str() + " " + std::to_string(Third(param)));
        return true;
    }
    bool GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value) override
    {
        calls.push_back(std::string("get ") + name.c_str() + " " + std::to_string(Third(param)));
        value = name == Orn::tString<char>("SteeringJam");
        return true;
    }
    bool ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override
    {
        calls.push_back(std::string("clear ") + name.c_str() + " " + std::to_string(Third(param)));
        return true;
    }
    bool SetControlFactor(const Orn::tString<char>& name, int index, float value) override
    {
        calls.push_back(std::string("factor ") + name.c_str() + " " + std::to_string(index) + " " +
                        std::to_string(int(value * 100)));
        return true;
    }
    bool GetControlFactor(const Orn::tString<char>& name, int index, float& value) override
    {
        value = float(index) + 0.5f;
        calls.push_back(std::string("read ") + name.c_str() + " " + std::to_string(index));
        return true;
    }
    void AddDamage(float amount) override { calls.push_back("damage " + std::to_string(int(amount))); }
    void SetDamagedGFXLevel(int level) override { m_DamagedGFXLevel = level; }
    std::vector<std::string> calls;
};

class DamageFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override { StartHost(nullptr); }
};

} // namespace

TEST_F(DamageFunctionsTest, FailuresFactorsAndDamageReachTheUnit)
{
    auto* hull = Place(new RecordingHull());
    const std::string h = Key(hull);
    ASSERT_EQ(Run("SetFailure(" + h + ", 'EngineJam', 30) ClearFailure(" + h + ", 'EngineJam')"
                  " SetControlFactor(" + h + ", 'steering', 0.25) SetControlFactor(" + h + ", 'power', 1, 0.5)"
                  " AddDamage(" + h + ", -40) SetDamagedGFXLevel(" + h + ", 2)"),
              "");
    EXPECT_EQ(Eval("GetFailure(" + h + ", 'SteeringJam', 7)"), "true");
    EXPECT_EQ(Eval("GetFailure(" + h + ", 'Periscope')"), "false");
    EXPECT_EQ(Eval("GetControlFactor(" + h + ", 'power', 3)"), "3.5");
    EXPECT_EQ(Eval("GetControlFactor(" + h + ", 'engine')"), "0.5");
    EXPECT_EQ(Eval("GetDamagedGFXLevel(" + h + ")"), "2");
    const std::vector<std::string> expected = {
        "set EngineJam 30",     "clear EngineJam 0",   "factor steering -1 25", "factor power 1 50",
        "damage -40",           "get SteeringJam 7",   "get Periscope 0",       "read power 3",
        "read engine 0",
    };
    EXPECT_EQ(hull->calls, expected);
}

TEST_F(DamageFunctionsTest, NamesAndHitPointsAreRead)
{
    auto* hull = Place(new RecordingHull());
    hull->m_MaxHP = 200.0f;
    hull->m_HP = 50.0f;
    EXPECT_EQ(Eval("GetGuiName(" + Key(hull) + ")"), hull->GetGuiName());
    EXPECT_EQ(Eval("GetHpPercentage(" + Key(hull) + ")"), "0.25");
    auto* rock = Make(ET_GAMEENTITY, ET_GAMEENTITY, "rock");
    EXPECT_EQ(Run("SetFailure(" + Key(rock) + ", 'Fire')"), "SetFailure failed: argument 1 is not of the kind FRAGILE");
    EXPECT_NE(Run("SetFailure(" + Key(hull) + ", {})"), "");
}
