#include "Physics/PerfAnalyzer.h"

#include <ctime>

namespace Dyn {

PerfAnalyzer* gpPerfAnalyzer = nullptr;
double Timer::m_FrequencyDouble = 1e9;

uint64_t Timer::GetTicks()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

PerfElem* PerfElem::CreateChild(const char* text, PerfEnum k)
{
    PerfElem* e = new PerfElem(text, k);
    children.push_back(e);
    return e;
}

void PerfElem::ClearSum()
{
    sumTicks = 0;
    calls = 0;
    for (PerfElem* c : children)
        c->ClearSum();
}

void PerfElem::Erase()
{
    for (PerfElem* c : children)
        c->Erase();
    children.clear();
    delete this;
}

PerfAnalyzer::PerfAnalyzer() : root(new PerfElem("Root", ePerfRoot)), current(root), owner(std::this_thread::get_id())
{
    gpPerfAnalyzer = this;
}

PerfAnalyzer::~PerfAnalyzer()
{
    root->Erase();
    if (gpPerfAnalyzer == this)
        gpPerfAnalyzer = nullptr;
}

void PerfAnalyzer::NextFrame()
{
    for (PerfElem* c : root->children)
        c->ClearSum();
    root->sumTicks = 0;
    root->calls = 0;
    ++frameCount;
}

PerfMeter::PerfMeter(const char* text, PerfEnum kind)
{
    PerfAnalyzer* a = gpPerfAnalyzer;
    if (!a || kind <= ePerfRoot || kind >= ePerfCount || !a->IsOwnerThread())
        return;
    PerfElem* e = a->elements[kind];
    if (!e)
    {
        e = a->current->CreateChild(text, kind);
        a->elements[kind] = e;
    }
    element = e;
    e->parent = a->current;
    a->current = e;
    startTicks = Timer::GetTicks();
}

PerfMeter::~PerfMeter()
{
    if (!element)
        return;
    const uint64_t d = Timer::GetTicks() - startTicks;
    element->sumTicks += d;
    element->lastTicks = d;
    element->calls += 1;
    PerfAnalyzer* a = gpPerfAnalyzer;
    if (a && a->current->parent)
        a->current = a->current->parent;
}

} // namespace Dyn
