// Where an object sits in the master registry: the order in which start-up made it, or -1.
#pragma once

#include "System/cMasterSingleton.h"

#include <algorithm>

inline long RegistryIndex(const Orn::cErasable* object)
{
    const auto& list = Orn::tBaseSingleton<Orn::cMasterSingleton>::InstancePtr()->m_Erasables;
    const auto it = std::find(list.begin(), list.end(), object);
    return it == list.end() ? -1 : long(it - list.begin());
}
