-- Point tables and multipliers of the scoring service. The category rows come with the unit
-- categories that score.
Scoring = {
    kill = {},
    remaining = {},
    damage = {},

    AllyKillMultiplier = 0,
    AllyHitMultiplier = 0,
    AllyDamageMultiplier = 0,
    NeutralKillMultiplier = 0,
    NeutralHitMultiplier = 0,
    NeutralDamageMultiplier = 0,
    RemainingMultiplier = 0,
    SuicideMultiplier = 0,
    CommandMapUsageMultiplier = 0,
    CommandVienTimeLimit = 0,

    InGameScoreUpdateTimeInterval = 1.0,
    ReCalcTimeInterval = 5.0,
    ActionScoreMultiplier = 1.0,
    SkirmishScoreMultiplier = 1.0,
}
