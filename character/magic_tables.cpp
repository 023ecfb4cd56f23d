/*
 * Turns the server's two bonus tables and eight divisors into per-level rows, and works out a
 * martial art's effective values from them. Text reaches the rows by one path: HandleMagicTables
 * for a network message, or LoadMagicBaseCache at start-up, goes through ParseTables and
 * LoadTableText to LoadBonusTable. The rows live in the object behind MagicClass, while the
 * divisors and the last parsed texts are globals that both entry points share. MagicClass must
 * exist before either can parse, and a record worked out earlier keeps its values until
 * CalcMagicStats runs on it again.
 */
#include "character/magic_tables.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>

#include "character/character_caps.h"
#include "engine/string_db.h"
#include "engine/text_functions.h"
#include "net/message_catalogue.h"
#include "net/packet_log.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/paths.h"

// Null until the object is created elsewhere. ParseTables dereferences it unchecked, so both of
// its callers test it first.
TcMagicClass* MagicClass = nullptr;
// These start values equal kDefaultMagicLevelDivisor and hold until SetDivisors overwrites them
// from a message or the cache file. CalcMagicStats reads the array afresh on each call.
int32_t MagicLevelDivisor[8] = {5000, 5000, 25000, 5000, 5000, 5000, 25000, 5000};
TMagicBaseCache MagicBaseCache;

