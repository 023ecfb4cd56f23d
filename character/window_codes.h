// How a move or use of an item or a martial art is told to the server: the
// one-byte window codes that name the places involved, the contents of the
// shared drag object while a slot is dragged, the 23-byte drop message
// (CM_DRAGDROP) and the 9-byte click record (CM_CLICK, CM_DBLCLICK,
// CM_MOUSEDOWN). Every window fills them the same way through these
// builders; each window decides itself which drops it accepts.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "net/message_catalogue.h"

class TDragItem;
namespace platform {
class Control;
}

// Window codes and what their slot numbers count.
inline constexpr uint8_t kWindowBag = 1;          // bag slot 0 .. 59
inline constexpr uint8_t kWindowWear = 2;         // wear slot 0 .. 14, fashion slot + 100
inline constexpr uint8_t kWindowPlayArea = 3;     // the id names the thing under the mouse
inline constexpr uint8_t kWindowBasicMagic = 4;   // BasicList 0 .. 19
inline constexpr uint8_t kWindowMagic = 5;        // MagicList 0 .. 29
inline constexpr uint8_t kWindowPouch = 7;        // pouch slot 0 .. 79
inline constexpr uint8_t kWindowShortcut = 28;    // bottom-bar shortcut 0 .. 7
inline constexpr uint8_t kWindowRiseMagic = 47;   // RiseList 0 .. 29
inline constexpr uint8_t kWindowMysteryMagic = 48;  // MysteryList 0 .. 29
inline constexpr uint8_t kWindowBestMagic = 49;   // BestList 0 .. 29

// The fashion page's slots travel as slot + 100.
inline constexpr int32_t kFashionSlotOffset = 100;

inline constexpr int32_t kDragDropSize = 23;
inline constexpr int32_t kClickRecordSize = 9;

using TDragDropBytes = std::array<uint8_t, kDragDropSize>;
using TClickRecord = std::array<uint8_t, kClickRecordSize>;

// A slot drag: key := the slot number, id, x and y := 0, window := code.
void FillSlotDrag(TDragItem& drag, int32_t key, int32_t windowCode);

// Starts dragging a slot label that holds something. In a scaled display
// mode the main form routes the mouse itself: DragItem is filled here and
// the main form's surface drag finishes it. Otherwise the toolkit drag of
// the label starts; its start-drag handler fills DragItem.
void StartSlotDrag(platform::Control& label, int32_t key, int32_t windowCode);

// The target side of a drop. Every field a window does not name stays 0;
// the play area names the thing under the mouse and its map cell.
struct TDropTarget {
  uint8_t Window = 0;
  int32_t Id = 0;
  uint16_t X = 0;
  uint16_t Y = 0;
  uint16_t Key = 0;
};

TDragDropBytes BuildDragDrop(const TDragItem& source, const TDropTarget& target);
// Builds and sends the drop; false when the connection's rate limit (20
// ticks for id 8) or a missing connection drops it.
bool SendDragDrop(const TDragItem& source, const TDropTarget& target);

TClickRecord BuildClickRecord(uint8_t id, uint8_t window, uint8_t shift, int32_t value, uint16_t slot);

// Clicks on martial-art slots wait in PendingClick for the frame:
// a double click, filled only while id 7 may be sent (else PendingClick
// stays zero); a press right of x 30 with the height above the label's
// foot in thirds; a single click on a basic slot.
void StoreArtDoubleClick(uint8_t window, int32_t slot);
void StoreArtMouseDown(uint8_t window, int32_t slot, int32_t x, int32_t y);
void StoreBasicArtClick(int32_t slot);

// The press value: (35 - min(y, 35)) div 3, y below 0 taken as 0.
int32_t ArtMouseDownValue(int32_t y);
