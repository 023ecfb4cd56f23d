/*
 * Paints small pictures pixel by pixel or with the demo_art helpers, then saves them as BMP files
 * and one ZIM1 library. Each picture is first filled with one colour, so what is not drawn over
 * keeps it. The sale sign is made once for its own file and once as the last picture of the
 * library.
 */
#include "tests/support/label_art.h"

#include <cstdlib>

#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace label_art {

using demo_art::Rgb;

TKwImage GuideArrow() {
  TKwImage img(24, 32);
  img.Clear(0);
  const Rgb light{255, 236, 80}, dark{200, 140, 20};
  // A shaft over a head that narrows to the point at the bottom.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool shaft = y < 16 && x >= 8 && x < 16;
      // Doubling x puts the centre between columns 11 and 12. Row 16 allows 24, which takes in all
      // 24 columns; row 27 allows 2, leaving just columns 11 and 12; from row 28 on nothing fits,
      // so the tip ends there.
      const bool head = y >= 16 && std::abs(2 * x - 23) <= 2 * (31 - y) - 6;
      if (shaft || head) img.SetPixel(x, y, demo_art::Pack(demo_art::Mix(light, dark, float(y) / 31.0f)));
    }
  return img;
}

std::vector<TKwImage> StatusIcons() {
  const Rgb hues[5] = {{250, 220, 60}, {240, 90, 30}, {160, 160, 170}, {80, 200, 250}, {200, 40, 60}};
  std::vector<TKwImage> v;
  for (const Rgb& hue : hues) {
    TKwImage img(10, 10);
    img.Clear(0);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        // Distances are doubled to centre the disc on an even width. The limit of 81 leaves column
        // 0 empty, since its nearest pixel gives 81 + 1 = 82. Values from 49 to 81 form the dark
        // rim, and those below 16 get the lighter middle.
        const int dx = 2 * x - 9, dy = 2 * y - 9, d = dx * dx + dy * dy;
        if (d <= 81) img.SetPixel(x, y, demo_art::Pack(d >= 49 ? Rgb{30, 24, 16} : demo_art::Mix(hue, Rgb{255, 255, 255}, 0.3f * (d < 16))));
      }
    v.push_back(std::move(img));
  }
  return v;
}

TKwImage SaleSign() {
  TKwImage img(48, 28);
  img.Clear(0);
  demo_art::Gradient(img, TKwRect{2, 2, 46, 20}, Rgb{176, 120, 64}, Rgb{120, 76, 36});
  demo_art::Bevel(img, TKwRect{2, 2, 46, 20}, Rgb{214, 172, 110}, Rgb{70, 44, 20});
  // The post under the board.
  demo_art::Gradient(img, TKwRect{22, 20, 26, 28}, Rgb{110, 70, 34}, Rgb{80, 50, 24});
  img.Px = -24;
  img.Py = -60;
  return img;
}

std::vector<TKwImage> MarkerLibrary() {
  std::vector<TKwImage> v;
  // Red climbs from 40 to 220 and blue falls from 220 to 60, so the eleven dots differ in colour.
  // They take indexes 0 to 10, which puts the sign at 11.
  for (int i = 0; i < 11; ++i) {
    TKwImage dot(8, 8);
    dot.Clear(demo_art::Pack(Rgb{float(40 + 18 * i), 200, float(220 - 16 * i)}));
    dot.Px = dot.Py = -4;
    v.push_back(std::move(dot));
  }
  v.push_back(SaleSign());
  return v;
}

bool WriteLabelArt(const std::string& programDir) {
  static const char* const kIconNames[5] = {"critical", "burn", "crush", "combo", "rupture"};
  bool ok = fixtures::WriteBytes(programDir + "/UI/stagechallenge_arrow.bmp", fixtures::WriteBmpOf(GuideArrow()));
  const std::vector<TKwImage> icons = StatusIcons();
  // Names and icons pair up by index, so both lists must keep the same order. After a failed
  // write, ok skips the later ones, but files already written stay.
  for (int i = 0; i < 5; ++i)
    ok = ok && fixtures::WriteBytes(programDir + "/UI/char_status_icons/" + kIconNames[i] + ".bmp",
                                    fixtures::WriteBmpOf(icons[size_t(i)]));
  return ok && fixtures::WriteBytes(programDir + "/ect/view.zim", fixtures::WriteZim1(MarkerLibrary())) &&
         fixtures::WriteBytes(programDir + "/UI/etc/sale.bmp", fixtures::WriteBmpOf(SaleSign()));
}

}  // namespace label_art
