-- Races (nations) by race number: a name and a colour (red, green, blue from 0 to 1).
Races = {
    [0] = { Name = "US", Color = { 0.25, 0.45, 0.85 } },
    [1] = { Name = "Japan", Color = { 0.85, 0.2, 0.15 } },
    [2] = { Name = "Neutral", Color = { 0.6, 0.6, 0.6 } },
}
