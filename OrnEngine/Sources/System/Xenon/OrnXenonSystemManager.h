#pragma once
// The console-services layer (profiles, presence, storage devices). Its fixed answers arrive
// with the layer itself; until then it keeps the callbacks it is given and its Update does
// nothing.

#include "System/tSingleton.h"

#include <cstdint>

namespace Orn
{

class XenonSystemManager : public tSingletonDirect<XenonSystemManager>
{
public:
    using tPresenceCallback = void (*)(uint32_t userIndex);
    using tProfileNameChangedCallback = void (*)();

    XenonSystemManager(tPresenceCallback presenceClear, tPresenceCallback presenceSelectInput)
        : m_PresenceClear(presenceClear)
        , m_PresenceSelectInput(presenceSelectInput)
    {
    }

    void SetProfileNameChangedCallback(tProfileNameChangedCallback callback) { m_ProfileNameChanged = callback; }
    void Update() {}

    tPresenceCallback m_PresenceClear;
    tPresenceCallback m_PresenceSelectInput;
    tProfileNameChangedCallback m_ProfileNameChanged = nullptr;
};

} // namespace Orn
