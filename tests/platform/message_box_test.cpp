/*
 * Checks where a message box goes: into the innermost live recorder, or to stderr as plain text
 * when there is no display to show it on. The display tests steer that choice through environment
 * variables, which ScopedEnv sets and puts back, so its objects have to be locals that end with
 * the case they serve.
 */
#include "platform/message_box.h"
#include "tests/support/fake_message_box.h"

#include <gtest/gtest.h>

#include <utility>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using platform::MessageBoxIcon;

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, since changing the variable may invalidate the pointer. A variable that was
    // unset leaves old_ empty, which keeps it apart from one set to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not a copy: the name must outlive the object, as the literals used here do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(MessageBox, RecorderTakesEveryBoxExactlyAndNests) {
  platform::ScopedMessageBoxRecorder outer;
  platform::ShowMessageBox("Caption", "line 1\r\nline 2", MessageBoxIcon::kError);
  {
    platform::ScopedMessageBoxRecorder inner;
    platform::ShowMessageBox("Inner", "x", MessageBoxIcon::kWarning);
    ASSERT_EQ(inner.boxes().size(), 1u);
    EXPECT_EQ(inner.boxes()[0].caption, "Inner");
  }
  platform::ShowMessageBox("", "", MessageBoxIcon::kNone);
  // The box shown while inner was alive is not among these; outer resumes once inner is gone.
  ASSERT_EQ(outer.boxes().size(), 2u);
  EXPECT_EQ(outer.boxes()[0].caption, "Caption");
  EXPECT_EQ(outer.boxes()[0].text, "line 1\r\nline 2");
  EXPECT_EQ(outer.boxes()[0].icon, MessageBoxIcon::kError);
  EXPECT_EQ(outer.boxes()[1].icon, MessageBoxIcon::kNone);
}

TEST(MessageBox, HeadlessDecision) {
  struct Row { const char* driver; const char* display; const char* wayland; bool headless; };
  // nullptr unsets the variable and "" sets it empty; both count as no display. A dummy or
  // offscreen driver is headless even with DISPLAY set.
  const Row rows[] = {
      {"dummy", ":0", nullptr, true},
      {"DUMMY", ":0", nullptr, true},
      {"offscreen", ":0", nullptr, true},
      {nullptr, nullptr, nullptr, true},
      {nullptr, "", "", true},
      {nullptr, ":0", nullptr, false},
      {"x11", ":1", nullptr, false},
      {nullptr, nullptr, "wayland-0", false},
  };
  for (const Row& r : rows) {
    // All three are restored at the end of each pass, so no row sees another's values.
    ScopedEnv d("SDL_VIDEODRIVER", r.driver);
    ScopedEnv x("DISPLAY", r.display);
    ScopedEnv w("WAYLAND_DISPLAY", r.wayland);
    EXPECT_EQ(platform::MessageBoxesHeadless(), r.headless)
        << (r.driver ? r.driver : "-") << " " << (r.display ? r.display : "-") << " "
        << (r.wayland ? r.wayland : "-");
  }
}

TEST(MessageBox, HeadlessBoxGoesToStderrWithPlainLineEnds) {
  ScopedEnv d("SDL_VIDEODRIVER", "dummy");
  testing::internal::CaptureStderr();
  platform::ShowMessageBox("Client file check", "Missing:\r\n\r\nFile: a\r\nend", MessageBoxIcon::kError);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "[error] Client file check\nMissing:\n\nFile: a\nend\n");
  // One line end of its own after the text, none added to one it has.
  const std::pair<const char*, const char*> ends[] = {
      {"", "[message] c\n\n"}, {"t\r\n", "[message] c\nt\n"}, {"t\n\n", "[message] c\nt\n\n"}};
  for (const auto& [text, want] : ends) {
    testing::internal::CaptureStderr();
    platform::ShowMessageBox("c", text, MessageBoxIcon::kNone);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), want) << text;
  }
}

}  // namespace
