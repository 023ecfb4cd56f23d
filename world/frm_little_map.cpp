#include "world/frm_little_map.h"

#include <cmath>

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

void TFrmLittleMap::RenderTerrain(int32_t tick) {
  if (OwnCharX == LastX && OwnCharY == LastY) return;
  ++renders_;
  const int32_t rx = RadarRangeX, ry = RadarRangeY;
  const int32_t w = rx * 64, h = ry * 48;
  if (large_.Width != w || large_.Height != h || large_.Bits.size() != size_t(w) * size_t(h)) {
    large_.SetExactSize(w, h);
  } else {
    std::fill(large_.Bits.begin(), large_.Bits.end(), uint16_t(0));
  }
  large_.Px = large_.Py = 0;
  large_.ResetClip();
  const int32_t ox = (OwnCharX - rx) * TMap::kCellWidth, oy = (OwnCharY - ry) * TMap::kCellHeight;
  if (Map) {
    const int32_t cx = Map->CenterX, cy = Map->CenterY;
    // Rows follow y and columns x.
    if (TileDataList)
      for (int32_t row = cy - ry; row <= cy + ry; ++row)
        for (int32_t col = cx - rx; col <= cx + rx; ++col) {
          const TMapCell cell = Map->GetCell(col, row);
          if (cell.GroundTile > kLastTileId) continue;
          const int32_t px = col * TMap::kCellWidth - ox, py = row * TMap::kCellHeight - oy;
          const TKwImage* g = TileDataList->GetTileImage(cell.GroundTile, cell.GroundTile == 0 ? 0 : cell.GroundFrame);
          if (g) large_.DrawImage(g, px + g->Px, py + g->Py, false);
          if (cell.OverlayTile >= 1 && cell.OverlayTile <= kLastTileId) {
            const TKwImage* o = TileDataList->GetTileImage(cell.OverlayTile, cell.OverlayFrame);
            if (o) large_.DrawImage(o, px + o->Px, py + o->Py, true);
          }
        }
    if (ObjectDataList)
      for (int32_t row = cy - ry; row <= cy + ry; ++row)
        for (int32_t col = cx - rx; col <= cx + rx; ++col) {
          const TMapCell cell = Map->GetCell(col, row);
          if (cell.ObjectId == 0 || !ObjectDataList->GetRecord(cell.ObjectId)) continue;
          const int32_t frame = StepMapObjectFrame(*Map, *ObjectDataList, col, row, tick);
          const TKwImage* img = ObjectDataList->GetImage(cell.ObjectId, frame);
          if (!img) continue;
          large_.DrawImageRemap(img, col * TMap::kCellWidth - ox + img->Px, row * TMap::kCellHeight - oy + img->Py,
                                kShadowKey, HalfBrightTable);
        }
    if (RoofDataList)
      for (int32_t row = cy + ry; row >= cy - ry; --row)
        for (int32_t col = cx - rx; col <= cx + rx; ++col) {
          const TMapCell cell = Map->GetCell(col, row);
          if (cell.RoofId == 0) continue;
          const TKwImage* img = RoofDataList->GetImage(cell.RoofId, 0);
          if (!img) continue;
          large_.DrawImageRemap(img, col * TMap::kCellWidth - ox + img->Px, row * TMap::kCellHeight - oy + img->Py,
                                kShadowKey, HalfBrightTable);
        }
  }
  LastX = OwnCharX;
  LastY = OwnCharY;
  const double down = double(h) / kHeight;
  ScaleNearestInto(large_, *TerrainImage, int32_t(std::nearbyint(w / down)), kHeight);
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
