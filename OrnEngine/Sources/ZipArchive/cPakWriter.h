#pragma once
// Writer of pak archives (".opak", magic "OPAK"): header, "TOC" chunk, "STOC" chunk, "RAWD"
// data. Used by the pak tool and by tests that need pak fixtures. An entry is compressed only
// where that makes it smaller; two names that the file system folds to one are refused.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orn
{
class cPakWriter
{
public:
    // compressed: a raw deflate stream where it is smaller than the data. copies: how many
    // copies of the data to store (at least 1 for a readable entry). False, with LastError,
    // when the entry cannot be added.
    bool AddEntry(const std::string& name, const std::vector<uint8_t>& data, bool compressed,
                  uint16_t copies = 1);
    // A search-table record: every name of the list is found under the location.
    bool AddLocation(const std::string& location, const std::vector<std::string>& names);
    // The whole pak; false (and out empty) when a limit of the format is exceeded.
    bool Build(std::vector<uint8_t>& out) const;

    const char* LastError() const { return m_Error.c_str(); }

private:
    struct sEntry
    {
        std::string name;
        std::vector<uint8_t> stored;   // bytes as they lie in the data area
        uint32_t size = 0;             // bytes a reader gets
        bool compressed = false;
        uint16_t copies = 1;
    };
    struct sLocation
    {
        std::string location;
        std::vector<std::string> names;
    };

    std::vector<sEntry> m_Entries;
    // Folded name -> the name of the entry that holds it.
    std::unordered_map<std::string, std::string> m_FoldedNames;
    std::vector<sLocation> m_Locations;
    mutable std::string m_Error;
};
} // namespace Orn
