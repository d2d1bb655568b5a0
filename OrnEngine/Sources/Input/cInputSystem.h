#pragma once
// The input devices and the logical-input table. The null input system finds no devices: the
// mouse list is empty, so nothing reads the pointer, and the logical inputs never change.

#include "System/tSingleton.h"

#include <vector>

namespace Orn
{

class cInputDevice
{
public:
    virtual ~cInputDevice() = default;
};

class cInputSystem : public tSingletonDirect<cInputSystem>
{
public:
    using tDevicesChangedCallback = void (*)();

    ~cInputSystem() override = default;

    void SetLogicalDevicesChangedCallback(tDevicesChangedCallback callback) { m_DevicesChanged = callback; }
    void ResetRumble() {}
    virtual void Update(float seconds) { (void)seconds; }
    const std::vector<cInputDevice*>& GetActiveMice() const { return m_ActiveMice; }

protected:
    tDevicesChangedCallback m_DevicesChanged = nullptr;
    std::vector<cInputDevice*> m_ActiveMice;
};

class cInputSystemWin32DX9 : public cInputSystem
{
};

class cInputWrapper : public tSingleton<cInputWrapper>
{
public:
    void RefreshMouse(cInputDevice* mouse) { (void)mouse; }
};

} // namespace Orn
