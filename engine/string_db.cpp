/*
 * Loads comma-separated tables and answers lookups by row key and field name; the first kept line
 * names the fields and each row's first column is its key. Loading replaces the whole table and
 * stores the rows uncut. Select then cuts the one wanted row into FValues, so reading many fields
 * of the same key cuts it once. TStringDb scans its keys in file order, while TUserStringDb
 * searches a sorted TNameList and an index of lowercased field names. Both report an unknown field
 * through the same helper.
 */
#include "engine/string_db.h"

#include <algorithm>
#include <cstdio>

#include "engine/text_functions.h"
#include "platform/ascii_text.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace sdb {

const char* const kApplicationTitle = "Velmora";

// XORs the record in place with a generated byte stream. The stream restarts from the same value
// for each record, so records can be handled in any order, and a second call on the same bytes
// restores them. The arithmetic relies on 32-bit wraparound.
void ScrambleRecord(uint8_t* record) {
  uint32_t s = 0x3C6EF372u;
  for (size_t i = 0; i < kRecordSize; ++i) {
    s = s * 1103515245u + 12345u;
    record[i] ^= uint8_t(s >> 23);
  }
}

// CR, LF and CR LF each end one line. Empty lines between breaks are kept, but a break at the very
// end adds none: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace sdb

namespace {

// Runs before the header is taken, so blank lines and lines with an empty first column may stand
// above the header as well as between rows.
void DropIgnored(std::vector<std::string>& lines) {
  std::erase_if(lines, [](const std::string& l) { return l.empty() || l[0] == ','; });
}

std::vector<std::string> CutHeader(const std::string& header) {
  std::vector<std::string> names;
  std::string head, rest = header;
  while (!rest.empty()) {
    SplitAtChar(rest, head, ',', rest);
    names.push_back(head);
  }
  return names;
}

// Always leaves exactly n values: a row shorter than the header is padded with empty strings, and
// columns beyond the header are ignored.
void CutFields(const std::string& line, size_t n, std::vector<std::string>& out) {
  out.assign(n, std::string());
  std::string rest = line;
  for (size_t i = 0; i < n && !rest.empty(); ++i) SplitAtChar(rest, out[i], ',', rest);
}

std::string FirstField(const std::string& line) {
  size_t p = line.find(',');
  return p == std::string::npos ? line : line.substr(0, p);
}

// Fails for a missing file as for an unreadable one.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  return platform::ReadWholeFile(platform::ResolvePath(path), bytes);
}

std::string_view AsText(std::span<const uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Box(const char* caption, const std::string& cpPath, const char* utf8Suffix) {
  // Only the path is converted; the suffix is UTF-8 already and would be spoiled by a second
  // conversion.
  platform::ShowMessageBox(caption, platform::ToUtf8(cpPath) + utf8Suffix, platform::MessageBoxIcon::kNone);
}

// A lookup of an unknown field may run every frame: the box comes once for
// each table and field, later misses only go to the log.
void ReportUnknownField(std::set<std::string>& reported, const std::string& fileName, std::string_view field) {
  std::string text = fileName + " : Field Not Found : " + std::string(field);
  if (reported.insert(std::string(field)).second)
    platform::ShowMessageBox(sdb::kApplicationTitle, platform::ToUtf8(text), platform::MessageBoxIcon::kNone);
  else
    platform::LogToStderr(platform::ToUtf8(text));
}

}  // namespace

// ---------------------------------------------------------------- TStringDb

TStringDb::TStringDb() : FValues(201), FFileName("noname.sdb") {}

bool TStringDb::LoadLines(std::vector<std::string> lines) {
  // The selection must be dropped here, or Select would take a key repeated after a reload as
  // still current and never cut its new row.
  FSelected = false;
  FSelKey.clear();
  FFieldNames.clear();
  FLines.clear();
  FKeys.clear();
  FValues.clear();
  DropIgnored(lines);
  if (lines.empty()) return false;
  FFieldNames = CutHeader(lines[0]);
  FValues.assign(FFieldNames.size(), std::string());
  FLines.assign(std::make_move_iterator(lines.begin() + 1), std::make_move_iterator(lines.end()));
  FKeys.reserve(FLines.size());
  for (const std::string& l : FLines) FKeys.push_back(FirstField(l));
  return true;
}

