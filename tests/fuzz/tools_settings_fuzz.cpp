// Any bytes as a character's tools settings file: loaded over the window's
// creation values, every edit stays within its rule's range, lists stay
// within the cap, and a save and a second load give the same model.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "shell/automation_settings.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

bool SameModel(const TAutomationSettings& a, const TAutomationSettings& b) {
  for (const TSettingRow& r : TAutomationSettings::Rows()) {
    switch (r.kind) {
      case TSettingKind::CheckBox:
        if (a.*r.flag != b.*r.flag) return false;
        break;
      case TSettingKind::ListBox:
        if (a.*r.lines != b.*r.lines) return false;
        break;
      default:
        if (a.*r.text != b.*r.text) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    UseFuzzProgramFolder("tools_settings_fuzz");
    std::filesystem::create_directories(platform::ResolvePath(".\\userdata"));
    return true;
  }();
  (void)ready;
  {
    std::ofstream f(platform::ResolvePath(".\\userdata\\Fuzz"), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  TAutomationSettings s;
  s.ApplyCreationValues();
  Check(s.LoadFile("Fuzz"));
  for (const TSettingRow& r : TAutomationSettings::Rows()) {
    if (r.kind == TSettingKind::ListBox) Check((s.*r.lines).size() <= kMaxSettingsListLines);
    if (r.kind == TSettingKind::Edit) Check(ClampEditText(r.rule, s.*r.text) == s.*r.text);
  }
  // What survives a save comes back unchanged, unless it holds what the
  // file format cannot keep (a line break, "=", a quote, blanks at an end).
  // Two more file writes and a read: one input in four takes the round trip.
  bool keepable = size % 4 == 0;
  for (const TSettingRow& r : TAutomationSettings::Rows()) {
    auto ok = [](const std::string& v) {
      if (v.find_first_of("\r\n='\"") != std::string::npos) return false;
      return v.empty() || (static_cast<unsigned char>(v.front()) > ' ' && static_cast<unsigned char>(v.back()) > ' ');
    };
    if (r.kind == TSettingKind::ListBox)
      for (const std::string& l : s.*r.lines) keepable = keepable && ok(l) && !l.empty();
    else if (r.kind != TSettingKind::CheckBox)
      keepable = keepable && ok(s.*r.text);
  }
  std::filesystem::remove(platform::ResolvePath(".\\userdata\\Fuzz"));
  if (keepable && s.SaveFile("Fuzz")) {
    TAutomationSettings back;
    back.ApplyCreationValues();
    back.LoadFile("Fuzz");
    Check(SameModel(s, back));
  }
  return 0;
}
