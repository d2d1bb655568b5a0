-- Sub-scenes of the scene files: weather or time-of-day variants of one map. Each names the
-- scene file it belongs to and, per sub-scene, a descriptor file whose root properties replace
-- the scene's own, and optionally the static shadow of the terrain.

Weathers = {
    {
        sceneFile = "universe/scenes/battle01.scn",
        SubScenes = {
            { ID = "lose", Descriptor = "universe/scenes/battle01_lose.des" },
            { ID = "close", Descriptor = "universe/scenes/battle01_close.des" },
        },
    },
    {
        sceneFile = "universe/scenes/sample01.scn",
        SubScenes = {
            {
                ID = "dusk",
                Descriptor = "universe/scenes/sample01_dusk.des",
                g_StaticShadowTexture = "sample01_dusk_shadow.tga",
                ga_StaticShadowShotSize = 2000,
            },
        },
    },
}
