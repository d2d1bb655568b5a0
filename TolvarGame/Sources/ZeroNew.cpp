#include "ZeroNew.h"

#include <cstring>

void* ZeroNew::operator new(std::size_t size)
{
    char* memory = new char[size];
    std::memset(memory, 0, size);
    return memory;
}

void ZeroNew::operator delete(void* memory)
{
    delete[] static_cast<char*>(memory);
}
