-- Built-in control presets; new profiles get DefaultPreset.
ControlPresets = {
    Default = {},
}

ControlPresetsOrder = { "Default" }

DefaultPreset = "Default"
