#include "classlib/Carbon/Movies/CQuickTimeMovie.h"

#include "classlib/Sound/CSoundUtilities.h"

namespace {
// The QuickTime bit of the session mask.
constexpr uint32_t kQuickTimeSession = 1;
} // namespace

CQuickTimeMovie::CQuickTimeMovie()
{
    CSessionManager::EnterSession(kQuickTimeSession);
}

CQuickTimeMovie::~CQuickTimeMovie()
{
    mMovie.reset();
    CSessionManager::ExitSession(kQuickTimeSession);
}
