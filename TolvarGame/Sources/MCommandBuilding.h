#pragma once
// Command buildings: captured and upgraded by their owners. Until they land, only the two
// messages by which a server mirrors a building's level and owner to its clients.

class MCommandBuilding
{
public:
    class MSetLevelMsg;
    class MSetOwnerMsg;
};
