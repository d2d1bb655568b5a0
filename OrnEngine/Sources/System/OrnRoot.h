#pragma once

// Root of the engine's object hierarchy: reference counting plus the engine's own numeric
// run-time type identifiers. Every class with type information declares ORN_TYPE_INFO(Class,
// Parent) in its body and ORN_TYPE_INFO_DEFINE(Class) in its source file; IsKindOf(X::TypeID())
// then tests an object against X without the language's run-time type information. The type
// parent is always the class's first base class.

#include "System/OrnRefCounter.h"

#include <cstdint>

namespace Orn
{

// One class's type record: its identifier, the identifiers of its ancestors nearest first,
// and its name without namespace.
struct cTypeInfoRecord
{
    static constexpr uint32_t kMaxAncestors = 8;

    // Assigns the identifier once: the parent is initialised first, so its identifier is
    // smaller. parent is null for the root.
    void Init(const char* name, const cTypeInfoRecord* parent);
    bool IsKindOf(unsigned long id) const;

    uint32_t m_TypeID = 0;
    uint32_t m_AncestorCount = 0;
    uint32_t m_Ancestors[kMaxAncestors] = {};
    const char* m_Name = nullptr;
    bool s_AlreadyInitialized = false;
};

#define ORN_TYPE_INFO(Class, Parent) ORN_TYPE_INFO_NAMED(#Class, Parent)

// The same, for a class whose record carries a name other than its own.
#define ORN_TYPE_INFO_NAMED(Name, Parent)                                                         \
public:                                                                                           \
    static ::Orn::cTypeInfoRecord s_TypeInfo;                                                     \
    static void InitTypeInfo()                                                                    \
    {                                                                                             \
        if (!s_TypeInfo.s_AlreadyInitialized)                                                     \
        {                                                                                         \
            Parent::InitTypeInfo();                                                               \
            s_TypeInfo.Init(Name, &Parent::s_TypeInfo);                                           \
        }                                                                                         \
    }                                                                                             \
    static uint32_t TypeID()                                                                      \
    {                                                                                             \
        InitTypeInfo();                                                                           \
        return s_TypeInfo.m_TypeID;                                                               \
    }                                                                                             \
    uint32_t GetTypeID() const override { return s_TypeInfo.m_TypeID; }                          \
    bool IsKindOf(unsigned long id) const override { return s_TypeInfo.IsKindOf(id); }           \
    const char* GetTypeName() const override { return s_TypeInfo.m_Name; }

// In the class's source file: defines the record and initialises it during static
// initialisation of that unit.
#define ORN_TYPE_INFO_DEFINE(Class)                                                               \
    ::Orn::cTypeInfoRecord Class::s_TypeInfo;                                                     \
    namespace                                                                                     \
    {                                                                                             \
    const bool s_##Class##TypeInfoReady = (Class::InitTypeInfo(), true);                          \
    }

class cRoot : public cRefCounter
{
public:
    static cTypeInfoRecord s_TypeInfo;
    static void InitTypeInfo();
    static uint32_t TypeID()
    {
        InitTypeInfo();
        return s_TypeInfo.m_TypeID;
    }

    virtual uint32_t GetTypeID() const { return s_TypeInfo.m_TypeID; }
    // Every object is a root object.
    virtual bool IsKindOf(unsigned long id) const
    {
        (void)id;
        return true;
    }
    // Copyable classes override it; the meaning of flags and other is theirs.
    virtual cRoot* Clone(unsigned long flags, cRoot* other)
    {
        (void)flags;
        (void)other;
        return nullptr;
    }
    virtual const char* GetTypeName() const { return s_TypeInfo.m_Name; }
};

} // namespace Orn
