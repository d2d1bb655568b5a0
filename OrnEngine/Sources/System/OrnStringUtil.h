#pragma once

// Splitting an engine string at one separator character.

#include "System/OrnArray.h"
#include "System/OrnString.h"

namespace Orn
{

using cStringArray = tArray<tString<char>, tStepMethod<1, 2, 0>>;

// Appends the non-empty parts between occurrences of separator to output, in order, without
// emptying it first. Runs of separators count as one; separators at either end produce
// nothing. The source may be an element of the output array.
void SplitString(const tString<char>& source, char separator,
                 tArray<tString<char>, tStepMethod<1, 2, 0>>& output);

} // namespace Orn
