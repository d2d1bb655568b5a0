#include "MDamageDebug.h"

#include "InnerComm.h"
#include "TvFragile.h"

#include <cstdio>

DamageDebug::Output DamageDebug::s_Output;

DamageDebug::~DamageDebug()
{
    SetTarget(nullptr);
}

void DamageDebug::SetTarget(SGameEntity* target)
{
    if (m_Target != nullptr)
        InnerComm::Disconnect(m_Target, this);
    m_Target = target;
    if (m_Target != nullptr)
        InnerComm::Connect(m_Target, this);
}

void DamageDebug::EntityKilled(Sender* sender)
{
    if (m_Target != nullptr && sender == static_cast<Sender*>(m_Target))
        m_Target = nullptr;
}

void DamageDebug::Render()
{
    if (!m_Shown || m_Target == nullptr || !m_Target->IsA(ET_FRAGILE))
        return;
    auto* target = static_cast<TvFragile*>(m_Target);
    DamageLister lister;
    lister.Entry(*target);
    lister.m_Indent += 20.0f;
    for (SEntity* c = target->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(ET_FRAGILE))
            lister.Show(static_cast<TvFragile*>(c));
}

void DamageLister::Entry(TvFragile& entity)
{
    if (DamageDebug::s_Output.print != nullptr)
        DamageDebug::s_Output.print(m_Indent + 550.0f - 10.0f, m_Row + 52.0f, entity.GetName());
    m_Row += 2.0f + 13.0f;
    if (!entity.IsA(ET_SHIP))
        return;
    if (DamageDebug::s_Output.print != nullptr)
    {
        const float ratio = DamageDebug::s_Output.waterRatio != nullptr ? DamageDebug::s_Output.waterRatio(entity) : 0.0f;
        char text[48];
        std::snprintf(text, sizeof text, "flooded: %3.3f", static_cast<double>(ratio));
        DamageDebug::s_Output.print(550.0f + m_Indent, 50.0f + m_Row, text);
    }
    m_Row += 13.0f;
}

void DamageLister::Show(TvFragile* entity)
{
    Entry(*entity);
    m_Indent += 20.0f;
    for (SEntity* c = entity->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(ET_FRAGILE))
            Show(static_cast<TvFragile*>(c));
    m_Indent -= 20.0f;
}