void TStringDb::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Box(sdb::kApplicationTitle, path, "이 없습니다.");
    return;
  }
  FFileName = path;
  if (!LoadLines(sdb::SplitLines(AsText(bytes))))
    Box(sdb::kApplicationTitle, path, "이 잘못됫습니다.");
}

void TStringDb::LoadFromStream(std::span<const uint8_t> stream) {
  LoadLines(sdb::SplitLines(AsText(stream)));
}

void TStringDb::LoadFromScrambledStream(std::span<const uint8_t> stream) {
  std::vector<std::string> lines;
  uint8_t rec[sdb::kRecordSize];
  // A tail shorter than one record is ignored here; LoadFromScrambledFile refuses such a file
  // beforehand.
  for (size_t at = 0; at + sdb::kRecordSize <= stream.size(); at += sdb::kRecordSize) {
    std::copy_n(stream.data() + at, sdb::kRecordSize, rec);
    sdb::ScrambleRecord(rec);
    // The length byte can claim 255; only 254 bytes follow it.
    size_t n = std::min<size_t>(rec[0], sdb::kRecordSize - 1);
    lines.emplace_back(reinterpret_cast<const char*>(rec + 1), n);
  }
  FFileName.clear();
  LoadLines(std::move(lines));
}

void TStringDb::LoadFromScrambledFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Box(sdb::kApplicationTitle, path, "이 없습니다.");
    return;
  }
  if (bytes.size() % sdb::kRecordSize != 0) {
    Box(sdb::kApplicationTitle, path, "의 크기가 틀립니다.");
    return;
  }
  LoadFromScrambledStream(bytes);
  // Set after the load, because LoadFromScrambledStream clears the name.
  FFileName = path;
}

// Of rows with the same key the first in the file wins. After a miss FValues may still hold the
// previous row, so it may be read only when this returns true.
bool TStringDb::Select(std::string_view key) {
  if (FSelected && FSelKey == key) return true;
  FSelected = false;
  FSelKey.clear();
  for (size_t i = 0; i < FKeys.size(); ++i) {
    if (FKeys[i] == key) {
      CutFields(FLines[i], FFieldNames.size(), FValues);
      FSelKey = std::string(key);
      FSelected = true;
      return true;
    }
  }
  return false;
}

std::string TStringDb::GetFieldValueString(std::string_view key, std::string_view fieldName) {
  // An unknown key gives an empty string without any report; only an unknown field is reported.
  if (!Select(key)) return std::string();
  // Compared in place: a table read field by field (the action tables ask
  // up to 88 fields a row) makes no copies of the header's names.
  for (size_t i = 0; i < FFieldNames.size(); ++i)
    if (platform::AsciiSameIgnoringCase(FFieldNames[i], fieldName)) return i < FValues.size() ? FValues[i] : std::string();
  ReportUnknownField(FReportedFields, FFileName, fieldName);
  return std::string();
}

int32_t TStringDb::GetFieldValueInteger(std::string_view key, std::string_view fieldName) {
  return SafeStrToInt(GetFieldValueString(key, fieldName));
}

std::string TStringDb::GetIndexName(int index) const {
  if (index < 0 || index >= Count()) return std::string();
  return FKeys[size_t(index)];
}

// ---------------------------------------------------------------- TNameList

void TNameList::Sort() {
  // Find needs this order. Being stable, the sort keeps equal keys in the order they were added.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TNameEntry& a, const TNameEntry& b) { return a.Key < b.Key; });
}

// Returns the entry's stored Index, or -1. A bound moves only onto an entry that differs from the
// key, so all duplicates stay between low and high and the walk from low meets the first one
// added. With 100 entries and the key at 10, the bounds go 0..99, 0..49, 0..24, 0..12, 6..12; the
// gap is then 6 and the walk starts at 6.
int32_t TNameList::Find(std::string_view key) const {
  if (FItems.empty()) return -1;
  int low = 0, high = int(FItems.size()) - 1;
  int mid = (low + high) / 2;
  // Halve until the middle matches or at most a handful remain, then walk
  // the rest; the bounds move onto the middle, so the key never leaves them.
  for (int round = 0; round < 20; ++round) {
    int c = std::string_view(FItems[size_t(mid)].Key).compare(key);
    if (c == 0 || high - low <= 6) break;
    if (c > 0)
      high = mid;
    else
      low = mid;
    mid = (low + high) / 2;
  }
  for (int i = low; i <= high; ++i)
    if (FItems[size_t(i)].Key == key) return FItems[size_t(i)].Index;
  return -1;
}

