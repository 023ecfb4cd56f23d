// Generated art of the back buffer and the image-library holders: rain and
// snow particles for "ect.pgk", the character painter's marker libraries,
// twenty-two item icons ("item.zim"), martial-art icons ("newmagic.zim"), the
// item icon sheet ("item1000.bmp") and the windows' miscellaneous pictures
// ("ect\munetc.Zim"). Used by the demo-folder builder, the tests and the
// benchmarks. Plain library code: no test framework in here.
#pragma once
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "tests/support/data_fixtures.h"

namespace scene_art {

// A slanted drop, then three splash frames.
std::vector<TKwImage> RainFrames();
// A flake, then its melt.
std::vector<TKwImage> SnowFrames();
// 32 x 32 icons: potions, blades, armour, rings, scrolls ... each its own
// shape and colour; 20 is armour in green levels that dyes colour, 21 a
// crate; then, up to shape kItemIconCount - 1, nine kinds in turn
// (weapons, robes, hats, shoes, rings, potions, herbs, gems, books), one
// hue per kind, each variant shaded and shaped a little apart.
enum class ItemIconKind { Weapon, Robe, Hat, Shoes, Ring, Potion, Herb, Gem, Book };
inline constexpr int kItemIconCount = 585;
inline constexpr int kFirstKindIcon = 22;
// The icon number of a kind's variant (variants 0 .. 61 of every kind).
int ItemIconShape(ItemIconKind kind, int variant);
std::vector<TKwImage> ItemIcons();
// Martial-art emblems: the first six suns; then badges, one hue per art
// group, with a sign of their own, up to kMagicIconCount - 1.
inline constexpr int kMagicIconCount = 120;
std::vector<TKwImage> MagicIcons();
// The marker pictures: name icons ("sets.zim"), their companions
// ("setc.zim") and the effect markers ("_1105.eft"; picture 4 is the state
// marker).
std::vector<TKwImage> NameIcons();
std::vector<TKwImage> EffectMarkers();
// A hundred button and frame pieces of the windows.
std::vector<TKwImage> MiscPictures();

// The battle HUD's library ("ect\persw.Zim"): 0, 1 the left frame parts,
// 2, 3 the right ones, 4 the centre emblem, 5 a red-to-yellow gauge column,
// 6 a dark pip, 7 a lit pip, 8 and 9 the two parts of the centre box, key
// colour 31 inside.
std::vector<TKwImage> BattlePictures();
// The countdown pictures, outlined: "READY", "5" .. "1", "START".
std::vector<TKwImage> EventCountdownPictures();
// The frame around the boss health bar (108 x 11, open inside).
TKwImage BossHpFramePicture();
// "ect\persw.Zim", "UI\EventCountdown\*.bmp" and "UI\Boss\BossHPFrame.bmp"
// under the program folder (folders made as needed).
bool WriteBattleHudArt(const std::string& programDir);

// "rain.zim" and "snow.zim", the entries of the miscellaneous archive.
std::vector<fixtures::PgkEntry> EctArchiveEntries();
// "item1000.bmp": the item icons on a sheet of 32 x 32 cells, for BmpPgk.
std::vector<uint8_t> ItemSheetBmp();

// "item.zim" and "newmagic.zim" in the program folder: the two libraries
// the main form cannot be created without. False when a write fails.
bool WriteIconLibraries(const std::string& programDir);
// Everything else above that lies loose in the client folder: the marker
// libraries and "ect\munetc.Zim" (folders "ect" and "effect" must exist).
bool WriteLooseSceneArt(const std::string& programDir);

}  // namespace scene_art
