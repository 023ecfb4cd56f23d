// The world around the own character: every character, ground item, map
// object, flying magic and hover area the server placed on the current map.
// The main dispatcher turns the server's appear, leave and change messages
// into calls here; the frame asks it once per frame to advance everything
// and to paint the scene and its labels into the back buffer; play input
// asks what lies under the mouse and whether a cell is free. Every other
// subsystem looks characters up by id through GetChar.
//
// One instance, the global CharList, made by the main form over ZimClass
// and freed with it; Clear empties it on every map change (the hover areas
// stay: only their own message removes them).
//
// Pointers the Get operations hand out stay valid only until the next
// message that may remove the object; callers do not keep them across
// frames.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_maps.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "platform/entry.h"
#include "world/char_class.h"
#include "world/dynamic_object.h"
#include "world/item_class.h"
#include "world/moving_magic.h"
#include "world/path_finder.h"
#include "world/virtual_objects.h"

class TBackScreen;
class TZimClass;
class TNamePainter;
struct TNamePassView;

// What the container reads from the bottom bar, built above it (0 while
// unset). The automation tools' options that change the hit test and the
// labels (checkwfsdie, Checkskin, Checkallskin, KwCheckBox_ShowItem) are
// read from AutomationSettings.
struct TCharListEntries {
  // Support points plus ticket points.
  platform::Entry<int32_t()> CertificationPoints;
  // The stage challenge's target character (0 = none).
  platform::Entry<int32_t()> ChallengeTargetId;
};
extern TCharListEntries CharListEntries;

// The names of all items shown need this many certification points; below
// them the label pass of that frame ends where it would show them.
inline constexpr int32_t kShowItemNamesPoints = 3000;

// The characters: arrival order (the order of update, paint and hit test)
// and an index by id that keeps the first character of a repeated id.
class TCharDataListclass {
 public:
  TCharDataListclass() = default;
  virtual ~TCharDataListclass() = default;
  TCharDataListclass(const TCharDataListclass&) = delete;
  TCharDataListclass& operator=(const TCharDataListclass&) = delete;

  std::vector<std::unique_ptr<TCharClass>> list;
  TIntegerKeyClass byId;

  // Appends; the index takes the character only when it lacks the id.
  TCharClass* Add(std::unique_ptr<TCharClass> c);
  TCharClass* Get(int32_t id) const { return static_cast<TCharClass*>(byId.Select(id)); }
  // The first listed character with the id, and the id's index entry.
  void Remove(int32_t id);
  void Clear();
  int32_t Count() const { return int32_t(list.size()); }

  // The character the guide arrow stands over: the challenge's target when
  // there is one, else, while guide names are active, the nearest living,
  // normally shown non-player whose name a guide names (the first listed
  // on a tie); 0 for none.
  int32_t GuideTargetId(int32_t challengeTargetId) const;
  // Names, titles, counts, booth titles, markers and speech of the
  // characters around the view centre (world/char_names.h).
  void PaintNames(TNamePainter& painter, const TNamePassView& view);
};

class TCharList {
 public:
  // Lists hold at most these many; one more is refused with a log line.
  static constexpr int32_t kMaxChars = 4096;
  static constexpr int32_t kMaxItems = 4096;
  static constexpr int32_t kMaxObjects = 4096;
  static constexpr int32_t kMaxMagics = 512;
  // The scene is painted in this many rows around the centre.
  static constexpr int32_t kSceneRows = 40;
  // The booth sign is this picture of the marker library.
  static constexpr int32_t kSaleSignImage = 11;
  // The UI archive's entry whose presence lets the booth sign file load.
  static constexpr const char* kSaleSignEntry = "sale.bmp";

  // `zim` gives every object it makes its pictures (none: all empty).
  explicit TCharList(TZimClass* zim);
  virtual ~TCharList();
  TCharList(const TCharList&) = delete;
  TCharList& operator=(const TCharList&) = delete;

  TCharDataListclass chars;
  std::vector<std::unique_ptr<TItemClass>> items;
  std::vector<std::unique_ptr<TMovingMagicClass>> magics;
  std::vector<std::unique_ptr<TDynamicObject>> objects;
  TZimClass* Zim = nullptr;
  // The booth sign: picture 11 of ".\etc\view.zim" (or ".\ect\view.zim"),
  // else the UI's sale picture, else nothing.
  TKwImage saleSignFile;
  TKwImageLib markerLib;
  const TKwImage* saleSign = nullptr;
  TVirtualObjectListClass hoverAreas;

  // Frees every character, item, magic and map object.
  void Clear();

  // ---- Characters -------------------------------------------------------
  // "name,guild,extra". No check for an id already listed (the server hides
  // the old one first).
  TCharClass* AddChar(std::string_view nameText, int32_t id, int32_t direction, int32_t x, int32_t y,
                      const TCharFeature& feature);
  TCharClass* GetChar(int32_t id) const { return chars.Get(id); }
  void RemoveChar(int32_t id) { chars.Remove(id); }
  // The character's pixel position into x and y; unchanged when absent.
  void GetCharPixelPos(int32_t id, int32_t& x, int32_t& y) const;

