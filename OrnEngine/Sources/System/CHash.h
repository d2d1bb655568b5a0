#pragma once

#include "System/OrnString.h"

#include <cctype>
#include <cstdint>
#include <cstring>

// String-keyed hash of Buckets chains; keys compare without regard to case.
//
// The hash of a key of length n starts at n; with step = (n >> 5) | 1 and a counter starting
// at n, while the counter is not below the step, the next character from the start,
// upper-cased, is folded in as hash ^= (hash << 5) + (hash >> 2) + c, and the counter drops
// by the step. The bucket is hash & (Buckets - 1).
//
// Items also form a list in the order they were added, the order of ForEach. With OwnsValues
// the hash deletes its values (pointers) when they are replaced, removed or cleared.
template <class T, unsigned Buckets, bool OwnsValues>
class CHash {
    static_assert((Buckets & (Buckets - 1)) == 0, "bucket count must be a power of two");

public:
    struct Item {
        Orn::tString<char> m_Key;
        T m_Value;
        Item* m_Next = nullptr;       // chain of the bucket
        Item* m_OrderNext = nullptr;  // order of adding
        Item* m_OrderPrev = nullptr;
    };

    CHash() { std::memset(m_Buckets, 0, sizeof m_Buckets); }
    ~CHash() { Clear(); }
    CHash(const CHash&) = delete;
    CHash& operator=(const CHash&) = delete;

    static uint32_t Hash(const char* key)
    {
        const uint32_t length = static_cast<uint32_t>(std::strlen(key));
        uint32_t hash = length;
        const uint32_t step = (length >> 5) | 1;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
        for (uint32_t counter = length; counter >= step; counter -= step)
            hash ^= (hash << 5) + (hash >> 2) + static_cast<uint32_t>(std::toupper(*p++));
        return hash;
    }

    Item* finditem(const char* key, unsigned* bucket = nullptr) const
    {
        if (key == nullptr)
            return nullptr;
        const unsigned b = Hash(key) & (Buckets - 1);
        if (bucket)
            *bucket = b;
        const uint32_t length = static_cast<uint32_t>(std::strlen(key));
        for (Item* item = m_Buckets[b]; item; item = item->m_Next)
            if (item->m_Key.GetLength() == length && item->m_Key == key)
                return item;
        return nullptr;
    }

    // Stores the value under the key, replacing (and, when owning, deleting) an old value.
    // Returns the count.
    int Add(const char* key, T value)
    {
        unsigned b = 0;
        if (Item* found = finditem(key, &b)) {
            if (found->m_Value != value)
                Dispose(found->m_Value);
            found->m_Value = value;
            return m_Count;
        }
        Item* item = new Item;
        item->m_Key = key;
        item->m_Value = value;
        item->m_Next = m_Buckets[b];
        m_Buckets[b] = item;
        item->m_OrderPrev = m_Last;
        if (m_Last)
            m_Last->m_OrderNext = item;
        else
            m_First = item;
        m_Last = item;
        return ++m_Count;
    }

    // Unlinks the key's item and disposes of its value; false when absent.
    bool Remove(const char* key)
    {
        unsigned b = 0;
        Item* found = finditem(key, &b);
        if (!found)
            return false;
        Item** link = &m_Buckets[b];
        while (*link != found)
            link = &(*link)->m_Next;
        *link = found->m_Next;
        (found->m_OrderPrev ? found->m_OrderPrev->m_OrderNext : m_First) = found->m_OrderNext;
        (found->m_OrderNext ? found->m_OrderNext->m_OrderPrev : m_Last) = found->m_OrderPrev;
        Dispose(found->m_Value);
        delete found;
        --m_Count;
        return true;
    }

    void Clear()
    {
        for (Item* item = m_First; item;) {
            Item* next = item->m_OrderNext;
            Dispose(item->m_Value);
            delete item;
            item = next;
        }
        std::memset(m_Buckets, 0, sizeof m_Buckets);
        m_First = m_Last = nullptr;
        m_Count = 0;
    }

    int GetCount() const { return m_Count; }
    const Item* First() const { return m_First; }

    template <class F>
    void ForEach(F&& visit) const
    {
        for (const Item* item = m_First; item; item = item->m_OrderNext)
            visit(item->m_Key, item->m_Value);
    }

private:
    static void Dispose(T& value)
    {
        if constexpr (OwnsValues)
            delete value;
    }

    Item* m_Buckets[Buckets];
    Item* m_First = nullptr;
    Item* m_Last = nullptr;
    int m_Count = 0;
};
