#pragma once
// The library screen's model loader. Null: nothing is queued, so Tick starts no thread.

#include "System/tSingleton.h"

class cAsyncModelLoader : public Orn::tSingleton<cAsyncModelLoader>
{
public:
    void Tick() { ++m_Ticks; }
    int m_Ticks = 0;
};
