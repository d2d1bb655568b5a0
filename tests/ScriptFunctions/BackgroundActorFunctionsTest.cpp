// Temporary background actors from scripts, over a recording actor manager; the inert names.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "TvLuaBackgroundActors.h"

#include <map>
#include <string>
#include <vector>

namespace
{

// Keeps groups by id as the manager does: a second group under an id replaces the entry.
class RecordingActors : public TvLuaBackgroundActors
{
public:
    void TempAddFloatsam(const Floatsam& field) override
    {
        fields.push_back(field);
        Remember(field.tempId);
    }
    void TempAddAnim(const std::string& className, const Orn::cVector3& position, const std::string& tempId) override
    {
        anims.push_back(className + " " + std::to_string(static_cast<int>(position.x)) + "," +
                        std::to_string(static_cast<int>(position.y)) + "," +
                        std::to_string(static_cast<int>(position.z)));
        Remember(tempId);
    }
    void RemoveTempAddedStuff(const std::string& tempId) override
    {
        const auto it = byId.find(tempId);
        if (it == byId.end() || it->second < 0)
            return;
        destroyed.push_back(it->second);
        it->second = -1;
    }

    std::vector<Floatsam> fields;
    std::vector<std::string> anims;
    std::vector<int> destroyed;

private:
    void Remember(const std::string& tempId)
    {
        ++groups;
        if (!tempId.empty())
            byId[tempId] = groups;
    }
    std::map<std::string, int> byId;
    int groups = 0;
};

class BackgroundActorFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        StartHost(nullptr);
        TvLuaBackgroundActors::Set(&actors);
    }
    void TearDown() override
    {
        TvLuaBackgroundActors::Set(nullptr);
        ScriptFixture::TearDown();
    }

    RecordingActors actors;
    scripttest::ScriptLogCapture capture;
};

const char* const kFloatsam = "{ topBox = { minCorner = {x = -10, y = 0, z = -20}, maxCorner = {x = 10, y = 1, z = 20} },"
                              " buoyClassNames = {'Buoy', nil, 'Crate'}, buoyTypeWeights = {2, 1},"
                              " buoyGap = 25, buoyDev = 3, tempID = 'wreckage' }";

} // namespace

TEST_F(BackgroundActorFunctionsTest, AFloatsamFieldIsReadUpToTheFirstGapOfItsLists)
{
    ASSERT_EQ(Run(std::string("TempAddFloatsam(") + kFloatsam + ")"), "");
    ASSERT_EQ(actors.fields.size(), 1u);
    const TvLuaBackgroundActors::Floatsam& f = actors.fields[0];
    EXPECT_EQ(f.classNames, (std::vector<std::string>{"Buoy"}));
    EXPECT_EQ(f.weights, (std::vector<float>{2.0f, 1.0f}));
    EXPECT_EQ(f.minCorner.z, -20.0f);
    EXPECT_EQ(f.maxCorner.y, 1.0f);
    EXPECT_EQ(f.gap, 25.0f);
    EXPECT_EQ(f.deviation, 3.0f);
    EXPECT_EQ(f.tempId, "wreckage");
    EXPECT_EQ(capture.size(), 0u);
}

TEST_F(BackgroundActorFunctionsTest, RemovingAnIdDestroysItsLatestGroupOnce)
{
    ASSERT_EQ(Run("TempAddAnim({AnimClassName = 'Whale', Position = {x = 1, y = 2, z = 3}, tempID = 'a'})"
                  " TempAddAnim({AnimClassName = 'Gull', Position = {x = 4, y = 5, z = 6}, tempID = 'a'})"
                  " TempAddAnim({AnimClassName = 'Seal', Position = {x = 0, y = 0, z = 0}})"),
              "");
    EXPECT_EQ(actors.anims, (std::vector<std::string>{"Whale 1,2,3", "Gull 4,5,6", "Seal 0,0,0"}));
    ASSERT_EQ(Run("RemoveTempAddedStuff('a') RemoveTempAddedStuff('a') RemoveTempAddedStuff('none')"), "");
    EXPECT_EQ(actors.destroyed, (std::vector<int>{2}));
}

TEST_F(BackgroundActorFunctionsTest, BadDescriptionsAreRefusedAndANonTableRaises)
{
    struct Case { const char* call; bool raises; };
    const Case kCases[] = {
        {"TempAddFloatsam(5)", true},
        {"TempAddFloatsam({topBox = 5})", true},
        {"TempAddAnim('x')", true},
        {"TempAddFloatsam({topBox = {minCorner = {}, maxCorner = {}}, buoyClassNames = {}, buoyTypeWeights = {},"
         " buoyGap = 0, buoyDev = 1})", false},
        {"TempAddFloatsam({topBox = {minCorner = {}, maxCorner = {}}, buoyClassNames = {}, buoyTypeWeights = {},"
         " buoyGap = -1, buoyDev = 1})", false},
        {"TempAddFloatsam({topBox = {minCorner = {x = 0/0}, maxCorner = {}}, buoyClassNames = {},"
         " buoyTypeWeights = {}, buoyGap = 1, buoyDev = 1})", false},
        {"TempAddFloatsam({topBox = {minCorner = {}, maxCorner = {}}, buoyClassNames = {5}, buoyTypeWeights = {},"
         " buoyGap = 1, buoyDev = 1})", false},
        {"TempAddFloatsam({topBox = {minCorner = {}, maxCorner = {}}, buoyClassNames = {}, buoyTypeWeights = {},"
         " buoyGap = 1, buoyDev = 1, tempID = {}})", false},
        {"TempAddAnim({AnimClassName = 'Whale'})", false},
        {"TempAddAnim({Position = {x = 1}})", false},
        {"RemoveTempAddedStuff()", false},
    };
    for (const Case& c : kCases)
    {
        const size_t logged = capture.size();
        const std::string error = Run(c.call);
        EXPECT_EQ(!error.empty(), c.raises) << c.call << ": " << error;
        EXPECT_EQ(capture.size(), logged + (c.raises ? 0u : 1u)) << c.call;
    }
    EXPECT_TRUE(actors.fields.empty());
    EXPECT_TRUE(actors.anims.empty());
    EXPECT_TRUE(actors.destroyed.empty());
}

TEST_F(BackgroundActorFunctionsTest, WithoutAManagerNothingIsPlaced)
{
    TvLuaBackgroundActors::Set(nullptr);
    ASSERT_EQ(Run(std::string("TempAddFloatsam(") + kFloatsam + ")"), "");
    ASSERT_EQ(capture.size(), 1u);
    EXPECT_NE(capture.Last().find("TempAddFloatsam failed: not available"), std::string::npos);
}

TEST_F(BackgroundActorFunctionsTest, TheInertNamesReturnNothingWhateverTheyGet)
{
    for (const char* name : {"DorviAction", "TSetCamMode", "TAddCamPos", "TAddLookatPos"})
        for (const char* args : {"", "1, 'x', {}", "nil"})
        {
            const std::string call = std::string("return select('#', ") + name + "(" + args + "))";
            EXPECT_EQ(Eval(std::string("(function() ") + call + " end)()"), "0") << name << "(" << args << ")";
        }
    EXPECT_EQ(capture.size(), 0u);
}
