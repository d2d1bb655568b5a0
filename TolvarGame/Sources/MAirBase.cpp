#include "MAirBase.h"

MAirBase* MAirBase::Find(SEntity*, bool)
{
    return nullptr;
}
