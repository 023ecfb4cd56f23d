#include "engine/kw_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "kw_kit_fixture.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/text_input.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_clipboard.h"

namespace {

// "가" and "나" are two-byte characters of the code page.
const std::string GA = "\xB0\xA1";
const std::string NA = "\xB3\xAA";

KwEditModel ModelWith(const std::string& text, int caret) {
  KwEditModel m;
  m.SetText(text);
  m.MoveCaretTo(caret, false);
  return m;
}

TEST(KwEditModel, EditsAroundTwoByteCharactersTable) {
  enum Op { kBack, kDel, kLeft, kRight, kInsertNa, kInsertA, kHome, kEnd };
  struct Row {
    const char* what;
    std::string text;
    int caret;
    Op op;
    std::string want;
    int wantCaret;
  };
  const std::string t = "a" + GA + "b";  // bytes: a | B0 A1 | b
  const Row rows[] = {
      {"backspace after the wide char removes both bytes", t, 3, kBack, "ab", 1},
      {"backspace after b", t, 4, kBack, "a" + GA, 3},
      {"backspace at the start does nothing", t, 0, kBack, t, 0},
      {"delete before the wide char removes both bytes", t, 1, kDel, "ab", 1},
      {"delete at the end does nothing", t, 4, kDel, t, 4},
      {"left over the wide char skips both bytes", t, 3, kLeft, t, 1},
      {"right over the wide char skips both bytes", t, 1, kRight, t, 3},
      {"a caret asked inside the char snaps to its lead byte", t, 2, kEnd, t, 4},
      {"insert a wide char between", t, 1, kInsertNa, "a" + NA + GA + "b", 3},
      {"insert after the wide char", t, 3, kInsertA, "a" + GA + "ab", 4},
      {"home", t, 3, kHome, t, 0},
  };
  for (const Row& r : rows) {
    KwEditModel m = ModelWith(r.text, r.caret);
    switch (r.op) {
      case kBack: m.Backspace(); break;
      case kDel: m.Delete(); break;
      case kLeft: m.Left(false); break;
      case kRight: m.Right(false); break;
      case kInsertNa: m.Insert(NA); break;
      case kInsertA: m.Insert("a"); break;
      case kHome: m.Home(false); break;
      case kEnd: m.End(false); break;
    }
    EXPECT_EQ(m.Text(), r.want) << r.what;
    EXPECT_EQ(m.Caret(), r.wantCaret) << r.what;
  }
  // The snap itself: a position inside a character never stands.
  KwEditModel m = ModelWith(t, 2);
  EXPECT_EQ(m.Caret(), 1);
}

TEST(KwEditModel, MaxLengthCountsBytesAndKeepsWholeCharacters) {
  struct Row {
    int max;
    std::string text, insert, want;
  };
  const Row rows[] = {
      {4, "ab", GA + NA, "ab" + GA},  // room for one two-byte char
      {4, "abc", GA, "abc"},          // one byte left: the char does not fit
      {4, "abc", "xy", "abcx"},
      {0, "abc", GA + NA, "abc" + GA + NA},  // 0: no limit
  };
  for (const Row& r : rows) {
    KwEditModel m;
    m.MaxLength = r.max;
    m.SetText(r.text);
    m.Insert(r.insert);
    EXPECT_EQ(m.Text(), r.want) << r.max << " " << r.text;
  }
  // Text set from code is kept whole: the limit is on typing only, so a
  // longer text reads back as it was given and typing adds nothing to it.
  KwEditModel m;
  m.MaxLength = 4;
  m.SetText("a" + GA + NA);
  EXPECT_EQ(m.Text(), "a" + GA + NA);
  EXPECT_FALSE(m.Insert("b"));
  EXPECT_EQ(m.Text(), "a" + GA + NA);
  EXPECT_TRUE(m.Backspace());
  EXPECT_EQ(m.Text(), "a" + GA);
  // Replacing a selection frees its bytes first.
  m.SelectAll();
  EXPECT_TRUE(m.Insert(NA + NA));
  EXPECT_EQ(m.Text(), NA + NA);
}

TEST(KwEditModel, SelectionClampsToTextAndBoundaries) {
  const std::string t = "a" + GA + "b";
  struct Row {
    int start, length, wantStart, wantLength;
  };
  const Row rows[] = {
      {-3, 2, 0, 3},   // start clamped to 0, end 2 falls inside the char: past it
      {2, 100, 1, 3},  // start inside the char moves back, length cut to the text
      {10, 5, 4, 0},   // past the end: empty selection at the end
      {1, 0, 1, 0},
      {0, -4, 0, 0},
  };
  for (const Row& r : rows) {
    KwEditModel m = ModelWith(t, 0);
    m.SetSelection(r.start, r.length);
    EXPECT_EQ(m.SelStart(), r.wantStart) << r.start << "," << r.length;
    EXPECT_EQ(m.SelLength(), r.wantLength) << r.start << "," << r.length;
  }
  // Shift moves extend from the anchor; a plain move collapses the selection.
  KwEditModel m = ModelWith(t, 0);
  m.Right(true);
  m.Right(true);
  EXPECT_EQ(m.SelText(), "a" + GA);
  m.Left(false);
  EXPECT_EQ(m.SelLength(), 0);
  EXPECT_EQ(m.Caret(), 0);
}

TEST(KwEditModel, MaskReadOnlyAndClipboardRules) {
  KwEditModel m;
  m.SetText("a" + GA);
  m.PasswordChar = '*';
  EXPECT_EQ(m.ShownText(), "***");  // one mask per byte
  m.SelectAll();
  EXPECT_EQ(m.CopyText(), "");
  std::string cut = "untouched";
  EXPECT_FALSE(m.Cut(cut));
  EXPECT_EQ(cut, "");
  EXPECT_EQ(m.Text(), "a" + GA);

  KwEditModel r;
  r.SetText("abc");
  r.ReadOnly = true;
  r.SelectAll();
  EXPECT_FALSE(r.Insert("x"));
  EXPECT_FALSE(r.Backspace());
  EXPECT_FALSE(r.Delete());
  EXPECT_FALSE(r.Cut(cut));
  EXPECT_EQ(r.CopyText(), "abc");  // copying from a read-only field is fine
  EXPECT_EQ(r.Text(), "abc");

  // Typed text keeps whole characters only; control bytes and a lead byte
  // without its trail are dropped; a paste takes the first line.
  KwEditModel p;
  EXPECT_TRUE(p.Insert("x\ty\x01" + GA + "\xB0"));
  EXPECT_EQ(p.Text(), "xy" + GA);
  p.SetText("");
  EXPECT_TRUE(p.Paste("one\r\ntwo"));
  EXPECT_EQ(p.Text(), "one");
}

// ---------------------------------------------------------------- control

struct EditWin : KitWindow {
  platform::ScopedFakeClipboard clip;
  TKwEdit* edit = nullptr;
  std::vector<uint16_t> keysSeen;
  void SetUp() override {
    KitWindow::SetUp();
    edit = Add<TKwEdit>(10, 10, 60, 14);
    edit->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState) { keysSeen.push_back(key); };
  }
  void Key(uint16_t key, platform::ShiftState s = 0) {
    uint16_t k = key;
    edit->KeyDown(k, s);
  }
};

