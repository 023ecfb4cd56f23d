// Hint texts come from the server (item and art descriptions): any bytes go
// through the markup, the box sizing and the drawing, and typed or pasted
// bytes through the edit model, which must keep its caret and selection on
// character boundaries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/kw_edit_model.h"
#include "engine/kw_font.h"
#include "engine/kw_hint.h"
#include "platform/codepage.h"
#include "platform/text_raster.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/fake_text_raster.h"

namespace {

bool OnBoundary(const std::string& t, int32_t pos) {
  size_t i = 0;
  while (i < size_t(pos)) i += platform::CharLenAt(t, i);
  return i == size_t(pos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedFakeTextRaster raster;
  static TKwFontClass* font = (KwFontClass = new TKwFontClass);
  (void)font;
  std::string text(reinterpret_cast<const char*>(data), size > 600 ? 600 : size);

  TKwHint hint;
  hint.Style = uint8_t(size % 3);
  hint.SetHintText(text);
  hint.Show();
  TKwImage target(320, 240, 0, 0);
  hint.Draw(&target, int(size % 400) - 40, int(size % 300) - 30);
  if (!hint.Lines.empty()) {
    Check(hint.HintImage->Width >= 25 && hint.HintImage->Height >= 25);
    Check(hint.HintImage->Bits.size() == size_t(hint.HintImage->Width) * size_t(hint.HintImage->Height));
  }

  KwEditModel m;
  m.MaxLength = int32_t(size % 17);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t op = uint8_t(text[i]) % 9;
    switch (op) {
      case 0: m.Insert(std::string_view(text).substr(i, 3)); break;
      case 1: m.Backspace(); break;
      case 2: m.Delete(); break;
      case 3: m.Left(i & 1); break;
      case 4: m.Right(i & 1); break;
      case 5: m.SetSelection(int32_t(uint8_t(text[i])) - 100, int32_t(i) - 3); break;
      case 6: m.MoveCaretTo(int32_t(i % 20), i & 1); break;
      case 7: m.Paste(std::string_view(text).substr(i)); break;
      default: m.Home(i & 1); break;
    }
    Check(m.MaxLength == 0 || int32_t(m.Text().size()) <= m.MaxLength);
    Check(OnBoundary(m.Text(), m.Caret()) && OnBoundary(m.Text(), m.Anchor()));
    Check(m.SelStart() + m.SelLength() <= int32_t(m.Text().size()));
  }
  return 0;
}
