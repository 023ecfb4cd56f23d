#include "world/frm_little_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/client_state.h"
#include "engine/console.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "shell/dialogs/dialog_entries.h"
#include "world/map.h"
#include "world/object_animation.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

using platform::CpText;

TLittleMapEntries LittleMapEntries;
int32_t RadarRangeX = 30, RadarRangeY = 22;
TFrmLittleMap* FrmLittleMap = nullptr;

namespace {

constexpr uint16_t kLastTileId = 5119;
constexpr uint16_t kShadowKey = 31;

void Chat(const char* utf8) {
  DialogEntries.AddChat(CpText(utf8), MakeRGB555(22, 22, 0), 2);
}

void Console(const char* utf8, int32_t tick) {
  ConsoleLogUtf8(FrmConsole, 4, std::string(utf8) + std::to_string(tick));
}

}  // namespace

void ScaleNearestInto(const TKwImage& src, TKwImage& dst, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  if (dst.Width != w || dst.Height != h || dst.Bits.size() != size_t(w) * size_t(h)) dst.SetExactSize(w, h);
  dst.Px = dst.Py = 0;
  dst.ResetClip();
  if (src.IsEmpty()) {
    std::fill(dst.Bits.begin(), dst.Bits.end(), uint16_t(0));
    return;
  }
  const double fx = double(src.Width) / w, fy = double(src.Height) / h;
  // The source column of each destination column, once per scale.
  static thread_local std::vector<int32_t> columns;
  columns.resize(size_t(w));
  for (int32_t j = 0; j < w; ++j) columns[size_t(j)] = std::min(int32_t(std::trunc(fx * j)), src.Width - 1);
  for (int32_t i = 0; i < h; ++i) {
    const uint16_t* srow = src.Row(std::min(int32_t(std::trunc(fy * i)), src.Height - 1));
    uint16_t* drow = dst.Row(i);
    for (int32_t j = 0; j < w; ++j) drow[j] = srow[columns[size_t(j)]];
  }
}

TFrmLittleMap::TFrmLittleMap(platform::EventLoop& loop) : loop_(loop) {}

TFrmLittleMap::~TFrmLittleMap() {
  FormDestroy();
  DestroyComponents();
  if (FrmLittleMap == this) FrmLittleMap = nullptr;
}

