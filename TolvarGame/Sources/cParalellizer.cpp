#include "cParalellizer.h"

#include "TheOnlyFlag.h"

void FlagProcess::Process(float seconds)
{
    TheOnlyFlag* const flags[] = {gpFlag30Deg, gpFlagM30Deg, gpFlagNormal};
    for (TheOnlyFlag* flag : flags)
        if (flag != nullptr)
            flag->Update(seconds);
    for (TheOnlyFlag* flag : flags)
        if (flag != nullptr)
            flag->MeshUpdate();
}
