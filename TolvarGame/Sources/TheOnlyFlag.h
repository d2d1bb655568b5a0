#pragma once
// The cloth flag systems. None exist until the flags' owner makes them; the globals stay null.

class TheOnlyFlag
{
public:
    void Update(float seconds) { (void)seconds; }
    void MeshUpdate() {}
};

extern TheOnlyFlag* gpFlag30Deg;
extern TheOnlyFlag* gpFlagM30Deg;
extern TheOnlyFlag* gpFlagNormal;