void TFrmLittleMap::Layout() {
  platform::Layout lay(*this, "FrmLittleMap", 640, 0, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwILabel_littlemap = lay.Add<TKwILabel>("KwILabel_littlemap", 0, 0, kWidth, kHeight);
  KwButton_Small = lay.Add<TKwButton>("KwButton_Small", 113, 0, 15, 15);
  KwButton_Big = lay.Add<TKwButton>("KwButton_Big", 128, 0, 15, 15);
  KwButton_Close = lay.Add<TKwButton>("KwButton_Close", 143, 0, 15, 15);
  lay.Done();
  KwForm->Color = 0;
  KwForm->ShowMethod = FSM_NONE;
  KwILabel_littlemap->SetKDXForm(KwForm);
  for (TKwButton* b : {KwButton_Small, KwButton_Big, KwButton_Close}) b->SetKDXForm(KwForm);
}

void TFrmLittleMap::FormCreate() {
  if (!BeginCreate()) return;
  Layout();
  Register();
  FrameImage = std::make_unique<TKwImage>(kWidth, kHeight, 0, 0);
  if (BmpPgk) BmpPgk->LoadImageUtf8("小地图边框.bmp", *FrameImage);
  FrameImage->TransparentColor = 0;
  KwButton_Small->OnClick = [this](platform::Control*) { KwButton_SmallClick(); };
  KwButton_Big->OnClick = [this](platform::Control*) { KwButton_BigClick(); };
  KwButton_Close->OnClick = [this](platform::Control*) { KwButton_CloseClick(); };
  KwForm->OnKdxPaint = [this](TKwImage* image) { KwFormKdxPaint(image); };
  int32_t x = 113;
  for (TKwButton* b : {KwButton_Small, KwButton_Big, KwButton_Close}) {
    b->SetBounds(x, 0, 15, 15);
    b->BringToFront();
    x += 15;
  }
  SetBounds(640, 0, kWidth, kHeight);
  LastX = LastY = 0;
  KwILabel_littlemap->SetBounds(0, 0, kWidth, kHeight);
  TerrainImage = std::make_unique<TKwImage>(kWidth, kHeight, 0, 0);
  Timer1 = loop_.AddTimer(kTimerInterval, [this] { Timer1Timer(); });
  // On from the start: the frame shows it once play begins, and closing
  // it tells how to bring it back.
  SetVisible(true);
  KwForm->Changed();
}

void TFrmLittleMap::FormDestroy() {
  if (!BeginDestroy()) return;
  if (Timer1) loop_.RemoveTimer(Timer1);
  Timer1 = 0;
  if (KwForm) KwForm->OnKdxPaint = nullptr;
  Unregister();
}

void TFrmLittleMap::Timer1Timer() {
  if (Visible()) Refresh(GameTick);
}

void TFrmLittleMap::KwButton_BigClick() {
  if (RadarRangeX == 30 && RadarRangeY == 22) {
    Chat("지금이 가장 큰 상태입니다");
    return;
  }
  RadarRangeX = 30;
  RadarRangeY = 22;
  LastX = LastY = 0;
}

void TFrmLittleMap::KwButton_SmallClick() {
  if (RadarRangeX == 60 && RadarRangeY == 44) {
    Chat("지금이 가장 작은 상태입니다");
    return;
  }
  RadarRangeX = 60;
  RadarRangeY = 44;
  LastX = LastY = 0;
}

void TFrmLittleMap::KwButton_CloseClick() {
  Console("작은지도 닫기", GameTick);
  SetVisible(false);
  Chat("작은지도를 닫았습니다，다시 켜시려면 Insert 좌판 키를 누르세요");
}

void TFrmLittleMap::KwFormKdxPaint(TKwImage*) { Console("작은지도를 다시 로드합니다", GameTick); }

void TFrmLittleMap::Refresh(int32_t tick) {
  Console("다시로드", tick);
  RenderTerrain(tick);
  TerrainImage->CopyTo(work_);
  LittleMapEntries.PaintRadarDots(work_, 2 * RadarRangeX, 2 * RadarRangeY);
  if (shown_.Width != kWidth || shown_.Height != kHeight) shown_.SetExactSize(kWidth, kHeight);
  std::fill(shown_.Bits.begin(), shown_.Bits.end(), uint16_t(0));
  shown_.ResetClip();
  work_.GetImage(&shown_, (work_.Width - kWidth) / 2, 0);
  shown_.DrawImage(FrameImage.get(), 0, 0, true);
  KwILabel_littlemap->SetImage(&shown_);
}

namespace {

// The three ways the terrain is drawn: ground opaque, overlays keyed on
// their transparent colour, objects and roofs with the shadow key.
enum class TDrawOp { Copy, Keyed, Shadow };

// Draws straight into a full-size picture.
struct TFullCanvas {
  TKwImage& image;
  void Draw(const TKwImage* src, int32_t x, int32_t y, TDrawOp op) {
    if (!src) return;
    switch (op) {
      case TDrawOp::Copy:
        image.DrawImage(src, x, y, false);
        break;
      case TDrawOp::Keyed:
        image.DrawImage(src, x, y, true);
        break;
      case TDrawOp::Shadow:
        image.DrawImageRemap(src, x, y, kShadowKey, HalfBrightTable);
        break;
    }
  }
};

// A full-size picture of which only the pixels a nearest-neighbour scale
// keeps are drawn, straight into the scaled picture: every draw reaches
// the kept pixels in the same order as on the full picture, so the result
// is the full render scaled, at a small part of its cost.
class TSampledCanvas {
 public:
  void Reset(int32_t fullW, int32_t fullH, int32_t outW, int32_t outH, TKwImage& out) {
    out_ = &out;
    fullW_ = fullW;
    fullH_ = fullH;
    if (out.Width != outW || out.Height != outH || out.Bits.size() != size_t(outW) * size_t(outH))
      out.SetExactSize(outW, outH);
    else
      std::fill(out.Bits.begin(), out.Bits.end(), uint16_t(0));
    out.Px = out.Py = 0;
    out.ResetClip();
    Samples(fullW, outW, cols_, colFrom_);
    Samples(fullH, outH, rows_, rowFrom_);
  }

  void Draw(const TKwImage* src, int32_t x, int32_t y, TDrawOp op) {
    if (!src || src->IsEmpty() || !out_) return;
    const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
    const int64_t r = std::min<int64_t>(int64_t(x) + src->Width, fullW_);
    const int64_t b = std::min<int64_t>(int64_t(y) + src->Height, fullH_);
    if (r <= l || b <= t) return;
    const int32_t j0 = colFrom_[size_t(l)], j1 = colFrom_[size_t(r)];
    const int32_t i0 = rowFrom_[size_t(t)], i1 = rowFrom_[size_t(b)];
    if (j0 >= j1 || i0 >= i1) return;
    // The kit's rules for a key no 16-bit pixel can equal, and for a
    // transparent colour that is the shadow key itself.
    const bool keyed = src->TransparentColor <= 0xFFFF;
    const uint16_t trans = uint16_t(src->TransparentColor);
    TDrawOp how = op;
    if (how == TDrawOp::Keyed && !keyed) how = TDrawOp::Copy;
    if (how == TDrawOp::Shadow && keyed && trans == kShadowKey) how = TDrawOp::Keyed;
    for (int32_t i = i0; i < i1; ++i) {
      const uint16_t* srow = src->Row(rows_[size_t(i)] - y) - x;
      uint16_t* drow = out_->Row(i);
      for (int32_t j = j0; j < j1; ++j) {
        const uint16_t v = srow[cols_[size_t(j)]];
        switch (how) {
          case TDrawOp::Copy:
            drow[j] = v;
            break;
          case TDrawOp::Keyed:
            if (v != trans) drow[j] = v;
            break;
          case TDrawOp::Shadow:
            if (v == kShadowKey)
              drow[j] = HalfBrightTable[drow[j]];
            else if (!keyed || v != trans)
              drow[j] = v;
            break;
        }
      }
    }
  }

 private:
  // at[k]: the full coordinate out pixel k shows (TKwImage::Resize's
  // choice); from[v]: the first out pixel showing a coordinate >= v.
  static void Samples(int32_t full, int32_t out, std::vector<int32_t>& at, std::vector<int32_t>& from) {
    at.resize(size_t(out));
    const double f = double(full) / out;
    for (int32_t k = 0; k < out; ++k) at[size_t(k)] = std::min(int32_t(std::trunc(f * k)), full - 1);
    from.assign(size_t(full) + 1, out);
    int32_t k = 0;
    for (int32_t v = 0; v <= full; ++v) {
      while (k < out && at[size_t(k)] < v) ++k;
      from[size_t(v)] = k;
    }
  }

  TKwImage* out_ = nullptr;
  int32_t fullW_ = 0, fullH_ = 0;
  std::vector<int32_t> cols_, rows_, colFrom_, rowFrom_;
};

// An object's frame: the library's frame cache holds the same picture as
// its one-off copy for every frame the object has; a frame it lacks draws
// the blank picture either way.
const TKwImage* FramePicture(TObjectDataList& list, const TObjectRecord& rec, int32_t frame) {
  if (frame < 0 || frame >= rec.FrameCount) return &list.Blank;
  return list.GetObjectImage(rec.Id, frame);
}

// The ground, the map objects (stepping their animation) and the roofs
// of the cells around the own one; rows follow y and columns x.
template <class Canvas>
void DrawTerrain(Canvas& canvas, int32_t tick) {
  if (!Map) return;
  const int32_t rx = RadarRangeX, ry = RadarRangeY;
  const int32_t ox = (OwnCharX - rx) * TMap::kCellWidth, oy = (OwnCharY - ry) * TMap::kCellHeight;
  const int32_t cx = Map->CenterX, cy = Map->CenterY;
  auto at = [&](const TKwImage* img, int32_t col, int32_t row, TDrawOp op) {
    if (img) canvas.Draw(img, col * TMap::kCellWidth - ox + img->Px, row * TMap::kCellHeight - oy + img->Py, op);
  };
  if (TileDataList)
    for (int32_t row = cy - ry; row <= cy + ry; ++row)
      for (int32_t col = cx - rx; col <= cx + rx; ++col) {
        const TMapCell cell = Map->GetCell(col, row);
        if (cell.GroundTile > kLastTileId) continue;
        at(TileDataList->GetTileImage(cell.GroundTile, cell.GroundTile == 0 ? 0 : cell.GroundFrame), col, row,
           TDrawOp::Copy);
        if (cell.OverlayTile >= 1 && cell.OverlayTile <= kLastTileId)
          at(TileDataList->GetTileImage(cell.OverlayTile, cell.OverlayFrame), col, row, TDrawOp::Keyed);
      }
  if (ObjectDataList)
    for (int32_t row = cy - ry; row <= cy + ry; ++row)
      for (int32_t col = cx - rx; col <= cx + rx; ++col) {
        const TMapCell cell = Map->GetCell(col, row);
        if (cell.ObjectId == 0) continue;
        const TObjectRecord* rec = ObjectDataList->GetRecord(cell.ObjectId);
        if (!rec) continue;
        const int32_t frame = rec->AnimKind == 1 ? StepMapObjectFrame(*Map, *ObjectDataList, col, row, tick) : 0;
        at(FramePicture(*ObjectDataList, *rec, frame), col, row, TDrawOp::Shadow);
      }
  if (RoofDataList)
    for (int32_t row = cy + ry; row >= cy - ry; --row)
      for (int32_t col = cx - rx; col <= cx + rx; ++col) {
        const TMapCell cell = Map->GetCell(col, row);
        if (cell.RoofId == 0) continue;
        if (const TObjectRecord* rec = RoofDataList->GetRecord(cell.RoofId))
          at(FramePicture(*RoofDataList, *rec, 0), col, row, TDrawOp::Shadow);
      }
}

// The scaled picture's width for a full one w x h: height 150 and the
// width in proportion.
int32_t ScaledWidth(int32_t w, int32_t h) {
  return int32_t(std::nearbyint(w / (double(h) / TFrmLittleMap::kHeight)));
}

}  // namespace

void RenderRadarTerrainFull(TKwImage& full, int32_t tick) {
  full.SetExactSize(RadarRangeX * 64, RadarRangeY * 48);
  TFullCanvas canvas{full};
  DrawTerrain(canvas, tick);
}

struct TFrmLittleMap::TCanvasHolder {
  TSampledCanvas canvas;
};

void TFrmLittleMap::RenderTerrain(int32_t tick) {
  if (OwnCharX == LastX && OwnCharY == LastY) return;
  ++renders_;
  RenderWidth = RadarRangeX * 64;
  RenderHeight = RadarRangeY * 48;
  if (!sampler_) sampler_ = std::make_unique<TCanvasHolder>();
  sampler_->canvas.Reset(RenderWidth, RenderHeight, ScaledWidth(RenderWidth, RenderHeight), kHeight, *TerrainImage);
  DrawTerrain(sampler_->canvas, tick);
  LastX = OwnCharX;
  LastY = OwnCharY;
}

namespace {
std::unique_ptr<TFrmLittleMap>& Holder() {
  // The loop is made first so that it outlives the window's timers.
  platform::EventLoop::Main();
  static std::unique_ptr<TFrmLittleMap> holder;
  return holder;
}
}  // namespace

void CreateFrmLittleMap() {
  DestroyFrmLittleMap();
  Holder() = std::make_unique<TFrmLittleMap>(platform::EventLoop::Main());
  FrmLittleMap = Holder().get();
  FrmLittleMap->FormCreate();
}

void DestroyFrmLittleMap() {
  Holder().reset();
  FrmLittleMap = nullptr;
}
