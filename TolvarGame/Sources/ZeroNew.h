#pragma once

// Base of the game object, the entities and the type descriptions: their memory comes
// zero-filled, so every member that neither a constructor nor reading sets starts as zero,
// null or false. The memory is one array of bytes, freed by the matching operator delete.

#include <cstddef>

class ZeroNew
{
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* memory);
};
