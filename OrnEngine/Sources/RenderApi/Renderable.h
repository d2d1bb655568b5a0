#pragma once
// Something drawn after the world by whoever keeps a list of them (the game's debug displays).

class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void Render() = 0;
};
