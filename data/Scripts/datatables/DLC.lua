-- Downloadable content by name: 64 characters '0' or '1', the last one bit 0 of the content's
-- mask, the first bit 63. A refused player is told the name of the first content he lacks.
DLCTable = {
    dlcjap = "0000000000000000000000000000000000000000000000000000000000000001",
    dlcusa = "0000000000000000000000000000000000000000000000000000000000000010",
    dlcpack = "0000000000000000000000000000000000000000000000000000000000000011",
}
