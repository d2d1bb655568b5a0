#pragma once
// The air base part of a carrier or an air field: hangars, runway, stock and launch slots.
// Until air bases exist no entity has one, so Find answers none for every entity.

class SEntity;

class MAirBase
{
public:
    // A slot (counted from 0) of the base is launched by a script or the slot's role holder.
    class MLaunchSlotCmdMsg;

    virtual ~MAirBase() = default;

    // The air base of a carrier or an air field; none for any other entity or null. liveOnly:
    // also none when the base's owner is missing or dead.
    static MAirBase* Find(SEntity* entity, bool liveOnly);
};
