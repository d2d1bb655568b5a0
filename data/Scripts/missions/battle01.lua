-- The first battle's stage script. Slot 0 (party 0) must sink the transport before it reaches
-- its harbour; the transport at the harbour loses the battle.

Mission = Mission or {}
Mission.Objectives = { "sink", "harbour" }
Mission.Over = false

-- Script errors are logged; the battle goes on.
function debugtrap(message)
    print("battle01: " .. tostring(message))
end

function luaPrecacheUnits()
end

-- Party 0's destroyers shell the transport and its bombers dive on it.
local function Attack(unitName, order, target)
    local unit = FindEntity(unitName)
    if unit ~= nil then
        Order(unit, order, target)
    end
end

-- The convoy's ship of that name: the battle's own, or the copy its sub-scene makes.
local function ConvoyShip(name)
    return FindEntity(name .. "_W_") or FindEntity(name .. "_W_close") or FindEntity(name .. "_W_lose")
end

function luaStageInit()
    Objectives_Add(nil, 0, "sink", "battle01.obj_sink", "primary")
    Objectives_Add(nil, 0, "harbour", "battle01.obj_harbour", "primary")
    local transport = ConvoyShip("Transport")
    local route = FindEntity("ConvoyRoute")
    -- The sub-scene "lose" has a route of its own, the last leg.
    route = FindEntity("ConvoyRoute_W_lose") or route
    -- The sub-scene "close" sends the transport without its escorts.
    for _, name in ipairs({ "Transport", "EscortCruiser", "EscortDestroyer" }) do
        local ship = ConvoyShip(name)
        if ship then
            NavigatorMoveOnPath(ship, route)
        end
    end
    -- The sub-scene "close" has its own pair of destroyers at gun range.
    for _, name in ipairs({ "DestroyerA_W_", "DestroyerB_W_", "DestroyerA_W_close", "DestroyerB_W_close" }) do
        Attack(name, "artillery", transport)
    end
    Attack("Bombers_W_", "divebomb", transport)
    AddProximityTrigger(transport, "AtHarbour", "luaTransportAtHarbour", FindEntity("Harbour"), 300)
    -- The harbour watches: a sunk transport thinks no more.
    Mission.Transport = transport
    SetThink(FindEntity("Harbour"), "luaWatchTransport")
end

-- Every beat: a sunk transport wins the battle.
function luaWatchTransport()
    if Mission.Over or not TrulyDead(Mission.Transport) then
        return
    end
    Mission.Over = true
    Objectives_Completed(0, nil, "sink")
    Objectives_Completed(0, nil, "harbour")
    Scoring_SetMissionCompleted(true)
    EndScene()
end

-- The transport made its harbour: the battle is lost, and ends without asking to restart.
function luaTransportAtHarbour()
    if Mission.Over then
        return
    end
    Mission.Over = true
    Objectives_Failed(0, nil, "sink")
    Objectives_Failed(0, nil, "harbour")
    TraingingGroundEndScene()
end
