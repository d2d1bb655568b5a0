#pragma once

// A pointer to an entity that becomes null by itself when the entity's killed notice arrives,
// or when the entity is destroyed while still watched. While it is non-null it holds one
// reference of the link (entity as sender, this pointer as receiver). The dead-meat notice and
// generic messages leave it unchanged: a wreck stays watched until it is killed.
//
// MEntityPtrLink is the part that does not depend on the entity class: it keeps the watched
// entity as its Sender, so the link operations can null it (see InnerComm::RemoveSender).

#include "Receiver.h"
#include "Sender.h"

class MEntityPtrLink : public Receiver
{
public:
    // Forgets the sender if it is the watched one; the link itself is its caller's business.
    void ForgetSender(Sender* sender)
    {
        if (m_Watched == sender)
            m_Watched = nullptr;
    }

    void EntityKilled(Sender* sender) override;

protected:
    explicit MEntityPtrLink(Sender* watched);
    ~MEntityPtrLink() override;

    // Makes `watched` the watched sender: unlinks the old one, links the new one.
    void Watch(Sender* watched);

    Sender* m_Watched;
};

template <class T, class D>
class MEntityPtrBase : public MEntityPtrLink
{
public:
    T* Get() const { return static_cast<T*>(m_Watched); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

protected:
    explicit MEntityPtrBase(T* entity)
        : MEntityPtrLink(entity)
    {
    }
};

template <class T>
class MEntityPtr : public MEntityPtrBase<T, MEntityPtr<T>>
{
public:
    MEntityPtr()
        : MEntityPtrBase<T, MEntityPtr<T>>(nullptr)
    {
    }
    MEntityPtr(T* entity)  // NOLINT: converts like the plain pointer it stands for
        : MEntityPtrBase<T, MEntityPtr<T>>(entity)
    {
    }
    MEntityPtr(const MEntityPtr& other)
        : MEntityPtrBase<T, MEntityPtr<T>>(other.Get())
    {
    }

    MEntityPtr& operator=(T* entity)
    {
        this->Watch(entity);
        return *this;
    }
    MEntityPtr& operator=(const MEntityPtr& other)
    {
        this->Watch(other.Get());
        return *this;
    }
};