TEST_F(EditWin, CtrlCopyRules) {
  edit->SetText("abc");
  // Empty selection: nothing copied, the key is consumed all the same.
  edit->SetSelStart(1);
  Key('C', platform::kCtrl);
  EXPECT_EQ(clip.writes, 0);
  ASSERT_EQ(keysSeen.size(), 1u);
  EXPECT_EQ(keysSeen[0], 0);
  // With a selection the text goes to the clipboard as UTF-8.
  edit->SetText(GA + "b");
  edit->SelectAll();
  Key('C', platform::kCtrl);
  EXPECT_EQ(clip.text, "가b");
  // Ctrl+A selects everything and is consumed.
  edit->SetSelStart(0);
  Key('A', platform::kCtrl);
  EXPECT_EQ(edit->SelLength(), 3);
  EXPECT_EQ(keysSeen.back(), 0);
}

TEST_F(EditWin, PasswordFieldRefusesCopyAndCut) {
  edit->SetPasswordChar('*');
  edit->SetText("secret");
  edit->SelectAll();
  clip.text = "before";
  Key('C', platform::kCtrl);
  Key('X', platform::kCtrl);
  EXPECT_EQ(clip.text, "before");
  EXPECT_EQ(clip.writes, 0);
  EXPECT_EQ(edit->Text(), "secret");
}

