#pragma once
// Writer of package archives (".opkg"): a zip image (local headers, central directory,
// end-of-central-directory record), stored or deflated entries, scrambled as a whole with the
// constants of PackageScramble.h. Used by the package tool and by tests that need fixtures.
// An entry is deflated only where that makes it smaller; a name outside ASCII must be UTF-8 and
// sets the UTF-8 flag (general-purpose bit 11); two names that the file system folds to one
// are refused.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orn
{
class cPackageWriter
{
public:
    // deflate: method 8 (raw deflate) instead of 0 (stored) where the stream is smaller.
    // localExtra: bytes of padding put into the local header's extra field only (readers must
    // take the data offset from it). False, with LastError, when the entry cannot be added.
    bool AddEntry(const std::string& name, const std::vector<uint8_t>& data, bool deflate,
                  uint16_t localExtra = 0);
    void SetComment(const std::string& comment) { m_Comment = comment; }

    // The plain zip image; false when a limit of the format is exceeded.
    bool BuildImage(std::vector<uint8_t>& out) const;
    // The image scrambled for storage on disk.
    bool Build(std::vector<uint8_t>& out) const;

    static std::vector<uint8_t> Scramble(const std::vector<uint8_t>& image);
    static std::vector<uint8_t> Unscramble(const std::vector<uint8_t>& stored);

    const char* LastError() const { return m_Error.c_str(); }

private:
    struct sEntry
    {
        std::string name;
        std::vector<uint8_t> stored;
        uint32_t size = 0;
        uint32_t crc = 0;
        uint16_t method = 0;
        uint16_t flags = 0;
        uint16_t localExtra = 0;
    };
    std::vector<sEntry> m_Entries;
    // Folded name -> the name of the entry that holds it.
    std::unordered_map<std::string, std::string> m_FoldedNames;
    std::string m_Comment;
    mutable std::string m_Error;
};
} // namespace Orn
