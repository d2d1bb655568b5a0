#pragma once
// Game metrics. No metrics service is reachable, so the recording operations do nothing; the
// collector keeps only the session id the network layer gives it (at most 24 characters; a
// longer id is cut to its first 23).

#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <cstdint>

class MMetricsSystem : public Orn::tSingletonDirect<MMetricsSystem>
{
public:
    enum eMetricsType : int32_t
    {
        eMetricsSinglePlayer = 0,
        eMetricsMultiPlayer = 1,
    };
    struct sMetricsData;

    static constexpr uint32_t kMaxSessionID = 24;

    ~MMetricsSystem() override = default;
    virtual void Update(float seconds) { (void)seconds; }
    void MissionStart(eMetricsType type, bool restart) { (void)type; (void)restart; }
    void MissionEnd() {}
    void SetSessionID(Orn::tString<char> id);
    const char* GetSessionID() const { return m_SessionID; }

private:
    char m_SessionID[kMaxSessionID + 1] = {};
};
