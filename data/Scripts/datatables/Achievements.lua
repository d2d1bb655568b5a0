-- Achievements, badges and ranks. Keys: "RANK" holds the score of each rank in Params;
-- "RANK_" rank awards, "CA_" campaign, "MA_"/"AO_" mission, "RUA_" unit, "GA_" general and
-- "SA_" secret achievements; keys beginning with "B" are badges.
Achievements = {
    RANK = {
        Name = "FE.playerrank_01",
        Params = { 0, 1000, 2500, 5000, 8000, 12000, 17000, 23000, 30000, 38000,
                   47000, 57000, 68000, 80000, 93000, 107000, 122000, 138000, 155000, 173000 },
    },
    RANK_Ensign = { Name = "ach.rank_ensign", Description = "ach.rank_ensign_d", GUITexture = "ach_rank_01", Score = 0 },
    CA_FirstBattle = {
        Name = "ach.ca_firstbattle", Description = "ach.ca_firstbattle_d", GUITexture = "ach_ca_01",
        ID = 1, Score = 500, XLastAchievementID = 1,
        Unlock = { Type = "Vehicle", Index = { 1 } },
    },
    MA_NoLosses = { Name = "ach.ma_nolosses", Description = "ach.ma_nolosses_d", GUITexture = "ach_ma_01",
                    ID = 2, Score = 300, Params = { 0 } },
    GA_Sharpshooter = { Name = "ach.ga_sharpshooter", Description = "ach.ga_sharpshooter_d", GUITexture = "ach_ga_01",
                        ID = 3, Score = 200, Multi = true, Params = { 10 } },
    SA_Survivor = { Name = "ach.sa_survivor", Description = "ach.sa_survivor_d", GUITexture = "ach_sa_01",
                    ID = 4, Score = 1000 },
    BU = { Name = "ach.badge_units", GUITexture = "badge_u", Params = { 5, 20, 50 } },
    BW = { Name = "ach.badge_warships", GUITexture = "badge_w", Params = { 3, 10, 25 } },
    BM = { Name = "ach.badge_missions", GUITexture = "badge_m", Params = { 1, 5, 15 } },
    BO = { Name = "ach.badge_objectives", GUITexture = "badge_o", Params = { 5, 15, 40 } },
}
