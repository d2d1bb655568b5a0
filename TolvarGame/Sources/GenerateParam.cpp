#include "GenerateParam.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

void FlakGenerateParam::Init(LoadInterface& l)
{
    l.LoadValue("distErr", m_DistError);
}

void FlakGenerateParam::Save(SaveInterface& s)
{
    s.SaveValue("type", "flak");
    s.SaveValue("distErr", m_DistError);
}

void TorpedoGenerateParam::Init(LoadInterface& l)
{
    l.LoadValue("heading", m_Heading);
    l.LoadValue("swimdepth", m_SwimDepth);
}

void TorpedoGenerateParam::Save(SaveInterface& s)
{
    s.SaveValue("type", "torpedo");
    s.SaveValue("heading", m_Heading);
    s.SaveValue("swimdepth", m_SwimDepth);
}

