// Fades, black bars, game over and the please-wait screen, from scripts, over a recording
// presentation.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "GGame.h"
#include "TvGlobals.h"
#include "TvLuaPresentation.h"

#include "Input/cInputSystem.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Records each call as one line; answers the sound level, loading depth and recon lists set.
class RecordingPresentation : public TvLuaPresentation
{
public:
    void Blackout(float alpha, float duration, const char* caption) override
    {
        Add("Blackout %.3f %.3f '%s'", alpha, duration, caption);
    }
    float SoundLevel() override { return soundLevel; }
    void SoundFade(float target, float speed, const char* caption) override
    {
        Add("SoundFade %.3f %.3f '%s'", target, speed, caption);
    }
    void MusicFade(float level) override { Add("MusicFade %.3f", level); }
    void EngineMovieCameraBlackBars(bool start) override { Add("EngineBars %d", start ? 1 : 0); }
    void NewMovieCameraBlackBars(bool start) override { Add("NewBars %d", start ? 1 : 0); }
    void DisableWarningMessages() override { Add("DisableWarnings"); }
    void ClearWarningQueue() override { Add("ClearWarnings"); }
    void ReconUnits(int party, ReconList list, std::vector<SEntity*>& out) override
    {
        Add("Recon %d %d", party, static_cast<int>(list));
        out = recon[list];
    }
    int SceneLoadingDepth() override { return loadingDepth; }
    void UpdateEffects(float seconds) override { Add("Effects %.3f", seconds); }
    void UpdateSound(const Orn::cMatrix4x4&, const Orn::cVector3&) override { Add("Sound"); }
    void StartPleaseWait(bool background) override { Add("PleaseWait %d", background ? 1 : 0); }
    void EndPleaseWait() override { Add("EndPleaseWait"); }

    std::string Take()
    {
        std::string all;
        for (const std::string& c : calls)
            all += (all.empty() ? "" : "; ") + c;
        calls.clear();
        return all;
    }

    float soundLevel = 1.0f;
    int loadingDepth = 0;
    std::vector<SEntity*> recon[4];
    std::vector<std::string> calls;

private:
    template <typename... A>
    void Add(const char* format, A... args)
    {
        char line[160];
        std::snprintf(line, sizeof(line), format, args...);
        calls.push_back(line);
    }
};

class PresentationFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        StartHost(nullptr);
        savedFade = TvGlobals::Instance().m_BlackoutDefaultTime;
        TvGlobals::Instance().m_BlackoutDefaultTime = 2.0f;
        TvLuaPresentation::Set(&shown);
        // The input wrapper outlives the game object: start each test unlocked.
        Orn::cInputWrapper::InstancePtr()->SetGroupLevel(30, 0);
    }
    void TearDown() override
    {
        TvLuaPresentation::Set(nullptr);
        Orn::cInputWrapper::InstancePtr()->SetGroupLevel(30, 0);
        TvGlobals::Instance().m_BlackoutDefaultTime = savedFade;
        game.reset();
        ScriptFixture::TearDown();
    }
    std::string Calls(const std::string& call)
    {
        const std::string error = Run(call);
        return error.empty() ? shown.Take() : "error: " + error;
    }

    std::unique_ptr<GGame> game;
    RecordingPresentation shown;
    scripttest::ScriptLogCapture capture;
    float savedFade = 0.0f;
};

