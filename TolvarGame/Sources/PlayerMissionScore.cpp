#include "PlayerMissionScore.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

void PlayerMissionScore::Save(SaveInterface& out) const
{
    out.PushTable("sum");
    sum.Save(out);
    out.ExitTable();
    out.SaveValue("count", ScriptValue(static_cast<int>(count)));
}

void PlayerMissionScore::Init(LoadInterface& in, int32_t profileVersion)
{
    // A stored entry without "sum" is not one we wrote: read it as an empty record.
    if (in.EnterTable("sum"))
        sum.Init(in, profileVersion);
    in.ExitTable();
    int value = count;
    in.LoadValue("count", value);
    count = value;
}
