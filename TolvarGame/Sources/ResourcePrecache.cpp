#include "ResourcePrecache.h"

#include "System/cLoadFileBlock.h"

// Slot i of each list belongs to row i of its table; textures are bare file names, sounds and
// models paths from the root of the game's files. Names that occur twice fill two slots.
const char* const ResourcePrecache::kTextures[kTextureCount] = {
    "foamship2.dds", "foamnew01.dds", "kulso_cockpit_uveg_spec.tga", "kulso_cockpit_uveg.tga",
    "planedamage.tga", "kulso_cockpit_uveg_bump.tga", "ship_bump.tga", "ship_specular.tga", "foamnew02.dds",
    "foamnew03.dds", "rope.tga", "alpha.tga", "equipment_64.tga", "torpedo_csavar.tga", "browning.tga",
    "japan_pilota_128.tga", "jp_torpedo.tga", "usa_rotor_haromlapatos.tga", "oerlikon_japan_aa_bump.tga",
    "oerlikon_japan_aa.tga", "oerlikon_japan_aa_spec.tga", "am_matroz_munkaruhaban_128.tga",
    "am_tiszt_szolgalatiruhaban_128.tga", "am_pilota2_128.tga", "muszer_color_512.tga", "muszer_bump_32.tga",
    "cockpit_uveg_kosz_256.tga", "muszer_spec_512.tga", "num_0.tga", "cockpit_uveg_kosz_spec_16.tga",
    "cockpit_uveg_kosz_bump_16.tga", "jap_rotor_zero.tga", "destroyed.tga", "map_water_b.dds",
    "map_bordergrid.tga", "homok_map.dds", "map_water_detail_b.dds", "map_bordergrid_line.tga", "detail.tga",
    "mynoise3.tga", "mynoise2.tga", "map_gradient.dds", "structures_hangars.tga", "structures_bunkers.tga",
    "structures_tents.tga", "barbwire.tga", "structures_hangars_lod.tga", "repteralap_shadow.tga",
    "structures_homok.tga", "homokos_reptera_002.tga", "homokos_reptera_001.tga", "flak_open_bump.tga",
    "flak_open_spec.tga", "flak_open.tga", "28mm_quad_spec.tga", "homokos_reptera_003.tga",
    "28mm_quad_bump.tga", "28mm_quad.tga", "homokos_reptera_004.tga", "oerlikon_japan_aa_bump.tga",
    "us_deckgun_clemson_turret_spec.tga", "us_deckgun_clemson_turret.tga",
    "us_deckgun_clemson_turret_bump.tga", "oerlikon_japan_aa.tga", "oerlikon_japan_aa_spec.tga", "alpha.tga",
    "s31_kisfalu_alpha.tga", "deck_gun_japan_bump.tga", "deck_gun_japan_spec.tga", "deck_gun_japan.tga",
    "planedamage.tga", "uza_tartaly_oldal.tga", "molo_vizalatt.tga", "betonbig_tile02.tga", "molo.tga",
    "destroyed.tga", "betonbig_tile01.tga", "betonbig.tga", "browning_bump.tga", "browning_spec.tga",
    "browning.tga", "rope.tga", "tbf_avenger.tga", "s03_s_city_alpha_256.tga",
};

const char* const ResourcePrecache::kSounds[kSoundCount] = {
    "sound/environment/environment_big_fire.fsb", "sound/environment/environment_windnoise.fsb",
    "sound/environment/environment_waterpressure_underwater.fsb",
    "sound/environment/environment_fighter_planefall.fsb", "sound/environment/environment_small_planefall.fsb",
    "sound/environment/environment_big_screw_underwater.fsb",
    "sound/environment/environment_mediumship_ambience.fsb", "sound/environment/environment_underwater.fsb",
    "sound/environment/environment_smoke.fsb",
};

