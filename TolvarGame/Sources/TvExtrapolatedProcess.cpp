#include "TvExtrapolatedProcess.h"

#include "TvExtrapolated.h"

TvExtrapolatedProcess::~TvExtrapolatedProcess()
{
    if (mOwner != nullptr)
        mOwner->RemoveProcess(this);
}

void TvExtrapolatedProcess::Init(TvExtrapolated* owner)
{
    owner->AddProcess(this);
}

bool TvExtrapolatedProcess::IsAProc(ExtrProcType type) const
{
    return type == PROC_PLAIN;
}

void TvExtrapolatedProcess::Move(float)
{
}

void TvExtrapolatedProcess::Kill()
{
    mRemove = true;
    mEnabled = false;
}

void TvExtrapolatedProcess::Init(LoadInterface&)
{
}

void TvExtrapolatedProcess::Save(SaveInterface&)
{
}