  // ---- Ground items -----------------------------------------------------
  TItemClass* AddItem(const std::string& name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t shape,
                      int32_t dye);
  TItemClass* GetItem(int32_t id) const;
  void SetItemGateTimer(int32_t id, bool open, int32_t firstSecs, int32_t openSecs, int32_t cycleSecs);
  void RemoveItem(int32_t id);

  // ---- Map objects ------------------------------------------------------
  // Updates the object with the id or makes a new one.
  TDynamicObject* SetDynamicObject(const std::string& name, int32_t id, int32_t x, int32_t y, int32_t shape,
                                   uint16_t startFrame, uint16_t endFrame, uint8_t mode,
                                   const TDynamicObjectCells& cells);
  void SetDynamicObjectAnim(int32_t id, uint8_t mode, uint16_t startFrame, uint16_t endFrame);
  TDynamicObject* GetDynamicObject(int32_t id) const;
  const std::vector<std::unique_ptr<TDynamicObject>>& GetDynamicObjectList() const { return objects; }
  void RemoveDynamicObject(int32_t id);

  // ---- Flying magic -----------------------------------------------------
  // Makes, starts and appends a magic; none when the list is full.
  TMovingMagicClass* AddMovingMagic(const TMovingMagicParams& params);
  // The dispatcher's form: heading from the source tile to the target tile.
  TMovingMagicClass* AddMovingMagic(int32_t sourceId, int32_t targetId, int32_t speed, int32_t sourceX,
                                    int32_t sourceY, int32_t targetX, int32_t targetY, int32_t shape,
                                    int32_t explosion, int32_t tick, int32_t kind);

  // ---- Questions --------------------------------------------------------
  // False when a shown character (dead ones too), a blocking item or a
  // blocking map object holds the cell.
  bool IsCellFree(int32_t x, int32_t y) const;
  // Every cell IsCellFree refuses (the path search's snapshot).
  void OccupiedCells(std::vector<TGridCell>& cells) const;
  // What lies under the world pixel, into the Hover* globals.
  void HitTest(int32_t px, int32_t py);
  bool HitsCharacter(const TCharClass& c, int32_t px, int32_t py) const;

  // ---- Frame ------------------------------------------------------------
  void Update(int32_t tick);
  void UpdateEffects(int32_t tick);
  // The scene into BackScreen around Map's centre cell.
  void PaintScene(int32_t tick);
  // Labels of map objects, markers and ground items (after the roofs).
  void PaintLabels(int32_t tick);
  // The same through a painter of the caller's (the names' drawing calls).
  void PaintLabels(TNamePainter& painter, int32_t tick);
  // One 4 x 4 dot per shown character onto the radar picture covering
  // w x h tiles around the own character.
  void PaintRadarDots(TKwImage& radar, int32_t w, int32_t h) const;

  // ---- Rules ------------------------------------------------------------
  // The id's last decimal digit (counted from 10000) marks a scene object.
  static bool IsSceneObjectId(int32_t id);
  // Trimmed, lower-cased, holds "gate", "portal" or "warp".
  static bool IsGateName(std::string_view name);
  static bool IsGateShape(int32_t shape);
  // A gate name, a gate shape, or a gate marker on the cell.
  static bool IsGateLike(std::string_view name, int32_t shape, int32_t x, int32_t y);
  // The object blocks its cells (and is drawn in its row).
  static bool IsBlockingObject(const TDynamicObject& o);

 private:
  void LoadSaleSigns();
  bool InRange(int32_t x, int32_t y) const;
  void PaintMapObjectRow(TBackScreen& screen, int32_t y, int32_t tick);
  void PaintCharacterWithEffects(TBackScreen& screen, TCharClass& c, int32_t tick);
  const TKwImage* SaleSignImage() const { return saleSign ? saleSign : &saleSignFile; }

  int32_t FCenterX = 0, FCenterY = 0;
  std::array<std::vector<TItemClass*>, kSceneRows> FRowItems;
  std::array<std::vector<TDynamicObject*>, kSceneRows> FRowObjects;
  std::array<std::vector<TCharClass*>, kSceneRows> FRowChars;
  bool FCharsFullLogged = false, FItemsFullLogged = false, FObjectsFullLogged = false, FMagicsFullLogged = false;
};

extern TCharList* CharList;

// The row a character at this pixel y is painted in: the row nearest to
// it, so a character walking down passes in front of its new row only once
// it crossed the half-row.
int32_t CharDrawRow(int32_t pixelY);

// The picture of a character: how the scene paints it and which pictures
// the hit test looks at (TCharClass::Picture).
void PaintCharacter(TBackScreen& screen, TCharClass& c, int32_t tick);
// The composed frame of a character drawn from layers (cropped, its
// offsets from the 160 x 160 frame's corner); none before its first
// composition.
const TKwImage* CharacterFrameImage(const TCharClass& c);
// The current sprite picture of a monster or NPC drawn from one sprite.
const TKwImage* CharacterSpriteImage(const TCharClass& c);

// Makes CharList over `zim` and connects it: the back buffer's own-posture
// question and the path grid's occupied cells. FreeCharList undoes both.
void CreateCharList(TZimClass* zim);
void FreeCharList();