namespace {

// The table arithmetic is 32-bit: products are formed in 64 bits and
// wrapped to 32 before dividing, sums wrap, so any server value gives a
// defined result.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
// For example 3000000 * 1000 is 3000000000, which does not fit in 32 bits and wraps to -1294967296
// before Div sees it.
int32_t Mul(int32_t a, int32_t b) { return Wrap(int64_t(a) * b); }
// Dividing in 64 bits matters for -2147483648 / -1, which would overflow in 32 bits and here wraps
// back to -2147483648. The quotient is cut toward zero. A zero divisor gives 0, so Raise and Lower
// then return x unchanged.
int32_t Div(int32_t a, int32_t d) { return d == 0 ? 0 : Wrap(int64_t(a) / d); }
int32_t Add(int32_t a, int32_t b) { return Wrap(int64_t(a) + b); }
// x + x * L / d
int32_t Raise(int32_t x, int32_t level, int32_t d) { return Add(x, Div(Mul(x, level), d)); }
// x - x * L / d
int32_t Lower(int32_t x, int32_t level, int32_t d) { return Wrap(int64_t(x) - Div(Mul(x, level), d)); }
// x + percent * x / 100
int32_t WithBonus(int32_t x, int32_t percent) { return Add(x, Div(Mul(percent, x), 100)); }

int32_t ElapsedMs(uint32_t since) { return platform::WrappedDiff(platform::NowMs(), since); }

// The rows are plain int32 arrays laid end to end, so a byte fill clears them. The vector keeps
// its length, which DamageBonus and ArmorBonus rely on when they index it without a size check.
void ZeroRows(std::vector<TMagicBasicClass::TBonusRow>& rows) {
  std::memset(static_cast<void*>(rows.data()), 0, rows.size() * sizeof(TMagicBasicClass::TBonusRow));
}

struct TableFields {
  const char* names[4];
};
constexpr TableFields kDamageFields{{"DamageBody", "DamageHead", "DamageArm", "DamageLeg"}};
constexpr TableFields kArmorFields{{"ArmorBody", "ArmorHead", "ArmorArm", "ArmorLeg"}};

// Shared by the damage and armour tables, which differ in their four value field names. Zeroing
// comes before the field lookup, so a table that lacks a field leaves zeros behind and not the
// rows of the previous table.
int32_t LoadBonusTable(const TUserStringDb& table, const TableFields& fields,
                       std::vector<TMagicBasicClass::TBonusRow>& rows) {
  ZeroRows(rows);
  const int start = table.GetFieldIndex("StartSkill");
  const int end = table.GetFieldIndex("EndSkill");
  int value[4];
  for (int i = 0; i < 4; ++i) value[i] = table.GetFieldIndex(fields.names[i]);
  // This test must stay ahead of the loop: a missing field has a negative index, and the size_t
  // cast in field() would turn it into a huge one.
  if (start < 0 || end < 0 || std::any_of(value, value + 4, [](int v) { return v < 0; })) return -1;
  std::vector<std::string> values;
  for (int rec = 0; rec < table.Count(); ++rec) {
    table.GetRecordValues(rec, values);
    auto field = [&](int index) { return SafeStrToInt(values[size_t(index)]); };
    // A record with StartSkill -5 and EndSkill 12000 fills rows 0 to 10000. One with StartSkill
    // 300 and EndSkill 200 is an empty range and is skipped.
    const int32_t s = std::max(field(start), 0);
    const int32_t e = std::min(field(end), TMagicBasicClass::kRows - 1);
    if (e < s) continue;
    const TMagicBasicClass::TBonusRow row{field(value[0]), field(value[1]), field(value[2]), field(value[3])};
    // The end level is inclusive, hence the + 1. With e at most kRows - 1 the fill stops at
    // rows.end() at the latest.
    std::fill(rows.begin() + s, rows.begin() + e + 1, row);
  }
  // Counts the table's records, those with a skipped range included.
  return table.Count();
}

// One table text into the tables, with the trace of each step.
bool LoadTableText(TMagicBasicClass& tables, std::string_view text, bool damage) {
  const std::string prefix = std::string("CLIENT TcMagicClass.") + (damage ? "loadfromDamage " : "loadfromArmor ");
  const uint32_t t0 = platform::NowMs();
  uint32_t t = t0;
  bool ok = false;
  WriteLoginTrace(prefix + LogFormat("begin len=%d", int(text.size())));
  std::vector<std::string> lines;
  try {
    lines = sdb::SplitLines(text);
    WriteLoginTrace(prefix + LogFormat("TStringList.Text done ms=%d lines=%d", ElapsedMs(t), int(lines.size())));
    t = platform::NowMs();
    auto table = std::make_unique<TUserStringDb>();
    WriteLoginTrace(prefix + LogFormat("TUserStringDb.Create done ms=%d", ElapsedMs(t)));
    // The table class shows a box for a table with no lines; the cached
    // armour text may well be empty, and a box is no help to the player.
    const bool hasLines = std::any_of(lines.begin(), lines.end(),
                                      [](const std::string& l) { return !l.empty() && l[0] != ','; });
    // A text made up of empty lines and lines that start with a comma skips the load, and the
    // still empty table then goes on to loadDamage or loadArmor.
    if (hasLines) {
      t = platform::NowMs();
      table->LoadFromStringList(lines);
      WriteLoginTrace(prefix + LogFormat("LoadFromStringList done ms=%d count=%d fields=%d", ElapsedMs(t),
                                         table->Count(), table->FieldCount()));
    }
    t = platform::NowMs();
    // An unloaded table has no fields: the bonus table is zeroed and stays so.
    const int32_t applied = damage ? tables.loadDamage(*table) : tables.loadArmor(*table);
    if (applied >= 0) {
      WriteLoginTrace(prefix + LogFormat("%s core done ms=%d count=%d", damage ? "loadDamage" : "loadArmor",
                                         ElapsedMs(t), applied));
      ok = true;
    } else {
      WriteLoginTrace(prefix + (hasLines ? "table lacks a field, left empty" : "empty table, left empty"));
    }
    t = platform::NowMs();
    table.reset();
    WriteLoginTrace(prefix + LogFormat("TUserStringDb.Free done ms=%d", ElapsedMs(t)));
  } catch (const std::exception& e) {
    WriteLoginTrace(prefix + "error " + e.what());
  }
  t = platform::NowMs();
  // Swapping with an empty vector gives the line memory back at this point, so the trace below
  // times the release.
  std::vector<std::string>().swap(lines);
  WriteLoginTrace(prefix + LogFormat("TStringList.Free done ms=%d total_ms=%d", ElapsedMs(t), ElapsedMs(t0)));
  return ok;
}

// The next line of a text from `pos`, without its line break (CR LF, LF or
// CR); false at the end. A break at the very end starts no further line.
bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
  // The position moves past the break, so "a\r\n\r\nb" gives "a", an empty line and "b". CR LF
  // counts as one break; taken as two it would add an empty line after each real one.
  if (pos >= text.size()) return false;
  size_t i = pos;
  while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
  line = text.substr(pos, i - pos);
  if (i < text.size()) i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
  pos = i;
  return true;
}

