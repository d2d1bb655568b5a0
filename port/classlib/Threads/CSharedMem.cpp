#include "classlib/Threads/CSharedMem.h"

#include <cstdlib>

struct CSharedMem::Block {
    int32_t count;
    void* data;
};

CSharedMem::CSharedMem(uint32_t size) {
    if (size != 0)
        Allocate(size);
}

CSharedMem::CSharedMem(const CSharedMem& other) {
    *this = other;
}

CSharedMem& CSharedMem::operator=(const CSharedMem& other) {
    if (this == &other || mBlock == other.mBlock)
        return *this;
    Deallocate();
    mBlock = other.mBlock;
    mSize = other.mSize;
    if (mBlock)
        ++mBlock->count;
    return *this;
}

CSharedMem::~CSharedMem() {
    Deallocate();
}

bool CSharedMem::Allocate(uint32_t size) {
    Deallocate();
    void* data = std::malloc(size == 0 ? 1 : size);
    if (!data)
        return false;
    mBlock = new Block{1, data};
    mSize = size;
    return true;
}

void CSharedMem::Deallocate() {
    if (mBlock && --mBlock->count <= 0) {
        std::free(mBlock->data);
        delete mBlock;
    }
    mBlock = nullptr;
    mSize = 0;
}

void* CSharedMem::GetBufferData() const {
    return mBlock ? mBlock->data : nullptr;
}

int32_t CSharedMem::GetShareCount() const {
    return mBlock ? mBlock->count : 0;
}
