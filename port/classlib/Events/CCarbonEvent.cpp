#include "classlib/Events/CCarbonEvent.h"

#include "classlib/Events/CEventTarget.h"

#include <cstring>
#include <ctime>

double CCarbonEvent::GetCurrentEventTime() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

CCarbonEvent::CCarbonEvent(uint32_t eventClass, uint32_t eventKind)
    : mEvent(std::make_shared<CEventRecord>(CEventRecord{eventClass, eventKind, GetCurrentEventTime(), {}})) {}

OSStatus CCarbonEvent::SendToTarget(CEventTarget* target) {
  if (!target || !mEvent)
    return paramErr;
  return target->Dispatch(*this);
}

void CCarbonEvent::SendToApp() { SendToTarget(CEventTarget::GetApplicationEventTarget()); }

OSStatus CCarbonEvent::GetParameter(uint32_t name, uint32_t type, uint32_t size, void* buffer) const {
  if (buffer && size)
    std::memset(buffer, 0, size);
  if (!mEvent)
    return paramErr;
  const auto it = mEvent->parameters.find(name);
  if (it == mEvent->parameters.end() || it->second.type != type || it->second.bytes.size() != size)
    return eventParameterNotFoundErr;
  if (size)
    std::memcpy(buffer, it->second.bytes.data(), size);
  return noErr;
}

OSStatus CCarbonEvent::SetParameter(uint32_t name, uint32_t type, uint32_t size, const void* data) {
  if (!mEvent || (size && !data))
    return paramErr;
  CEventParameter& parameter = mEvent->parameters[name];
  parameter.type = type;
  const auto* bytes = static_cast<const uint8_t*>(data);
  parameter.bytes.assign(bytes, bytes + size);
  return noErr;
}

bool CCarbonEvent::HasParameter(uint32_t name) const {
  return mEvent && mEvent->parameters.count(name) != 0;
}

bool CCarbonEvent::GetParameterBool(uint32_t name) const {
  uint8_t value = 0;
  GetParameter(name, kEventTypeBoolean, 1, &value);
  return value != 0;
}

OSStatus CCarbonEvent::SetParameterBool(uint32_t name, bool value) {
  const uint8_t byte = value ? 1 : 0;
  return SetParameter(name, kEventTypeBoolean, 1, &byte);
}

uint32_t CCarbonEvent::GetParameterUInt32(uint32_t name) const {
  uint32_t value = 0;
  GetParameter(name, kEventTypeUInt32, sizeof value, &value);
  return value;
}

OSStatus CCarbonEvent::SetParameterUInt32(uint32_t name, uint32_t value) {
  return SetParameter(name, kEventTypeUInt32, sizeof value, &value);
}

void* CCarbonEvent::GetParameterPointer(uint32_t name) const {
  void* value = nullptr;
  GetParameter(name, kEventTypePointer, sizeof value, &value);
  return value;
}

OSStatus CCarbonEvent::SetParameterPointer(uint32_t name, void* value) {
  return SetParameter(name, kEventTypePointer, sizeof value, &value);
}

OSStatus CCarbonEvent::GetParameterQDPoint(uint32_t name, QDPoint& point) const {
  return GetParameter(name, kEventTypeQDPoint, sizeof point, &point);
}

OSStatus CCarbonEvent::SetParameterQDPoint(uint32_t name, const QDPoint& point) {
  return SetParameter(name, kEventTypeQDPoint, sizeof point, &point);
}

OSStatus CCarbonEvent::GetParameterHICommand(uint32_t name, HICommandExtended& command) const {
  command = HICommandExtended{};
  return GetParameter(name, kEventTypeHICommand, sizeof command, &command);
}

OSStatus CCarbonEvent::SetParameterHICommand(uint32_t name, const HICommandExtended& command) {
  return SetParameter(name, kEventTypeHICommand, sizeof command, &command);
}
