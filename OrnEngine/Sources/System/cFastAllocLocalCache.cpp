#include "System/cFastAllocLocalCache.h"

namespace Orn
{

void cFastAllocLocalCache::ReleaseAll()
{
    for (uint32_t c = 0; c < kClasses; ++c)
    {
        while (m_Free[c] != nullptr)
        {
            void* block = m_Free[c];
            std::memcpy(&m_Free[c], block, sizeof(void*));
            FastDeallocateAllignC(block, (c + 1) * kGranule);
        }
    }
    m_CachedBytes = 0;
}

} // namespace Orn
