// The score history belongs to the scoring subsystem, which is not built yet. This double
// writes and reads one probe value so the profile tests can see that "Score" is written and
// read inside the profile table, and that the cached multiplayer total comes from it.
#include "PlayerScore.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

namespace
{
int g_Probe = 0;
}

PlayerScore::PlayerScore() = default;
PlayerScore::~PlayerScore() = default;

void PlayerScore::Save(SaveInterface& out) const
{
    out.SaveValue("probe", ScriptValue(g_Probe == 0 ? 42 : g_Probe));
}

void PlayerScore::Init(LoadInterface& in)
{
    in.LoadValue("probe", g_Probe, ScriptValue(-7));
}

bool PlayerScore::IsCompleted(const Orn::tString<char>&) const
{
    return false;
}

int32_t PlayerScore::GetTotalMultiScore() const
{
    return g_Probe;
}
