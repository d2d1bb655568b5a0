#pragma once

// The multiplayer tuning table: "Scripts\datatables\MultiGlobals.lua", read into one singleton.
//
// InitMultiGlobals runs the file in a script state of its own (closed again at the end) and
// fills the lobby's option maps, the server browser's bandwidth, ping and drop-rate values and
// the fallback capture power; each latency level goes to the datagram layer through the
// installed link. A key the table should have and lacks takes its default and is logged by its
// path ("LatencyLevel.2.Latency_Max"). Level keys outside 1..5 and setting indexes outside
// 0..19 have no place in the record: they are logged and skipped. Running it again gives the
// same values.

#include "System/OrnString.h"
#include "System/tSingleton.h"

#include "LuaAPI/cLua.h"

#include <map>
#include <optional>

class TvMultiGlobals : public Orn::tSingleton<TvMultiGlobals>
{
public:
    static constexpr int kSettingCount = 20;
    static constexpr int kLevelCount = 5;  // bandwidth and lobby ping levels 1..5

    // Where the read values go beyond this record, installed by their owners at start-up;
    // an unset link is skipped.
    struct sLinks
    {
        // The datagram layer's latency level (level from 0), maximum before minimum.
        void (*InitLatencyLevel)(int level, float latencyMax, float latencyMin, float packetDrop,
                                 float syncSendWeight) = nullptr;
        // The mission catalogue in its order: calls visit with each record's identifier and
        // title.
        void (*ForEachMission)(void* context,
                               void (*visit)(void* context, const char* id, const char* title)) = nullptr;
    };
    static sLinks& Links();

    TvMultiGlobals();
    ~TvMultiGlobals() override;

    // Reads the file and fills the fields; false when the file did not run.
    bool InitMultiGlobals();

    template <class T>
    using OptionMap = std::map<int, std::map<int, T>>;

    // Setting index -> option index -> value, from "MultiLobbySettings" and the catalogue.
    OptionMap<std::optional<Orn::tString<char>>> m_OptionKeyTexts;  // none: a numbered option
    OptionMap<int> m_OptionNumbers;
    OptionMap<bool> m_OptionShownInMenu;
    OptionMap<Orn::tString<char>> m_OptionValueTexts;
    int m_DefaultOption[kSettingCount] = {};
    int m_BandwidthLevels[kLevelCount] = {};   // levels 1..5 at 0..4
    float m_LobbyPingLevels[kLevelCount] = {};  // levels 1..5 at 0..4
    int m_DropRatePlayedMinimum = 0;
    float m_HighDropRateFraction = 0.1f;
    float m_FallbackCapturePower = 20.0f;

private:
    void ReadTables(const Orn::cLua::cVariable& globals);
};
