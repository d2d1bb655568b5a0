#pragma once
// A byte block shared by copies through a count. Counts are not guarded: copies of one block
// are made and released on one thread at a time.

#include <cstdint>

class CSharedMem {
public:
    // A size of 0 makes an empty object; otherwise a new block (contents undefined).
    explicit CSharedMem(uint32_t size = 0);
    CSharedMem(const CSharedMem& other);
    CSharedMem& operator=(const CSharedMem& other);
    virtual ~CSharedMem();

    // Lets go of any held block, then holds a new one of that size with count 1.
    bool Allocate(uint32_t size);
    // Drops this holder's share; the last holder frees the block. Always leaves it empty.
    void Deallocate();

    void* GetBufferData() const;
    uint32_t GetBufferSize() const { return mSize; }
    int32_t GetShareCount() const;

    struct Block;

private:
    Block* mBlock = nullptr;
    uint32_t mSize = 0;
};
