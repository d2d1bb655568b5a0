#pragma once
// A notification one game object hands another through SEntity::ReceiveNotify: its kind and
// the entity it concerns. Kind 1: a projectile (the entity) struck the receiver.

class SEntity;

class NotifyMsg
{
public:
    enum Kind : int
    {
        NK_NONE = 0,
        NK_BULLET_HIT = 1,
    };

    NotifyMsg(int kind, SEntity* entity)
        : mKind(kind)
        , mEntity(entity)
    {
    }

    int mKind;
    SEntity* mEntity;
};