TEST_F(EditWin, PasteCutAndEditingKeys) {
  int changes = 0;
  edit->OnChange = [&](platform::Control*) { ++changes; };
  // Pasted UTF-8 becomes code-page bytes; what the code page cannot hold
  // is dropped.
  clip.text = "한😀a";
  Key('V', platform::kCtrl);
  EXPECT_EQ(edit->Text(), platform::FromUtf8("한a"));
  EXPECT_EQ(changes, 1);
  Key(VK_HOME, platform::kShift);  // nothing selected before the caret moves
  Key(VK_END, platform::kShift);
  Key(VK_HOME);
  Key(VK_RIGHT, platform::kShift);
  EXPECT_EQ(edit->SelLength(), 2);  // one two-byte character
  Key('X', platform::kCtrl);
  EXPECT_EQ(clip.text, "한");
  EXPECT_EQ(edit->Text(), "a");
  Key(VK_BACK);  // caret at 0: nothing
  EXPECT_EQ(edit->Text(), "a");
  Key(VK_DELETE);
  EXPECT_EQ(edit->Text(), "");
  // A window handler that consumes the key stops the editing.
  edit->SetText("xy");
  edit->OnKeyDown = [](platform::Control*, uint16_t& key, platform::ShiftState) {
    if (key == VK_BACK) key = 0;
  };
  Key(VK_BACK);
  EXPECT_EQ(edit->Text(), "xy");
}

TEST_F(EditWin, TextSetFromCodeKeepsItsLengthAndStopsAFilteringChangeHandler) {
  // A count field whose change handler writes back only the digits, as the
  // count and price windows do: setting the same text again is no change,
  // so the handler runs once per real change and comes to rest.
  int changes = 0;
  edit->OnChange = [&](platform::Control*) {
    if (++changes > 10) return;  // the fault would recurse without end
    std::string digits;
    for (char c : edit->Text())
      if (c >= '0' && c <= '9') digits += c;
    edit->SetText(digits);
  };
  edit->SetText("12a3");
  EXPECT_EQ(edit->Text(), "123");
  EXPECT_EQ(changes, 2);  // "12a3", then "123"; "123" again changes nothing
  edit->SetText("123");
  EXPECT_EQ(changes, 2);
  // The maximum length is the player's limit: a longer text set from code
  // reads back whole, and typing adds nothing to it.
  edit->OnChange = nullptr;
  edit->SetMaxLength(4);
  edit->SetText("abcdef");
  EXPECT_EQ(edit->Text(), "abcdef");
  edit->SetFocus();
  EXPECT_TRUE(platform::DispatchTextInput("g"));
  EXPECT_EQ(edit->Text(), "abcdef");
}

TEST_F(EditWin, TypedTextGoesToTheFocusedEditAsCodePageBytes) {
  EXPECT_FALSE(platform::DispatchTextInput("a"));  // nothing focused
  edit->SetFocus();
  ASSERT_TRUE(edit->Focused());
  EXPECT_TRUE(platform::DispatchTextInput("한글a"));
  EXPECT_EQ(edit->Text(), platform::FromUtf8("한글a"));
  EXPECT_EQ(edit->Text().size(), 5u);
  // The window's OnKeyPress sees every character first and may refuse one.
  edit->OnKeyPress = [](platform::Control*, char& k) {
    if (k == 'x') k = 0;
    if (k == 'q') k = 'Q';
  };
  platform::DispatchTextInput("xq");
  EXPECT_EQ(edit->Text(), platform::FromUtf8("한글aQ"));
  // A composition shows at the caret until committed.
  edit->SetText("");
  platform::DispatchTextEditing("ㅎ");
  EXPECT_EQ(edit->Model.Composition, platform::FromUtf8("ㅎ"));
  EXPECT_EQ(edit->Text(), "");
  platform::DispatchTextInput("하");
  EXPECT_EQ(edit->Model.Composition, "");
  EXPECT_EQ(edit->Text(), platform::FromUtf8("하"));
  form.Hide();
}

