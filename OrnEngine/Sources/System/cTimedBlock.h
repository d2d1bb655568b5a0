#pragma once

// A timed section marker: making one marks the start of a section, deleting it the end. It
// records nothing; profilers that want the sections hook here.

namespace Orn
{

class cTimedBlock
{
public:
    cTimedBlock() = default;
    cTimedBlock(const cTimedBlock&) = delete;
    cTimedBlock& operator=(const cTimedBlock&) = delete;
};

} // namespace Orn