// The parse that SM_MAGIC and the start-up load share: both tables,
// then the cache holds what was parsed.
void ParseTables(const std::string& damage, const std::string& armor, const std::array<int32_t, 8>& numbers,
                 bool traceSteps) {
  // Needs a non-null MagicClass. The caller sets the divisors itself, since HandleMagicTables must
  // set them even when this parse is skipped.
  uint32_t t = platform::NowMs();
  MagicClass->loadfromDamage(damage);
  if (traceSteps) WriteLoginTrace(LogFormat("CLIENT FAttrib SM_MAGIC loadfromDamage done ms=%d", ElapsedMs(t)));
  t = platform::NowMs();
  MagicClass->loadfromArmor(armor);
  if (traceSteps) WriteLoginTrace(LogFormat("CLIENT FAttrib SM_MAGIC loadfromArmor done ms=%d", ElapsedMs(t)));
  // The texts and numbers are stored whatever the two loads returned, because parsing the same
  // text again would give the same rows. HandleMagicTables compares the next message with them.
  MagicBaseCache.Valid = true;
  MagicBaseCache.DamageText = damage;
  MagicBaseCache.ArmorText = armor;
  MagicBaseCache.Numbers = numbers;
}

// A divisor line of the cache: any 32-bit number the server may send comes
// back as written; 0 for a line that is no number.
int32_t CacheNumber(const std::string& line) {
  // The whole line has to be consumed: "5000" gives 5000, while "5000 ", "+5000", an empty line
  // and a number beyond 32 bits give 0.
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
  return ec == std::errc() && end == line.data() + line.size() ? v : 0;
}

void SetDivisors(const std::array<int32_t, 8>& numbers) {
  std::copy(numbers.begin(), numbers.end(), MagicLevelDivisor);
}

}  // namespace

// ---------------------------------------------------------------- tables

TMagicBasicClass::TMagicBasicClass() : FDamage(kRows), FArmor(kRows) {}

TMagicBasicClass::~TMagicBasicClass() { ClearTables(); }

void TMagicBasicClass::ClearTables() {
  ZeroRows(FDamage);
  ZeroRows(FArmor);
}

int32_t TMagicBasicClass::loadDamage(const TUserStringDb& table) { return LoadBonusTable(table, kDamageFields, FDamage); }

int32_t TMagicBasicClass::loadArmor(const TUserStringDb& table) { return LoadBonusTable(table, kArmorFields, FArmor); }

int32_t TMagicBasicClass::DamageBonus(int32_t level) const {
  return level < 1 || level > 9999 ? 0 : FDamage[size_t(level)][0];
}

int32_t TMagicBasicClass::ArmorBonus(int32_t level) const {
  return level < 1 || level > 9999 ? 0 : FArmor[size_t(level)][0];
}