TEST_F(EditWin, CaretBlinksEvery400msOnlyWhileFocused) {
  platform::ScopedFakeClock clock(1000);
  // A timer made before the clock was installed re-arms from now.
  platform::EventLoop::Main().SetTimerInterval(edit->CaretTimer, 400);
  edit->SetFocus();
  EXPECT_TRUE(edit->CaretOn);
  std::vector<bool> seen;
  for (int i = 0; i < 3; ++i) {
    clock->Advance(400);
    platform::EventLoop::Main().RunOnce(0);
    seen.push_back(edit->CaretOn);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
  clock->Advance(400);
  platform::EventLoop::Main().RunOnce(0);
  EXPECT_TRUE(edit->CaretOn);
  int exits = 0;
  edit->OnExit = [&](platform::Control*) { ++exits; };
  form.Hide();  // focus leaves: caret forced off
  EXPECT_FALSE(edit->CaretOn);
  EXPECT_EQ(exits, 1);
  kw->Dirty = false;
  clock->Advance(400);
  platform::EventLoop::Main().RunOnce(0);
  EXPECT_FALSE(edit->CaretOn);
  EXPECT_TRUE(kw->Dirty);  // the form is marked at every tick all the same
  EXPECT_EQ(exits, 1);     // but the window's exit handler runs once, not per tick
}

TEST_F(EditWin, MouseSelectsByWholeCharacters) {
  edit->SetText("ab" + GA + "c");  // glyphs: a 0-5, b 6-11, GA 12-23, c 24-29
  edit->MouseDown(platform::MouseButton::Left, platform::kLeftButton, 1, 5);
  edit->MouseMove(platform::kLeftButton, 17, 5);  // in the wide char: nearest edge
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 2);
  edit->MouseMove(platform::kLeftButton, 20, 5);
  EXPECT_EQ(edit->SelLength(), 4);
  edit->MouseUp(platform::MouseButton::Left, 0, 20, 5);
  edit->MouseMove(0, 1, 5);  // no button: nothing changes
  EXPECT_EQ(edit->SelLength(), 4);
  edit->MouseDown(platform::MouseButton::Left, platform::kLeftButton | platform::kShift, 29, 5);
  EXPECT_EQ(edit->SelLength(), 5);  // shift-click extends from the anchor
  edit->MouseUp(platform::MouseButton::Left, 0, 29, 5);
}

// ---------------------------------------------------------------- drawing

TEST_F(EditWin, DrawsTextSelectionBandAndCaret) {
  const uint16_t white = KwRGB(31, 31, 31), ink = KwRGB(20, 0, 0), band = KwRGB(6, 10, 31);
  edit->SetFontColor(ink);
  edit->SetText("ab");
  edit->SetSelection(1, 1);
  Paint();
  EXPECT_EQ(At(10, 17), ink);        // 'a' left frame column
  EXPECT_EQ(At(16, 17), white);      // 'b' frame, selected: white
  EXPECT_EQ(At(18, 17), band);       // inside 'b': the band
  EXPECT_EQ(At(18, 10 + 13), 0);     // band rows 0 .. 12 of a 14-high box
  EXPECT_EQ(At(18, 10 + 12), band);
  // The caret sits at the selection start, over the selected glyph.
  edit->CaretOn = true;
  Paint();
  EXPECT_EQ(At(16, 17), ink);
  edit->SetSelection(0, 0);
  edit->SetSelStart(2);
  Paint();
  EXPECT_EQ(At(10 + 12, 17), ink);  // '|' cell drawn at x 12
}

TEST_F(EditWin, EdgeCasesOfTheLook) {
  const uint16_t ink = KwRGB(0, 20, 0);
  edit->SetFontColor(ink);
  // Wider than the box: right-aligned, its end at the right edge.
  edit->SetBounds(10, 10, 20, 14);
  edit->SetText("abcdefg");  // 42 pixels
  Paint();
  EXPECT_EQ(At(10 + 19, 15), ink);  // last glyph's right frame column
  EXPECT_EQ(At(10 + 20, 15), 0);
  // Password: one mask per byte, so a wide char shows two stars.
  edit->SetBounds(10, 10, 60, 14);
  edit->SetPasswordChar('*');
  edit->SetText(GA);
  Paint();
  EXPECT_EQ(At(10 + 6, 15), ink);   // second star's left column
  EXPECT_EQ(At(10 + 12, 15), 0);
  // Text colour 0 is the transparent colour: nothing shows.
  edit->SetPasswordChar(0);
  edit->SetFontColor(0);
  kw->Color = KwRGB(1, 2, 3);
  Paint();
  for (int x = 10; x < 70; ++x) EXPECT_EQ(At(x, 15), KwRGB(1, 2, 3));
}

}  // namespace
