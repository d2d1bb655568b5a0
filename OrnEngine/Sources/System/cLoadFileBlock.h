#pragma once
// A scoped load-file block: begins a block named after a loading step on construction (the
// name made safe for a file name) and ends it on destruction.

#include "System/OrnRefCounter.h"
#include "System/OrnString.h"

namespace Orn
{
class cFormatter;

class cLoadFileBlock : public cRefCounter
{
public:
    cLoadFileBlock(const tString<char>& name, bool report);
    cLoadFileBlock(const cFormatter& name, bool report);
    ~cLoadFileBlock() override;

    // Replaces the fifteen characters unsafe in file names by '_' and shortens long names.
    void FixName();
    static tString<char> FixedName(const tString<char>& name);

    const tString<char>& GetName() const { return m_Name; }

private:
    tString<char> m_Name;
};
} // namespace Orn