// Level growth comes first, then the additions fixed by kind, then the percentage from the bonus
// table. The order shows in the result, because the percentage also applies to what was added
// before it.
void TMagicBasicClass::CalcMagicStats(TMagicRecord* r) const {
  if (!r || r->Name.Length == 0) return;
  const TItemLifeValues& b = r->BaseValues;
  TItemLifeValues& e = r->EffValues;
  int32_t w[6];
  std::memcpy(w, r->Bonus, sizeof w);  // the record is packed: no pointers into it
  const int32_t* d = MagicLevelDivisor;
  // A record whose Bonus[5] is 1 is computed as if at level 9999 whatever its own level, and the
  // bonus table is looked up at that level too.
  const int32_t level = w[5] == 1 ? 9999 : r->Level;
  // These four values do not grow with level and are copied as they are.
  e.Avoid = b.Avoid;
  e.Recovery = b.Recovery;
  e.Accuracy = b.Accuracy;
  e.KeepPosture = b.KeepPosture;
  // With a divisor of 5000, a base of 100 at level 2500 becomes 100 + 100 * 2500 / 5000 = 150, and
  // a table bonus of 20 percent then makes it 180. AttackSpeed falls with level instead: 30 at
  // level 9999 with a divisor of 25000 loses 11 and becomes 19.
  if (r->Kind < 99) {
    e.DamageBody = Raise(b.DamageBody, level, d[0]);
    e.DamageHead = Raise(b.DamageHead, level, d[0]);
    e.DamageArm = Raise(b.DamageArm, level, d[0]);
    e.DamageLeg = Raise(b.DamageLeg, level, d[0]);
    e.Value5 = Raise(b.Value5, level, d[0]);
    e.AttackSpeed = Lower(b.AttackSpeed, level, d[2]);
    e.ArmorBody = Raise(b.ArmorBody, level, d[1]);
    e.ArmorHead = Raise(b.ArmorHead, level, d[1]);
    e.ArmorArm = Raise(b.ArmorArm, level, d[1]);
    e.ArmorLeg = Raise(b.ArmorLeg, level, d[1]);
    e.Value10 = Raise(b.Value10, level, d[0]);
    e.DamageBody = WithBonus(e.DamageBody, DamageBonus(level));
    // In this branch the armour table counts for kind 9 alone, and for its body value alone.
    if (r->Kind == 9) e.ArmorBody = WithBonus(e.ArmorBody, ArmorBonus(level));
    return;
  }
  // The body value and AttackSpeed use fixed divisors in this branch, 3000 and 15000, so the
  // server's numbers do not change their growth.
  e.DamageBody = Raise(b.DamageBody, level, 3000);
  e.DamageHead = Raise(b.DamageHead, level, d[4]);
  e.DamageArm = Raise(b.DamageArm, level, d[4]);
  e.DamageLeg = Raise(b.DamageLeg, level, d[4]);
  e.Value5 = Raise(b.Value5, level, d[4]);
  // The record's own bonus points are added after level growth and so do not grow themselves. They
  // are weighted by part: 5 points in w[1] add 20 to DamageHead, while 5 in w[0] add 5 to
  // DamageBody.
  if (r->Kind >= 300 && r->Kind <= 308) {
    e.DamageBody = Add(e.DamageBody, w[0]);
    e.DamageHead = Add(e.DamageHead, Mul(4, w[1]));
    e.DamageArm = Add(e.DamageArm, Mul(4, w[2]));
    e.DamageLeg = Add(e.DamageLeg, Mul(4, w[3]));
    e.Value5 = Add(e.Value5, Mul(20, w[4]));
  }
  e.AttackSpeed = Lower(b.AttackSpeed, level, 15000);
  e.ArmorBody = Raise(b.ArmorBody, level, d[5]);
  e.ArmorHead = Raise(b.ArmorHead, level, d[5]);
  e.ArmorArm = Raise(b.ArmorArm, level, d[5]);
  e.ArmorLeg = Raise(b.ArmorLeg, level, d[5]);
  e.Value10 = Raise(b.Value10, level, d[4]);
  // Here the points go to armour, with weight 1 for the body and 3 for head, arm and leg. A body
  // value of 200 with w[0] at 50 becomes 250, and the last branch below makes it 350.
  if (r->Kind == 309) {
    e.ArmorBody = Add(e.ArmorBody, w[0]);
    e.ArmorHead = Add(e.ArmorHead, Mul(3, w[1]));
    e.ArmorArm = Add(e.ArmorArm, Mul(3, w[2]));
    e.ArmorLeg = Add(e.ArmorLeg, Mul(3, w[3]));
    e.Value10 = Add(b.Value10, Mul(10, w[4]));
  }
  // The flat amounts go to positive values only, so an art without damage on a part does not gain
  // any. They precede the percentage: a body value of 1000 becomes 1300, and a 10 percent bonus
  // makes it 1430.
  if (e.DamageBody > 0) e.DamageBody = Add(e.DamageBody, 300);
  if (e.DamageHead > 0) e.DamageHead = Add(e.DamageHead, 200);
  if (e.DamageArm > 0) e.DamageArm = Add(e.DamageArm, 200);
  if (e.DamageLeg > 0) e.DamageLeg = Add(e.DamageLeg, 200);
  e.DamageBody = WithBonus(e.DamageBody, DamageBonus(level));
  // Kind 109 takes the armour percentage in place of the flat 100 that other kinds here get on a
  // positive body value.
  if (r->Kind == 109)
    e.ArmorBody = WithBonus(e.ArmorBody, ArmorBonus(level));
  else if (e.ArmorBody > 0)
    e.ArmorBody = Add(e.ArmorBody, 100);
}