const char* const ResourcePrecache::kModels[kModelCount] = {
    "models/devices/us/browning_plane.omod", "models/characters/matroz_anims.omod",
    "models/characters/us_officer_anims.omod", "models/structures/others/tank_1.omod",
    "models/structures/military/kishangar.omod", "models/structures/others/kontener_kupac2.omod",
    "models/devices/us/aa_28mm.omod", "models/devices/japan/flak_open.omod",
    "models/structures/houses/lakobarakk-2.omod", "models/structures/houses/lakobarakk-1.omod",
    "models/structures/hordok.omod", "models/structures/military/tent_03.omod",
    "models/structures/military/ortorony.omod", "models/structures/others/kontener_kupac3.omod",
    "models/structures/military/tent_04.omod", "models/structures/others/kontener_kupac1.omod",
    "models/structures/bunkers/cannonplatform-little.omod", "models/structures/others/lada_nagy.omod",
    "models/structures/obstacles/homokzsak_1.omod", "models/devices/japan/flak_gun.omod",
    "models/structures/military/raktar_a.omod", "models/structures/others/viztartaly_b.omod",
    "models/structures/bunkers/cannonplatform-big.omod", "models/devices/us/deck_gun_jap.omod",
    "models/structures/military/raktar_c.omod", "models/structures/military/building15.omod",
    "models/structures/military/tent_01.omod", "models/structures/others/kontener_kupac4.omod",
    "models/structures/others/watertank.omod", "models/structures/barakk_a.omod",
    "models/structures/others/borithato_kontener.omod", "models/devices/japan/kazamate_gun_ghost.omod",
    "models/structures/obstacles/homokzsak_2.omod", "models/structures/military/raktar_d.omod",
    "models/structures/others/silo.omod", "models/structures/barakk_e.omod",
    "models/structures/others/boathangar.omod", "models/structures/houses/civ-house-kicsi-oszlopos.omod",
    "models/structures/others/molo_fa_c_long.omod", "models/structures/bunkers/command_station.omod",
    "models/structures/obstacles/homokzsak_kupac1.omod", "models/structures/others/bala_nagy.omod",
    "models/devices/us/browning_ship.omod", "models/structures/bunkers/bunker-med.omod",
    "models/structures/houses/civ-house2b.omod", "models/structures/bunkers/newbunker-little.omod",
    "models/structures/obstacles/barbwire_01.omod", "models/structures/obstacles/barbwire_03.omod",
    "models/structures/houses/civ-house2b3.omod", "models/structures/military/raktar_b.omod",
    "models/structures/houses/civ-house2c.omod", "models/structures/military/hangar_aa.omod",
    "models/structures/bunkers/command_hq.omod", "models/structures/houses/civ-house-nagy-oszlopos.omod",
    "models/vehicles/planes/stat_avenger.omod", "models/structures/military/tent_02.omod",
    "models/structures/military/building14.omod", "models/structures/houses/civ-house1.omod",
    "models/structures/obstacles/barbwire_02.omod", "models/structures/military/hangar_a_long_b.omod",
};

ResourcePrecache::~ResourcePrecache()
{
    for (auto& model : m_Models)
        model = nullptr;
    for (auto& sound : m_Sounds)
        sound = nullptr;
    for (auto& texture : m_Textures)
        texture = nullptr;
}

void ResourcePrecache::Report(int step)
{
    // 153 items: the fraction runs from 0 to 152/153, never 1.
    static const float kPerItem = 1.0f / 153.0f;
    if (s_Loaders != nullptr)
        s_Loaders->Progress(1, static_cast<float>(step) * kPerItem);
}

void ResourcePrecache::LoadIngamePrecache()
{
    if (!m_Textures.empty())
        return;
    Orn::cLoadFileBlock block(Orn::tString<char>("IngamePrecache"), true);
    m_Textures.resize(kTextureCount);
    for (int i = 0; i < kTextureCount; ++i)
    {
        if (s_Loaders != nullptr)
            m_Textures[i].Attach(s_Loaders->LoadBaseTexture(kTextures[i]));
        Report(i);
    }
    m_Sounds.resize(kSoundCount);
    for (int j = 0; j < kSoundCount; ++j)
    {
        if (s_Loaders != nullptr)
            m_Sounds[j].Attach(s_Loaders->LoadSample(kSounds[j]));
        Report(kTextureCount + j);
    }
    m_Models.resize(kModelCount);
    for (int k = 0; k < kModelCount; ++k)
    {
        if (s_Loaders != nullptr)
            m_Models[k].Attach(s_Loaders->CreateTemplateFromFile(kModels[k]));
        Report(kTextureCount + kSoundCount + k);
    }
}
