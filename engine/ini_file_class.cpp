/*
 * Loads a settings file into ordered sections of ordered keys, answers typed reads from memory and
 * writes the whole set back when something has changed. The constructor parses the text; reads go
 * through FindKey and add nothing, while writes go through the Ensure methods, which create what
 * is missing, and then set FChanged. UpdateFile, which the destructor also runs, rebuilds the text
 * from the lists and clears that mark only after a successful write.
 */
#include "engine/ini_file_class.h"

#include <cstdio>
#include <stdexcept>

#include "engine/string_db.h"
#include "engine/text_functions.h"
#include "platform/ascii_text.h"
#include "platform/bitmap.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {

std::string TrimText(std::string_view s) { return std::string(TrimBlanks(s)); }

bool IsBlank(std::string_view s) { return TrimBlanks(s).empty(); }

// Pieces between the '=' that stand outside quotes; either quote mark opens
// and closes a quoted stretch and stays in the piece. Empty pieces dropped.
std::vector<std::string> SplitAtEquals(std::string_view line) {
  std::vector<std::string> pieces;
  std::string cur;
  char quote = 0;
  for (char c : line) {
    // Inside quotes only the mark that opened the stretch can close it, so a='x=y' splits into a
    // and 'x=y'.
    if (quote) {
      if (c == quote) quote = 0;
      cur += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      cur += c;
    } else if (c == '=') {
      if (!cur.empty()) pieces.push_back(std::move(cur));
      // A moved-from string has an unspecified value, so it is emptied before the next piece is
      // gathered.
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) pieces.push_back(std::move(cur));
  return pieces;
}

}  // namespace

TiniKeydataclass* TiniKeyclass::Find(std::string_view key) const {
  auto it = FIndex.find(key);
  return it == FIndex.end() ? nullptr : it->second;
}

TiniKeydataclass* TiniKeyclass::Ensure(std::string_view key) {
  if (IsBlank(key)) return nullptr;
  if (TiniKeydataclass* k = Find(key)) return k;
  auto k = std::make_unique<TiniKeydataclass>();
  k->Name = std::string(key);
  TiniKeydataclass* p = k.get();
  // The index keeps a raw pointer to the heap object. It stays valid when FKeys grows, because
  // only the unique_ptrs move.
  FIndex.emplace(k->Name, p);
  FKeys.push_back(std::move(k));
  return p;
}

TiniKeyclass* TiniKeyListclass::Find(std::string_view section) const {
  auto it = FIndex.find(section);
  return it == FIndex.end() ? nullptr : it->second;
}

TiniKeyclass* TiniKeyListclass::Ensure(std::string_view section) {
  if (IsBlank(section)) return nullptr;
  if (TiniKeyclass* s = Find(section)) return s;
  auto s = std::make_unique<TiniKeyclass>(std::string(section));
  TiniKeyclass* p = s.get();
  FIndex.emplace(p->Name(), p);
  FSections.push_back(std::move(s));
  return p;
}

void TiniKeyListclass::Clear() {
  // The index goes first, so it never holds pointers to sections already destroyed.
  FIndex.clear();
  FSections.clear();
}

TiniFileclass::TiniFileclass(const std::string& fileName) : FFileName(fileName) {
  std::string disk = platform::ResolvePath(fileName);
  std::vector<uint8_t> bytes;
  // A missing file is created empty and not parsed. FChanged stays false, so destruction alone
  // writes nothing more.
  if (!platform::PathExists(fileName)) {
    if (!platform::WriteFileAtomic(disk, std::string_view()))
      throw std::runtime_error("Cannot create file \"" + fileName + "\"");
    return;
  }
  if (!platform::ReadWholeFile(disk, bytes)) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
  Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TiniFileclass::~TiniFileclass() {
  if (FChanged && !UpdateFile()) platform::LogToStderr("settings file " + FFileName + " cannot be written");
}

void TiniFileclass::Parse(std::string_view text) {
  TiniKeyclass* current = nullptr;
  for (const std::string& line : sdb::SplitLines(text)) {
    // Three characters is the shortest line that counts: "a=1" is read, while "[]" and "a=" are
    // passed over.
    if (line.size() <= 2) continue;
    if (line[0] == '[') {
      // A header without its closing bracket, or with a blank name, leaves no current section, so
      // the keys below it are dropped until the next good header. A repeated name continues the
      // existing section.
      current = line.back() == ']' ? FSections.Ensure(std::string_view(line).substr(1, line.size() - 2)) : nullptr;
      continue;
    }
    if (!current || line.find('=') == std::string::npos) continue;
    std::vector<std::string> pieces = SplitAtEquals(line);
    // "ab=" yields one piece and so an empty value; "a=b=c" yields three and is ignored.
    if (pieces.empty() || pieces.size() > 2) continue;
    std::string key = TrimText(pieces[0]);
    // Ensure would hand back the existing key, and the assignment below would then overwrite its
    // value.
    if (current->Find(key)) continue;  // the first value stands
    TiniKeydataclass* k = current->Ensure(key);
    if (k) k->Value = pieces.size() == 2 ? TrimText(pieces[1]) : std::string();
  }
}

const TiniKeydataclass* TiniFileclass::FindKey(std::string_view section, std::string_view key) const {
  if (IsBlank(section) || IsBlank(key)) return nullptr;
  const TiniKeyclass* s = FSections.Find(section);
  return s ? s->Find(key) : nullptr;
}

std::string TiniFileclass::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const TiniKeydataclass* k = FindKey(section, key);
  // An empty value counts as missing, so a stored empty string reads back as the default.
  if (!k || k->Value.empty()) return std::string(def);
  return k->Value;
}

int32_t TiniFileclass::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const TiniKeydataclass* k = FindKey(section, key);
  if (!k || k->Value.empty()) return def;
  // The default covers only a missing or empty value; other text is left to SafeStrToInt, whatever
  // it holds.
  return SafeStrToInt(TrimText(k->Value));
}

bool TiniFileclass::ReadBool(std::string_view section, std::string_view key, bool def) const {
  const TiniKeydataclass* k = FindKey(section, key);
  if (!k || k->Value.empty()) return def;
  // Only the exact text TRUE is true: "true" or "1" gives false even when the default is true.
  return k->Value == "TRUE";
}

void TiniFileclass::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  TiniKeyclass* s = FSections.Ensure(section);
  if (!s) return;
  TiniKeydataclass* k = s->Ensure(key);
  if (!k) return;
  k->Value = std::string(value);
  // Set even when the new value equals the old one.
  FChanged = true;
}

void TiniFileclass::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TiniFileclass::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "TRUE" : "FALSE");
}

bool TiniFileclass::UpdateFile() {
  if (!FChanged) return true;
  std::string out;
  // Walks the vectors rather than the sorted indexes, so sections and keys keep the order in which
  // they were first added.
  for (const auto& s : FSections.Sections()) {
    out += "[" + s->Name() + "]\r\n";
    for (const auto& k : s->Keys()) out += k->Name + "=" + k->Value + "\r\n";
  }
  if (!platform::WriteFileAtomic(platform::ResolvePath(FFileName), out)) return false;
  FChanged = false;
  return true;
}

// Only the character name is made safe; folder and suffix are joined unchanged, so the folder must
// bring its own trailing separator.
std::string CharacterSettingsFile(std::string_view folder, std::string_view charName, std::string_view suffix) {
  return std::string(folder) + platform::SafeFileComponent(charName) + std::string(suffix);
}