bool TcMagicClass::loadfromDamage(std::string_view text) { return LoadTableText(*this, text, true); }

bool TcMagicClass::loadfromArmor(std::string_view text) { return LoadTableText(*this, text, false); }

// ---------------------------------------------------------------- SM_MAGIC

bool SameTableText(std::string_view a, std::string_view b) {
  // The line walk below is needed because ParseMagicBaseCache joins its lines with CR LF and no
  // final break. "a\nb\n" from the server thus still matches "a\r\nb" from the file.
  if (a == b) return true;  // the usual case: the server sent what it sent last time
  size_t pa = 0, pb = 0;
  std::string_view la, lb;
  while (true) {
    const bool ha = NextLine(a, pa, la);
    const bool hb = NextLine(b, pb, lb);
    if (ha != hb) return false;
    if (!ha) return true;
    if (la != lb) return false;
  }
}

// Each read moves pos on, so the damage text, the armour text and the eight divisors must be read
// in this order. Other table kinds are traced and otherwise ignored.
void HandleMagicTables(const TNetMessage& msg) {
  int32_t pos = 1;
  const int32_t kind = MsgGetByte(msg, pos);
  WriteLoginTrace(LogFormat("CLIENT FAttrib SM_MAGIC begin rType=%d size=%d", kind, int(msg.Size)));
  if (kind == 3) {
    uint32_t t = platform::NowMs();
    const std::string damage = MsgGetWordString(msg, pos);
    WriteLoginTrace(LogFormat("CLIENT FAttrib SM_MAGIC getDamageString done ms=%d len=%d next=%d", ElapsedMs(t),
                              int(damage.size()), pos));
    t = platform::NowMs();
    const std::string armor = MsgGetWordString(msg, pos);
    WriteLoginTrace(LogFormat("CLIENT FAttrib SM_MAGIC getArmorString done ms=%d len=%d next=%d", ElapsedMs(t),
                              int(armor.size()), pos));
    t = platform::NowMs();
    std::array<int32_t, 8> numbers{};
    for (int32_t& n : numbers) n = MsgGetInteger(msg, pos);
    WriteLoginTrace(LogFormat("CLIENT FAttrib SM_MAGIC divs read done ms=%d next=%d", ElapsedMs(t), pos));
    // A hit needs the divisors to match as well as both texts, so a change in one divisor parses
    // again and rewrites the file.
    if (MagicBaseCache.Valid && MagicBaseCache.Numbers == numbers && SameTableText(MagicBaseCache.DamageText, damage) &&
        SameTableText(MagicBaseCache.ArmorText, armor)) {
      WriteLoginTrace("CLIENT FAttrib SM_MAGIC base cache hit skip parse");
    } else if (MagicClass) {
      ParseTables(damage, armor, numbers, true);
      SaveMagicBaseCache();
    }
    // Set outside the branches, so the divisors apply even when there is no MagicClass to hold the
    // rows.
    SetDivisors(numbers);
  }
  WriteLoginTrace("CLIENT FAttrib SM_MAGIC done");
}

