-- Stage script of the sample scene: single player, no units to precache, nothing to set up.

function luaPrecacheUnits()
end

function luaStageInit()
end
