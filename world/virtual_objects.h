// Invisible rectangular hover areas the server places on a map. They are
// never drawn; play input asks which one lies under the mouse (for a double
// click on it) and whether the one it hovered is still there. An area
// leaves only by the server's message to remove it (or with the list).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TVirtualObjectClass {
 public:
  TVirtualObjectClass(std::string_view name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t widthTiles,
                      int32_t heightTiles);
  virtual ~TVirtualObjectClass() = default;

  int32_t Id = 0;
  // Kept with the area; nothing in the client reads them.
  std::string Name;
  uint8_t Kind = 0;
  int32_t X = 0, Y = 0;            // cell
  // Pixels: tiles x 32, tiles x 24, the tiles held to 0 .. 65535 as the
  // server's message gives them.
  int32_t Width = 0, Height = 0;
  int32_t CenterX = 0, CenterY = 0;  // the cell's centre

  // Strictly inside: cx - w div 2 < px < cx + w - w div 2 and
  // cy - h div 2 < py < cy - h div 2 + h.
  bool Contains(int32_t px, int32_t py) const;
};

class TVirtualObjectListClass {
 public:
  TVirtualObjectListClass() = default;
  virtual ~TVirtualObjectListClass() = default;
  TVirtualObjectListClass(const TVirtualObjectListClass&) = delete;
  TVirtualObjectListClass& operator=(const TVirtualObjectListClass&) = delete;

  // Ignored when an area with the id exists, and once the list holds
  // kMaxHoverAreas (with one log line until one leaves).
  void Add(std::string_view name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t widthTiles,
           int32_t heightTiles);
  // The first area with the id goes.
  void Delete(int32_t id);
  TVirtualObjectClass* FindObject(int32_t id) const;
  // HoverVirtualObjectId := the id of the first area (in the order added)
  // containing the world pixel, else 0; returns it too.
  int32_t HitTest(int32_t px, int32_t py) const;
  void Clear() {
    FItems.clear();
    FFullLogged = false;
  }
  int32_t Count() const { return int32_t(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TVirtualObjectClass>> FItems;
  bool FFullLogged = false;
};