// ---------------------------------------------------------------- the cache file

void SaveMagicBaseCache() {
  // The layout is the header line, eight number lines, the damage lines, the separator and the
  // armour lines. ParseMagicBaseCache counts on these positions, so the two must change together.
  // A failed write is traced and the cache in memory stays as it is.
  if (!MagicBaseCache.Valid) return;
  try {
    std::string file = std::string(kMagicBaseHeader) + "\r\n";
    for (int32_t n : MagicBaseCache.Numbers) file += std::to_string(n) + "\r\n";
    for (const std::string& l : sdb::SplitLines(MagicBaseCache.DamageText)) file += l + "\r\n";
    file += std::string(kMagicBaseSeparator) + "\r\n";
    for (const std::string& l : sdb::SplitLines(MagicBaseCache.ArmorText)) file += l + "\r\n";
    if (!platform::WriteFileAtomic(platform::ResolvePath(kMagicBaseCacheFile), file)) {
      WriteLoginTrace(std::string("CLIENT SM_MAGIC cache save error ") + std::strerror(errno));
      return;
    }
    WriteLoginTrace("CLIENT SM_MAGIC cache save done");
  } catch (const std::exception& e) {
    WriteLoginTrace(std::string("CLIENT SM_MAGIC cache save error ") + e.what());
  }
}

bool ParseMagicBaseCache(std::string_view bytes, std::string& damageText, std::string& armorText,
                         std::array<int32_t, 8>& numbers) {
  const std::vector<std::string> lines = sdb::SplitLines(bytes);
  // Eleven lines are the least that can pass: the header, eight numbers, one damage line and the
  // separator. The check also makes the begin() + 9 below valid.
  if (lines.size() <= 10 || lines[0] != kMagicBaseHeader) return false;
  const auto sep = std::find(lines.begin() + 9, lines.end(), kMagicBaseSeparator);
  if (sep == lines.end() || sep == lines.begin() + 9) return false;
  auto join = [](auto first, auto last) {
    std::string text;
    for (auto it = first; it != last; ++it) {
      if (it != first) text += "\r\n";
      text += *it;
    }
    return text;
  };
  damageText = join(lines.begin() + 9, sep);
  // The separator may be the last line, which gives an empty armour text. The outputs are written
  // only after the checks have passed, so a false result leaves them untouched.
  armorText = join(sep + 1, lines.end());
  for (size_t i = 0; i < 8; ++i) numbers[i] = CacheNumber(lines[i + 1]);
  return true;
}

void LoadMagicBaseCache() {
  // Tables already taken from the server are not replaced by the file's.
  if (MagicBaseCache.Valid || !MagicClass) return;
  const std::string path = platform::ResolvePath(kMagicBaseCacheFile);
  int64_t size = 0;
  // The size is checked before reading, so an oversized file is passed over without being loaded
  // into memory.
  if (!platform::IsRegularFile(path, &size) || size > kMaxMagicBaseCacheBytes) return;
  try {
    const uint32_t t0 = platform::NowMs();
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes, size_t(kMaxMagicBaseCacheBytes))) {
      WriteLoginTrace("CLIENT StartupPreload SM_MAGIC cache error cannot read the file");
      return;
    }
    std::string damage, armor;
    std::array<int32_t, 8> numbers{};
    if (!ParseMagicBaseCache(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), damage,
                             armor, numbers))
      return;
    // The file is not written back, since its contents have just been read from it.
    ParseTables(damage, armor, numbers, false);
    SetDivisors(numbers);
    WriteLoginTrace(LogFormat("CLIENT StartupPreload SM_MAGIC cache done ms=%d damageLen=%d armorLen=%d",
                              ElapsedMs(t0), int(damage.size()), int(armor.size())));
  } catch (const std::exception& e) {
    WriteLoginTrace(std::string("CLIENT StartupPreload SM_MAGIC cache error ") + e.what());
  }
}