// ---------------------------------------------------------------- TUserStringDb

TUserStringDb::TUserStringDb() : FValues(201), FFileName("noname.sdb") {}

void TUserStringDb::LoadLines(std::vector<std::string> lines) {
  FSelected = false;
  FSelKey.clear();
  FFieldNames.clear();
  FLines.clear();
  FValues.clear();
  FFieldIndex.clear();
  FNameList.Clear();
  DropIgnored(lines);
  if (lines.empty()) {
    // The box shows FFileName, which is why LoadFromFile sets it before calling here.
    Box("警告！错误提示", FFileName, "无内容.");
    return;
  }
  FFieldNames = CutHeader(lines[0]);
  FValues.assign(FFieldNames.size(), std::string());
  for (size_t i = 0; i < FFieldNames.size(); ++i) {
    // GetFieldIndex must lowercase and cut to 64 characters in the same way, or its lookups would
    // miss.
    std::string lower = platform::AsciiLowerCopy(FFieldNames[i]).substr(0, 64);
    FFieldIndex.emplace(std::move(lower), int32_t(i));  // a repeated name keeps its first index
  }
  FLines.assign(std::make_move_iterator(lines.begin() + 1), std::make_move_iterator(lines.end()));
  // Each key carries its row's position in FLines, since sorting separates the list's order from
  // the file's.
  for (size_t i = 0; i < FLines.size(); ++i) FNameList.Add(FirstField(FLines[i]), int32_t(i));
  FNameList.Sort();
}

void TUserStringDb::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Box("警告！错误提示", path, "文件不存在.");
    return;
  }
  FFileName = path;
  LoadLines(sdb::SplitLines(AsText(bytes)));
}

void TUserStringDb::LoadFromStringList(const std::vector<std::string>& lines) { LoadLines(lines); }

bool TUserStringDb::Select(std::string_view key) {
  if (FSelected && FSelKey == key) return true;
  FSelected = false;
  FSelKey.clear();
  int32_t line = FNameList.Find(key);
  if (line < 0 || line >= int32_t(FLines.size())) return false;
  CutFields(FLines[size_t(line)], FFieldNames.size(), FValues);
  FSelKey = std::string(key);
  FSelected = true;
  return true;
}

int TUserStringDb::GetFieldIndex(std::string_view fieldName) const {
  std::string lower = platform::AsciiLowerCopy(fieldName).substr(0, 64);
  auto it = FFieldIndex.find(lower);
  return it == FFieldIndex.end() ? -1 : it->second;
}

std::string TUserStringDb::GetFieldValueString(std::string_view key, std::string_view fieldName) {
  if (!Select(key)) return std::string();
  int i = GetFieldIndex(fieldName);
  if (i < 0) {
    ReportUnknownField(FReportedFields, FFileName, fieldName);
    return std::string();
  }
  return size_t(i) < FValues.size() ? FValues[size_t(i)] : std::string();
}

int32_t TUserStringDb::GetFieldValueInteger(std::string_view key, std::string_view fieldName) {
  return SafeStrToInt(GetFieldValueString(key, fieldName));
}

// Counts in file order, so the key is cut from the row itself and not taken from the sorted
// FNameList.
std::string TUserStringDb::GetIndexName(int index) const {
  if (index < 0 || index >= Count()) return std::string();
  return FirstField(FLines[size_t(index)]);
}

// Cuts into the caller's vector and leaves the selected row alone. An index out of range still
// yields one empty string per field, so values can be read by column either way.
void TUserStringDb::GetRecordValues(int index, std::vector<std::string>& values) const {
  if (index < 0 || index >= Count()) {
    values.assign(FFieldNames.size(), std::string());
    return;
  }
  CutFields(FLines[size_t(index)], FFieldNames.size(), values);
}
