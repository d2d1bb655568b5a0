-- Key-binding editor categories, key names and conflict groups. Categories are added as the
-- inputs they list land.
KeyboardSetup = {}

InputNames = {}

Conflicts = {
    Groups = {},
    Pairs = {},
}

DEVINPUTS = false