TEST_F(PresentationFunctionsTest, BlackoutTimesAlphaAndCaptions)
{
    struct Case { const char* call; const char* calls; };
    const Case kCases[] = {
        {"Blackout(true)", "Blackout 1.000 2.000 ''"},
        {"Blackout(false)", "Blackout 0.000 2.000 ''"},
        {"Blackout(true, 'Day two', true)", "Blackout 1.000 0.000 'Day two'"},
        {"Blackout(true, 'Day two', false)", "Blackout 1.000 2.000 'Day two'"},
        {"Blackout(true, nil, 3, 0.5)", "Blackout 0.500 3.000 ''"},
        {"Blackout(false, nil, 2, 0.5)", "Blackout 0.000 2.000 ''"},  // alpha counts fading in only
        {"Blackout(1, 7, 'soon')", "Blackout 1.000 0.000 '7'"},        // no number: an instant cut
        {"Blackout(nil)", "Blackout 0.000 2.000 ''"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Calls(c.call), c.calls) << c.call;
    EXPECT_EQ(capture.size(), 0u);
}

TEST_F(PresentationFunctionsTest, SoundFadeSpeedComesFromTheCurrentLevel)
{
    struct Case { float current; const char* call; const char* calls; };
    const Case kCases[] = {
        {1.0f, "SoundFade(0)", "SoundFade 0.000 0.500 ''"},
        {1.0f, "SoundFade(0, nil, 0)", "SoundFade 0.000 100.000 ''"},
        {1.0f, "SoundFade(0, 'quiet', -4)", "SoundFade 0.000 100.000 'quiet'"},
        {0.2f, "SoundFade(1, '', 4)", "SoundFade 1.000 0.200 ''"},
        {0.5f, "MusicFade(0.25)", "MusicFade 0.250"},
    };
    for (const Case& c : kCases)
    {
        shown.soundLevel = c.current;
        EXPECT_EQ(Calls(c.call), c.calls) << c.call;
    }
    // NaN is refused and logged; nothing reaches the panel.
    EXPECT_EQ(Calls("SoundFade(0/0)"), "");
    EXPECT_EQ(Calls("Blackout(true, nil, 0/0)"), "");
    EXPECT_EQ(capture.size(), 2u);
}

TEST_F(PresentationFunctionsTest, BlackBarsGoToTheEngineCameraFirst)
{
    EXPECT_EQ(Calls("BlackBars(true)"), "EngineBars 1; NewBars 1");
    EXPECT_EQ(Calls("BlackBars(false)"), "EngineBars 0; NewBars 0");
    EXPECT_EQ(Calls("BlackBars()"), "EngineBars 0; NewBars 0");
}

TEST_F(PresentationFunctionsTest, GameOverLocksInputAndProtectsPartyZerosLiveUnits)
{
    scripttest::NamedEntity* own = Make(ET_VEHICLE, ET_VEHICLE, "Own");
    scripttest::NamedEntity* dead = Make(ET_VEHICLE, ET_VEHICLE, "Dead");
    scripttest::NamedEntity* enemy = Make(ET_VEHICLE, ET_VEHICLE, "Enemy");
    scripttest::NamedEntity* unknown = Make(ET_VEHICLE, ET_VEHICLE, "Unknown");
    dead->mDeadMeat = true;
    shown.recon[TvLuaPresentation::RECON_OWN] = {own, dead};
    shown.recon[TvLuaPresentation::RECON_ENEMY] = {enemy, nullptr};
    shown.recon[3] = {unknown};
    EXPECT_EQ(Calls("GameOver()"), "DisableWarnings; ClearWarnings; Recon 0 0; Recon 0 1; Recon 0 2");
    EXPECT_EQ(Orn::cInputWrapper::InstancePtr()->GetGroupLevel(30), 5);
    EXPECT_EQ(own->mInvincible, 1.0f);
    EXPECT_EQ(enemy->mInvincible, 1.0f);
    EXPECT_NE(dead->mInvincible, 1.0f);
    EXPECT_NE(unknown->mInvincible, 1.0f);
}

TEST_F(PresentationFunctionsTest, ThePleaseWaitScreenPausesOnlyOutsideSceneLoading)
{
    EXPECT_EQ(Calls("Loading_Start()"), "ClearWarnings; Effects 0.000; Sound; PleaseWait 1");
    EXPECT_TRUE(game->m_Paused);
    EXPECT_EQ(Calls("Loading_Progress(1, 2)"), "");
    EXPECT_EQ(Calls("Loading_Finish()"), "EndPleaseWait");
    EXPECT_FALSE(game->m_Paused);
    shown.loadingDepth = 1;
    EXPECT_EQ(Calls("Loading_Start() Loading_Finish()"), "");
    EXPECT_FALSE(game->m_Paused);
}

TEST_F(PresentationFunctionsTest, WithoutThePresentationNothingHappens)
{
    TvLuaPresentation::Set(nullptr);
    for (const char* call : {"Blackout(true)", "SoundFade(0)", "MusicFade(1)", "BlackBars(true)", "GameOver()",
                             "Loading_Start()", "Loading_Finish()"})
    {
        const size_t before = capture.size();
        EXPECT_EQ(Run(call), "") << call;
        ASSERT_EQ(capture.size(), before + 1) << call;
        EXPECT_NE(capture.Last().find("failed: not available"), std::string::npos) << capture.Last();
    }
    EXPECT_FALSE(game->m_Paused);
    EXPECT_EQ(Orn::cInputWrapper::InstancePtr()->GetGroupLevel(30), 0);
}

} // namespace
