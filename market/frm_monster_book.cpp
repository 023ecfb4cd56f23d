/*
 * Turns the downloaded monster table into entries and derives the stage and bonus text the book
 * shows. PrepareBase deletes old base files, then LoadMonsterBase reads the one the pointer names
 * and ParseMonsterBase builds the entries, finishing each with UpdateMonsterEntry. Code that later
 * changes kills, base or effect has to call UpdateMonsterEntry again, since the derived fields are
 * stored.
 */
#include "market/frm_monster_book.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>

#include "net/table_download.h"
#include "engine/text_functions.h"
#include "platform/codepage.h"
#include "platform/file_patterns.h"
#include "platform/paths.h"

TFrmMonsterBook* FrmMonsterBook = nullptr;

namespace {

// A decimal with an optional sign, in the 32-bit range; anything else is 0.
int32_t FieldInt(std::string_view s) {
  s = TrimBlanks(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  int32_t v = 0;
  // from_chars accepts a minus but no plus, hence the cut above. Testing the end makes "12a" 0
  // instead of 12.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
  return v;
}

// The first line of the base's pointer file ("MonsterBookBase.cur"),
// trimmed; empty when missing.
std::string ReadPointer() {
  static const TTableInfo* const table = StreamedTableByName("MonsterBookBase");
  return table ? ReadTablePointer(*table) : std::string();
}

}  // namespace

int32_t MonsterStageThreshold(int32_t base, int32_t stage) {
  static constexpr int64_t kFactors[10] = {1, 3, 6, 10, 18, 30, 45, 60, 80, 100};
  if (base <= 0) base = 100;
  if (stage < 1) return 0;
  if (stage > 10) return INT32_MAX;
  // Multiplied in 64 bits: base 30000000 at stage 10 gives 3000000000, which is then capped.
  const int64_t product = static_cast<int64_t>(base) * kFactors[stage - 1];
  return product > INT32_MAX ? INT32_MAX : static_cast<int32_t>(product);
}

// Thresholds never fall as the stage rises, so counting stops at the first one not reached. With
// base 100 and 650 kills, 100, 300 and 600 are met but 1000 is not: stage 3, next threshold 1000.
void MonsterStageOf(int32_t kills, int32_t base, int32_t& stage, int32_t& nextThreshold) {
  stage = 0;
  while (stage < 10 && MonsterStageThreshold(base, stage + 1) <= kills) ++stage;
  nextThreshold = stage == 10 ? 0 : MonsterStageThreshold(base, stage + 1);
}

std::string MonsterEffectText(std::string_view effect, int32_t value, bool negative) {
  using platform::CpText;
  if (effect.empty()) return CpText("미적용");
  // Either character selects the list form, which ignores value and negative: "A:5|B:-3" becomes
  // "A +5 / B -3".
  if (effect.find('|') != std::string_view::npos || effect.find(':') != std::string_view::npos) {
    std::string out;
    size_t at = 0;
    while (at <= effect.size()) {
      size_t bar = effect.find('|', at);
      if (bar == std::string_view::npos) bar = effect.size();
      const std::string_view part = TrimBlanks(effect.substr(at, bar - at));
      // Has to move on before the continue below, or an empty part would be read forever. After
      // the last part it passes the size and ends the loop.
      at = bar + 1;
      if (part.empty()) continue;
      std::string shown;
      const size_t colon = part.find(':');
      if (colon == std::string_view::npos) {
        shown = std::string(part);
      } else {
        const std::string_view stat = TrimBlanks(part.substr(0, colon));
        const std::string_view amount = TrimBlanks(part.substr(colon + 1));
        shown = std::string(stat);
        if (!amount.empty()) {
          shown += ' ';
          if (amount[0] != '+' && amount[0] != '-') shown += '+';
          shown += amount;
        }
      }
      if (!out.empty()) out += " / ";
      out += shown;
    }
    return out;
  }
  if (value != 0) {
    // Widened first, because the lowest 32-bit value cannot be negated in 32 bits. The flag flips
    // the sign, so a flagged 5 shows as -5 and a flagged -5 as +5.
    const int64_t v = negative ? -static_cast<int64_t>(value) : value;
    if (v <= 0) return std::string(effect) + " " + std::to_string(v);
    return std::string(effect) + " +" + std::to_string(v);
  }
  return CpText("미적용");
}

void UpdateMonsterEntry(TMonsterBookItem& entry) {
  MonsterStageOf(entry.kills, entry.base, entry.stage, entry.nextThreshold);
  entry.effectText = MonsterEffectText(entry.effect, entry.effectValue, entry.negative != 0);
}

std::vector<std::unique_ptr<TMonsterBookItem>> ParseMonsterBase(std::string_view text) {
  std::vector<std::unique_ptr<TMonsterBookItem>> out;
  std::vector<std::string_view> f;
  size_t at = 0;
  while (at < text.size()) {
    size_t eol = text.find_first_of("\r\n", at);
    if (eol == std::string_view::npos) eol = text.size();
    const std::string_view line = text.substr(at, eol - at);
    at = eol + 1;
    if (TrimBlanks(line).empty()) continue;
    f.clear();
    size_t from = 0;
    for (;;) {
      const size_t sep = line.find('\x01', from);
      if (sep == std::string_view::npos) {
        f.push_back(line.substr(from));
        break;
      }
      f.push_back(line.substr(from, sep - from));
      from = sep + 1;
    }
    // A line may end early: fields it lacks read as empty text or 0.
    auto s = [&](size_t i) { return i < f.size() ? std::string(f[i]) : std::string(); };
    auto n = [&](size_t i) { return i < f.size() ? FieldInt(f[i]) : 0; };
    auto e = std::make_unique<TMonsterBookItem>();
    e->key = s(0);
    e->name = s(1);
    e->category = s(2);
    e->spriteNumber = n(3);
    e->base = n(4);
    e->effect = s(5);
    e->effectValue = n(6);
    e->negative = n(7) != 0 ? 1 : 0;
    e->statsText = s(8);
    e->dropsText = s(9);
    e->spawnList = s(10);
    // A twelfth field marks the appearance as known, even if the line stops there. Shapes take
    // fields 13 to 21 and dyes 22 to 30, so the numbers after them start at 31.
    if (f.size() > 11) {
      e->monsterType = n(11);
      e->sex = n(12);
      for (int i = 0; i < 9; ++i) e->layerShapes[i] = n(13 + i);
      for (int i = 0; i < 9; ++i) e->layerDyes[i] = n(22 + i);
      e->killExperience = n(31);
      e->vitalityBonus = n(32);
      e->vitalityCap = n(33);
      e->appearanceKnown = 1;
    }
    UpdateMonsterEntry(*e);
    out.push_back(std::move(e));
  }
  return out;
}

TFrmMonsterBook::TFrmMonsterBook() = default;

TFrmMonsterBook::~TFrmMonsterBook() {
  if (FrmMonsterBook == this) FrmMonsterBook = nullptr;
}

bool TFrmMonsterBook::PrepareBase() {
  // The name comes from a file the download wrote; anything else is no name,
  // so nothing is kept and nothing outside the folder is read.
  std::string keep = ReadPointer();
  if (!platform::IsSafeBareName(keep)) keep.clear();
  const std::string folder = platform::ProgramDir();
  for (const std::string& file : platform::ListFilesMatching(folder, kBasePattern)) {
    // Without a usable name, every file matching the pattern is deleted.
    if (keep.empty() || !platform::SameFileName(file, keep)) ::unlink((folder + "/" + file).c_str());
  }
  return LoadMonsterBase();
}

bool TFrmMonsterBook::LoadMonsterBase() {
  const std::string name = ReadPointer();
  // Only the name is compared, so new content under the same name is not loaded again.
  if (BaseLoaded && platform::SameFileName(name, BaseFileName)) return true;
  if (!platform::IsSafeBareName(name)) return false;
  const std::string path = platform::ResolvePath(name);
  int64_t size = 0;
  if (!platform::IsRegularFile(path, &size) || size > kMaxBaseBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reached only after the whole file was read, so a failed load keeps the previous entries.
  // Replacing the list destroys the old items, which invalidates pointers to them and resets kills
  // to 0.
  Entries = ParseMonsterBase(text);
  BaseFileName = name;
  BaseLoaded = true;
  return true;
}
