#pragma once
// What the interface, weapon, camera, HUD and music script functions ask of owners that are
// not in the game yet: the tactical map, the gun control panel, the HUD's counter frames, the
// game camera and the movie camera panel, the game units' last-shot record, the music
// manager, the localisation kit, the unit type manager, the file system's load blocks and the
// GUI manager. Each owner (or a test) installs one object; every operation of the base answers
// false, "not available", and the script function then reports that and changes nothing.
#include <string>
#include <vector>

class MGameUnit;
class SGameEntity;

namespace Orn
{
class c3dNode;
class cGuiElement;
struct cVector3;
class cMatrix4x4;
} // namespace Orn

class TvLuaInterfaceAccess
{
public:
    virtual ~TvLuaInterfaceAccess() = default;

    // Interface elements: visible means the element's scene node exists and shows.
    virtual bool IsGuiVisible(Orn::cGuiElement* element, bool& visible) { (void)element, (void)visible; return false; }

    // The tactical map of the in-game view.
    // The world x and z under the cursor as of the map's last frame update.
    virtual bool GetMapCursor(float& x, float& z) { (void)x, (void)z; return false; }
    // Null releases the forced cursor.
    virtual bool ForceMapCursor(const Orn::cVector3* position) { (void)position; return false; }
    virtual bool GetMapZoom(int& step) { (void)step; return false; }
    // Every terrain part of that part name (any case) shows (true) or hides.
    virtual bool SetTerrainPartVisibility(const char* name, bool visible) { (void)name, (void)visible; return false; }
    virtual bool ForceArrows(SGameEntity* unit, bool on) { (void)unit, (void)on; return false; }
    virtual bool SetMapUnitHighlight(SGameEntity* unit, bool on) { (void)unit, (void)on; return false; }
    // The top-level nodes of the map's own 3-D scene (its terrain models), in scene order.
    virtual bool MapSceneNodes(std::vector<Orn::c3dNode*>& topLevel) { (void)topLevel; return false; }

    // The gun control panel's current role state (0-6).
    virtual bool GunControlState(int& state) { (void)state; return false; }
    // The simulation time the unit last fired a projectile of the bullet class type.
    virtual bool LastShotTime(MGameUnit* unit, int type, float& time) { (void)unit, (void)type, (void)time; return false; }

    // The game camera: world matrix and field of view (radians); the options' base field of view.
    virtual bool GameCamera(Orn::cMatrix4x4& world, float& fov) { (void)world, (void)fov; return false; }
    virtual bool BaseFov(float& fov) { (void)fov; return false; }
    // The movie camera panel's usable camera placed (angles in degrees: pitch, heading, roll),
    // then zoomed.
    virtual bool MovieCameraSetPosRot(const Orn::cVector3& position, const Orn::cVector3& degrees)
    {
        (void)position, (void)degrees;
        return false;
    }
    virtual bool MovieCameraSetZoom(float zoom) { (void)zoom; return false; }

    // The HUD counters panel of a player slot, through the counter message.
    virtual bool ShowUnitHP(int slot, const std::vector<SGameEntity*>& units, const std::string& label)
    {
        (void)slot, (void)units, (void)label;
        return false;
    }
    virtual bool HideUnitHP(int slot) { (void)slot; return false; }
    // Colours -1: the frame without colour boxes.
    virtual bool ShowScore(int index, int slot, const std::string& first, const std::string& second, int firstColour,
                           int secondColour)
    {
        (void)index, (void)slot, (void)first, (void)second, (void)firstColour, (void)secondColour;
        return false;
    }
    virtual bool HideScore(int index, int slot) { (void)index, (void)slot; return false; }

    // The music manager: level 0-8, and the music channel's suspension.
    virtual bool SetMusicLevel(int level) { (void)level; return false; }
    virtual bool SuspendMusic(bool suspend) { (void)suspend; return false; }
    // The localisation kit's selected data paths, and loading them without forcing.
    virtual bool SelectLockitData(const char* path) { (void)path; return false; }
    virtual bool LoadLockitData() { return false; }
    // The unit type manager: marks the party and builds the description; the replaced type.
    virtual bool PrepareClass(int id, int party) { (void)id, (void)party; return false; }
    virtual bool ReplacedClass(int id, int& replaced) { (void)id, (void)replaced; return false; }
    // Opens a load block of the file system (closed by the script host after the call).
    virtual bool BeginLoadFileBlock(const char* name) { (void)name; return false; }
    virtual bool ShowScreen(const char* name) { (void)name; return false; }

    // The rain model's drop fraction, also the air ambient sound's volume scale.
    virtual bool SetRainFraction(float fraction) { (void)fraction; return false; }
    // The top-level nodes of the game's 3-D scene; the alpha of a node that is a cloud object
    // (false, and nothing changed, for any other node).
    virtual bool GameSceneNodes(std::vector<Orn::c3dNode*>& topLevel) { (void)topLevel; return false; }
    virtual bool SetCloudAlpha(Orn::c3dNode* node, float alpha) { (void)node, (void)alpha; return false; }

    // The objectives panel: opened or closed (a locked panel stays as it is), and its lock.
    virtual bool SetObjectivesActive(bool open) { (void)open; return false; }
    virtual bool SetObjectivesLocked(bool locked) { (void)locked; return false; }
    // The debriefing's objective lists sent to every client, then its local results refreshed.
    virtual bool RefreshClientObjectives() { return false; }

    // The warning manager's sensitive units (hit warnings about them are never throttled).
    virtual bool AddSensitiveUnit(SGameEntity* unit) { (void)unit; return false; }
    // A fish school of the kind at the position.
    virtual bool InsertFishSchool(int kind, const Orn::cVector3& position) { (void)kind, (void)position; return false; }
    // The unit the HUD's target information panel shows (null: none).
    virtual bool TargetInfoTarget(SGameEntity*& unit) { (void)unit; return false; }
    // The text last given to a text element, before localisation; false for no text element.
    virtual bool GuiRawText(Orn::cGuiElement* element, std::string& text) { (void)element, (void)text; return false; }

    // What the class enumeration steps through; these reach the game object when there is one.
    // One interface update and one rendered frame.
    virtual bool GameCycle();
    virtual bool UnloadLibs();
    // The local player's party.
    virtual bool SetLocalParty(int party);
};

void SetTvLuaInterfaceAccess(TvLuaInterfaceAccess* access);
// Never null: a base object that answers "not available" stands in while nothing is installed.
TvLuaInterfaceAccess& GetTvLuaInterfaceAccess();
