#pragma once
// Every achievement, badge and rank the game can award, read once at start-up from the data
// table "Achievements" (Scripts\datatables\Achievements.lua) and kept read-only for the run in
// the one object gAchievements. Each string key of the table is one record; keys are compared
// without regard to case, so two spellings of one key make one record (the later entry's
// scalar fields win, the lists of both are kept). Key prefixes carry meaning for the readers:
// "RANK_", "CA_", "MA_"/"AO_", "RUA_", "GA_", "SA_" are the library groups, "B" a badge, and
// the record "RANK" holds in Params the score each rank needs.

#include "System/OrnString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Achievements
{
public:
    using Text = Orn::tString<char>;

    struct unlockStruct
    {
        Text Type;
        std::vector<int32_t> Index;
    };

    struct AwardTypeStruct
    {
        Text Name;
        int32_t ID = 0;
        Text Description;
        Text GUITexture;
        Text Sound;
        bool Multi = false;
        unlockStruct Unlock;
        // Points added to the scene score when earned; a negative value adds nothing.
        int32_t Score = 0;
        // The platform service's number; only 1..99 is ever reported.
        int32_t XLastAchievementID = -1;
        std::vector<int32_t> Params;
    };

    struct KeyLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using RecordMap = std::map<std::string, AwardTypeStruct, KeyLess>;

    static constexpr int kRankCount = 20;
    // Text keys of the rank titles; entry 0 is rank 1.
    static const char* const rankNames[kRankCount];
    // Params beyond this index are never read.
    static constexpr int kMaxParams = 21;

    // Reads the table file; a missing or faulty file, or no table, leaves it empty.
    Achievements();
    // Reads the table from script text instead of the file: an empty object is made and the
    // text run in the same kind of private state.
    static Achievements* FromText(const char* text);
    ~Achievements();
    Achievements(const Achievements&) = delete;
    Achievements& operator=(const Achievements&) = delete;

    int GetNumOfAwards() const { return static_cast<int>(m_Records.size()); }
    RecordMap::const_iterator GetFirstAwardIt() const { return m_Records.begin(); }
    // Answers 0, empty or null for a key without record; never adds one.
    int GetValidXLastAchievementID(const Text& key) const;
    Text GetAchievementName(const Text& key) const;
    Text GetTextureName(const Text& key) const;
    const AwardTypeStruct* Find(const Text& key) const;

    std::vector<std::string> m_Names;
    RecordMap m_Records;

private:
    struct NoRead
    {
    };
    explicit Achievements(NoRead) {}
    // Runs the file (or, file null, the text) and takes its global "Achievements".
    void Read(const char* file, const char* text);
};

// The run's table; null before the game object starts and after it ends.
extern Achievements* gAchievements;
