#include "engine/kw_form.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/form_layout.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::Form;
using platform::Layout;
using platform::WinControl;

uint16_t PixelAt(const TKwImage& img, int x, int y) { return img.Bits[y * img.Width + x]; }

// A kit control stand-in: fills its rectangle with one colour by the
// drawing contract.
class Block : public platform::Control, public KwDrawable {
 public:
  explicit Block(platform::Component* owner) : platform::Control(owner) {}
  void KdxDraw() override {
    ++draws;
    if (!KwCanDraw(*this, KDXForm)) return;
    int x, y;
    KwPlace(*this, KDXForm, x, y);
    auto img = fixtures::SolidImage(Width(), Height(), color);
    KDXForm->Surface->DrawImage(img.get(), x, y, false);
  }
  bool KdxAnimating() const override { return animated && Visible(); }
  TKwForm* KDXForm = nullptr;
  uint16_t color = 0;
  bool animated = false;
  int draws = 0;
};

constexpr uint16_t kBack = (10 << 10) | (10 << 5) | 10;  // the back buffer's colour
constexpr uint16_t kRed = 31 << 10;

// A 16x8 window at (8, 4) with one 4x4 block at (2, 2) on a 64x48 target.
struct Win : ::testing::Test {
  Form form;
  TKwForm* kw = nullptr;
  Block* block = nullptr;
  std::unique_ptr<TKwImage> target = fixtures::SolidImage(64, 48, kBack);

  void SetUp() override {
    Layout lay(form, "FrmTest", 8, 4, 16, 8);
    kw = lay.Add<TKwForm>("KwForm");
    block = lay.Add<Block>("Block", 2, 2, 4, 4);
    block->KDXForm = kw;
    block->color = kRed;
    lay.Done();
    form.Show();
  }
  uint16_t At(int x, int y) const { return PixelAt(*target, x, y); }
};

TEST_F(Win, LoadedSizesSurfaceAndFirstPaintWaitsForAChange) {
  EXPECT_EQ(kw->Surface->Width, 16);
  EXPECT_EQ(kw->Surface->Height, 8);
  EXPECT_FALSE(kw->Dirty);
  kw->PaintTo(target.get());  // clean: blits the blank surface, no rebuild
  EXPECT_EQ(block->draws, 0);
  EXPECT_EQ(At(8 + 2, 4 + 2), 0);
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(block->draws, 1);
  EXPECT_FALSE(kw->Dirty);
  EXPECT_EQ(At(8 + 2, 4 + 2), kRed);
  EXPECT_EQ(At(8 + 5, 4 + 5), kRed);
  EXPECT_EQ(At(8 + 6, 4 + 6), 0);  // the surface's clear colour
  EXPECT_EQ(At(7, 3), kBack);      // outside the window
  // A clean window is not rebuilt: a change without Changed() stays unseen.
  block->color = 1;
  kw->PaintTo(target.get());
  EXPECT_EQ(At(8 + 2, 4 + 2), kRed);
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(At(8 + 2, 4 + 2), 1);
}

TEST_F(Win, ShowMethods) {
  InitKwColorTables();
  const uint16_t surfaceColor = 31;  // pure blue: the darkening key
  kw->Color = 0xABCD0000u | surfaceColor;  // only the low 16 bits count
  struct Case {
    TShowMethod method;
    bool transparent;
    uint16_t background;  // where the surface shows its clear colour
    uint16_t onBlock;     // where the red block is
  };
  const uint16_t darker = (5 << 10) | (5 << 5) | 5;
  // Overlay at 20 %: a brighter channel becomes 20 % back buffer and 80 %
  // surface (26 in hundredths, 27 when the weight is kept in 32nds); darker
  // channels stay 10.
  const uint16_t overlayRed = (27 << 10) | (10 << 5) | 10;
  const uint16_t overlayBlue = (10 << 10) | (10 << 5) | 27;
  const Case cases[] = {
      {FSM_NONE, false, surfaceColor, kRed},
      {FSM_DARKEN, false, darker, kRed},
      {FSM_ImageOveray, false, overlayBlue, overlayRed},
      {FSM_DITHER, false, kBack, kBack},  // level 4: the checker blit draws nothing
  };
  for (const Case& c : cases) {
    target->Clear(kBack);
    kw->ShowMethod = c.method;
    kw->TransParent = c.transparent;
    kw->Changed();
    kw->PaintTo(target.get());
    auto near = [](uint16_t got, uint16_t want) {  // the overlay's rounding may differ by one
      return got == want || got == want - 1 || got == want - (1 << 10);
    };
    if (c.method != FSM_ImageOveray) {
      EXPECT_EQ(At(8 + 10, 4 + 1), c.background) << c.method;
      EXPECT_EQ(At(8 + 3, 4 + 3), c.onBlock) << c.method;
      continue;
    }
    EXPECT_PRED2(near, At(8 + 10, 4 + 1), c.background) << c.method;
    EXPECT_PRED2(near, At(8 + 3, 4 + 3), c.onBlock) << c.method;
  }
}

