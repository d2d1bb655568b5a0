#pragma once
// The empty base every engine log derives from: it lets a log be held without knowing its kind.

namespace Orn
{
class cLog
{
};
} // namespace Orn
