-- Logical inputs and their default bindings. Run after "X360COMP=true" or "X360COMP=false",
-- so console-style defaults can be chosen here. Rows are added as the input owners land.
InputModifiers = {
    SwapStickPairs = {},
    SwapStickGeneral = {},
    SwapStickMap = {},
    InvertCameraY = {},
    InvertPlaneY = {},
}

Inputs = {}
