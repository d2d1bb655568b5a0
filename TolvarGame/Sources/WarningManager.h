#pragma once
// The warning centre that voices and shows the battle's warnings. Until it lands, only the
// message that has a remote player's machine voice one scripted message.

class WarningManager
{
public:
    class MVoiceOverMsg;
};
