// Text tables (".sdb"): comma-separated lines, the first remaining line names
// the fields, every later line is one record keyed by its first field.
// TStringDb serves the scene's animation and effect-position tables and also
// reads the scrambled form (255-byte records); TUserStringDb serves the book,
// quest, shop and art windows with sorted indexes.
//
// Lines are code-page bytes; no quoting, escaping or trimming.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdb {
constexpr size_t kRecordSize = 255;
// The record scramble: applies or undoes (the same transform) on one
// 255-byte record.
void ScrambleRecord(uint8_t* record);
// Lines split at CR LF, LF or CR.
std::vector<std::string> SplitLines(std::string_view text);
// Caption of the unknown-field box.
extern const char* const kApplicationTitle;
}  // namespace sdb

class TStringDb {
 public:
  TStringDb();
  virtual ~TStringDb() = default;

  void LoadFromFile(const std::string& path);
  void LoadFromStream(std::span<const uint8_t> stream);
  void LoadFromScrambledFile(const std::string& path);
  void LoadFromScrambledStream(std::span<const uint8_t> stream);

  std::string GetFieldValueString(std::string_view key, std::string_view fieldName);
  int32_t GetFieldValueInteger(std::string_view key, std::string_view fieldName);
  std::string GetIndexName(int index) const;
  int Count() const { return int(FKeys.size()); }

  const std::string& FileName() const { return FFileName; }
  int FieldCount() const { return int(FFieldNames.size()); }

 private:
  // False when no line was left (the table is then empty).
  bool LoadLines(std::vector<std::string> lines);
  bool Select(std::string_view key);

  std::vector<std::string> FValues;
  std::string FSelKey;
  bool FSelected = false;
  std::string FFileName;
  std::vector<std::string> FKeys;
  std::vector<std::string> FLines;
  std::vector<std::string> FFieldNames;
  std::set<std::string> FReportedFields;
};

// A key and the number of its record line. Keys are kept whole, however
// long: they are compared as byte strings.
struct TNameEntry {
  std::string Key;
  int32_t Index = 0;
};

class TNameList {
 public:
  void Clear() { FItems.clear(); }
  void Add(std::string key, int32_t index) { FItems.push_back({std::move(key), index}); }
  void Sort();
  // The record number of the key, or -1.
  int32_t Find(std::string_view key) const;
  int Count() const { return int(FItems.size()); }

 private:
  std::vector<TNameEntry> FItems;
};

class TUserStringDb {
 public:
  TUserStringDb();
  virtual ~TUserStringDb() = default;

  void LoadFromFile(const std::string& path);
  void LoadFromStringList(const std::vector<std::string>& lines);

  std::string GetFieldValueString(std::string_view key, std::string_view fieldName);
  int32_t GetFieldValueInteger(std::string_view key, std::string_view fieldName);
  std::string GetIndexName(int index) const;
  int Count() const { return int(FLines.size()); }
  int GetFieldIndex(std::string_view fieldName) const;
  int FieldCount() const { return int(FFieldNames.size()); }
  const std::string& FileName() const { return FFileName; }
  // Every field of record `index` (in record order, duplicate keys
  // included), one value per field name; empty outside the table.
  void GetRecordValues(int index, std::vector<std::string>& values) const;

 private:
  void LoadLines(std::vector<std::string> lines);
  bool Select(std::string_view key);

  std::vector<std::string> FValues;
  std::string FSelKey;
  bool FSelected = false;
  std::string FFileName;
  std::vector<std::string> FLines;
  std::vector<std::string> FFieldNames;
  std::map<std::string, int32_t, std::less<>> FFieldIndex;  // lower-case name
  TNameList FNameList;
  std::set<std::string> FReportedFields;
};
