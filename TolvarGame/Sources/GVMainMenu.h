#pragma once
// The main menu view, as far as leaving a battle sets it: how the menu opens next (1 after a
// battle that was not quit, 0 otherwise).

class GVMainMenu
{
public:
    static inline int initMode = 0;
};