TEST_F(Win, TransparentSkipsColourZeroOnly) {
  kw->TransParent = true;  // Color 0
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(At(8 + 10, 4 + 1), kBack);
  EXPECT_EQ(At(8 + 3, 4 + 3), kRed);
}

TEST_F(Win, HiddenOwnerDrawsNothingAndKeepsDirty) {
  form.Hide();
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_TRUE(kw->Dirty);
  EXPECT_EQ(block->draws, 0);
  EXPECT_EQ(At(8 + 3, 4 + 3), kBack);
  form.Show();
  kw->PaintTo(target.get());
  EXPECT_FALSE(kw->Dirty);
  EXPECT_EQ(At(8 + 3, 4 + 3), kRed);
}

TEST_F(Win, BackImageSetsSurfaceSizeEvenWhenLargerThanWindow) {
  kw->BackImage = fixtures::SolidImage(24, 12, 7);
  kw->HasBackImage = true;
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(kw->Surface->Width, 24);
  EXPECT_EQ(At(8 + 23, 4 + 11), 7);  // beyond the 16x8 window
  EXPECT_EQ(At(8 + 3, 4 + 3), kRed);  // controls over the picture
}

TEST_F(Win, AnimatedControlKeepsRebuildingUntilOneFrameAfterItStops) {
  block->animated = true;
  kw->Changed();
  for (int i = 0; i < 3; ++i) kw->PaintTo(target.get());
  EXPECT_EQ(block->draws, 3);
  EXPECT_TRUE(kw->Dirty);
  block->animated = false;
  kw->PaintTo(target.get());  // this rebuild finds nothing animated
  kw->PaintTo(target.get());
  EXPECT_EQ(block->draws, 4);
  EXPECT_FALSE(kw->Dirty);
  block->animated = true;
  block->Hide();  // a hidden animated control does not animate
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_FALSE(kw->Dirty);
}

TEST_F(Win, DrawOrderIsCreationOrderAndPaintHookDrawsLast) {
  auto* over = new Block(&form);  // added at run time: drawn after the first
  over->SetParent(&form);
  over->SetBounds(4, 4, 4, 4);
  over->KDXForm = kw;
  over->color = 2;
  block->BringToFront();  // hit-test order does not change drawing
  kw->OnKdxPaint = [](TKwImage* s) { s->Bits[0] = 3; };
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(At(8 + 3, 4 + 3), kRed);
  EXPECT_EQ(At(8 + 5, 4 + 5), 2);
  EXPECT_EQ(At(8, 4), 3);
}

