#include "System/OrnRoot.h"

#include "System/cTypeIDServer.h"

namespace Orn
{

void cTypeInfoRecord::Init(const char* name, const cTypeInfoRecord* parent)
{
    if (s_AlreadyInitialized)
        return;
    s_AlreadyInitialized = true;
    m_Name = name;
    if (parent != nullptr)
    {
        m_Ancestors[0] = parent->m_TypeID;
        uint32_t count = 1;
        for (uint32_t i = 0; i < parent->m_AncestorCount && count < kMaxAncestors; ++i)
            m_Ancestors[count++] = parent->m_Ancestors[i];
        m_AncestorCount = count;
    }
    m_TypeID = cTypeIDServer::InstancePtr()->TakeNextTypeID();
}

bool cTypeInfoRecord::IsKindOf(unsigned long id) const
{
    if (id == m_TypeID)
        return true;
    for (uint32_t i = 0; i < m_AncestorCount; ++i)
        if (id == m_Ancestors[i])
            return true;
    return false;
}

cTypeInfoRecord cRoot::s_TypeInfo;

void cRoot::InitTypeInfo()
{
    s_TypeInfo.Init("cRoot", nullptr);
}

namespace
{
const bool s_RootTypeInfoReady = (cRoot::InitTypeInfo(), true);
}

} // namespace Orn
