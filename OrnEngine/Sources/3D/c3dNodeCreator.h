#pragma once
// Makers of the nodes an instance is built from: each returns a new, unattached node of its
// class with one reference.

#include "3D/c3dNode.h"

namespace Orn
{

class c3dNodeCreator
{
public:
    virtual ~c3dNodeCreator() = default;
    virtual c3dNode* Create(const tString<char>& name) = 0;
};

class cDefault3dNodeCreator : public c3dNodeCreator
{
public:
    c3dNode* Create(const tString<char>& name) override { return new c3dNode(name); }
};

} // namespace Orn