TEST(KwForm, ParentPanelsHideAndPlaceOneLevelOnly) {
  Form form;
  Layout lay(form, "F", 0, 0, 40, 40);
  auto* kw = lay.Add<TKwForm>("KwForm");
  auto* outer = lay.Add<WinControl>("Outer", 10, 10, 30, 30);
  auto* inner = lay.In(outer).Add<WinControl>("Inner", 5, 5, 20, 20);
  auto* onOuter = lay.In(outer).Add<Block>("OnOuter", 1, 1, 2, 2);
  auto* onInner = lay.In(inner).Add<Block>("OnInner", 2, 2, 2, 2);
  lay.Done();
  for (Block* b : {onOuter, onInner}) {
    b->KDXForm = kw;
    b->color = kRed;
  }
  form.Show();
  auto target = fixtures::SolidImage(40, 40, kBack);
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(PixelAt(*target, 11, 11), kRed);  // outer + own
  // Inside a panel inside a panel: only the direct parent's offset counts.
  EXPECT_EQ(PixelAt(*target, 5 + 2, 5 + 2), kRed);
  EXPECT_EQ(PixelAt(*target, 10 + 5 + 2, 10 + 5 + 2), 0);
  // A hidden parent hides the control; the grandparent is not looked at.
  inner->Hide();
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(PixelAt(*target, 7, 7), 0);
  inner->Show();
  outer->Hide();
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(PixelAt(*target, 11, 11), 0);
  EXPECT_EQ(PixelAt(*target, 7, 7), kRed);
}

TEST(KwForm, EmptyWindowIsARectangleOfItsColour) {
  Form form;
  Layout lay(form, "F", 2, 2, 8, 4);
  auto* kw = lay.Add<TKwForm>("KwForm");
  lay.Done();
  form.Show();
  auto target = fixtures::SolidImage(16, 16, kBack);
  kw->Color = 5;
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(PixelAt(*target, 2, 2), 5);
  EXPECT_EQ(PixelAt(*target, 9, 5), 5);
  EXPECT_EQ(PixelAt(*target, 10, 6), kBack);
  // Resized window: the surface follows the owner at the next rebuild.
  form.SetBounds(2, 2, 12, 4);
  kw->Changed();
  kw->PaintTo(target.get());
  EXPECT_EQ(kw->Surface->Width, 12);
  EXPECT_EQ(PixelAt(*target, 13, 5), 5);
}

// A back picture that does not read leaves the window at its layout size
// with its controls over the background colour (a window that sized itself
// from a 32 x 32 stand-in showed none of its fields); a good one still sets
// the size.
TEST(KwForm, BackPictureThatDoesNotReadKeepsTheLayoutSize) {
  test_support::ScratchProgramFolder folder;
  const std::vector<uint8_t> good = fixtures::WriteBmpOf(*fixtures::SolidImage(24, 12, 7));
  folder.Write("good.bmp", std::string(good.begin(), good.end()));
  folder.Write("empty.bmp", "");
  folder.Write("cut.bmp", std::string(good.begin(), good.begin() + 100));
  folder.Write("junk.bmp", std::string(300, '\x5a'));
  struct Row {
    const char* file;
    bool shown;
  };
  for (const Row& r : {Row{"empty.bmp", false}, Row{"cut.bmp", false}, Row{"junk.bmp", false},
                       Row{"good.bmp", true}}) {
    SCOPED_TRACE(r.file);
    Form form;
    Layout lay(form, "F", 8, 4, 16, 8);
    auto* kw = lay.Add<TKwForm>("KwForm");
    auto* block = lay.Add<Block>("Block", 2, 2, 4, 4);
    block->KDXForm = kw;
    block->color = kRed;
    kw->ImageFileName = std::string(".\\") + r.file;
    kw->Color = 5;
    testing::internal::CaptureStderr();
    lay.Done();
    const std::string err = testing::internal::GetCapturedStderr();
    form.Show();
    EXPECT_EQ(kw->HasBackImage, r.shown);
    auto target = fixtures::SolidImage(64, 48, kBack);
    kw->Changed();
    kw->PaintTo(target.get());
    EXPECT_EQ(kw->Surface->Width, r.shown ? 24 : 16);
    EXPECT_EQ(kw->Surface->Height, r.shown ? 12 : 8);
    EXPECT_EQ(PixelAt(*target, 8 + 3, 4 + 3), kRed);
    EXPECT_EQ(PixelAt(*target, 8 + 10, 4 + 1), r.shown ? 7 : 5);
    if (!r.shown)
      EXPECT_NE(err.find(std::string("picture .\\") + r.file + " cannot be read"), std::string::npos) << err;
  }
}

}  // namespace
