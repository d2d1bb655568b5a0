#pragma once
// The battle's scoring as the game object and the units report to it. This first form takes
// the reports and keeps only what the game object asks back (whether the scene was scored and
// how often it was cleared); the per-player scene scores, badges and achievement progress
// come with the scoring screens.

class MVehicle;

class Scoring
{
public:
    Scoring() = default;
    virtual ~Scoring() = default;
    Scoring(const Scoring&) = delete;
    Scoring& operator=(const Scoring&) = delete;

    virtual void Init() {}
    virtual void Move(float seconds) { (void)seconds; }
    virtual void Clear() { ++m_Clears; }
    virtual void SceneStarted() { m_SceneEnded = false; }
    // Runs once per scene; later calls are ignored.
    virtual void SceneEnded(bool quit)
    {
        if (m_SceneEnded)
            return;
        m_SceneEnded = true;
        m_Quit = quit;
    }
    // The player used the vehicle for the given seconds.
    virtual void ReportUsage(int player, MVehicle* vehicle, float seconds)
    {
        (void)player;
        (void)vehicle;
        (void)seconds;
    }
    // A profile of the earlier game of the family on this machine; none on this one.
    static bool CheckPrevProfile() { return false; }

    bool m_SceneEnded = false;
    bool m_Quit = false;
    int m_Clears = 0;
};
