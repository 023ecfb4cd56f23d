/*
 * Parses an ini file into an ordered list of sections and entries, answers lookups from that list
 * and writes it back whole after a change. The constructor fills the list; the readers search it
 * without touching the disk, and the number readers put ParseInt on top of ReadString. The writers
 * all end in WriteString, which changes the list and then calls Save. Only parsed names and values
 * are held, so comment lines do not come back out of a Save.
 */
#include "platform/ini_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace platform {
namespace {

bool SameName(const std::string& a, const std::string& b) { return AsciiSameIgnoringCase(a, b); }

// Settings lines lose spaces, tabs and the carriage return of a CR-LF file;
// other control bytes are part of the value.
std::string Trim(const std::string& s) {
  return std::string(TrimBytes(s, [](char c) { return c == ' ' || c == '\t' || c == '\r'; }));
}

// The whole trimmed text must be a number that fits 32 bits, and out is left alone on failure.
// "0x1F" skips two characters and gives 31; "12ab" fails because strtol stops at the 'a', and
// "0xFFFFFFFF" fails the range test.
bool ParseInt(const std::string& text, int& out) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  char* end = nullptr;
  long v;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    v = std::strtol(s.c_str() + 2, &end, 16);
  else
    v = std::strtol(s.c_str(), &end, 10);
  if (!end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

IniFile::IniFile(const std::string& gamePath) : diskPath_(ResolvePath(gamePath)) {
  std::ifstream in(diskPath_, std::ios::binary);
  std::string line;
  Section* cur = nullptr;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      size_t close = t.find(']');
      // For "[Main]" close is 5, so four characters from position 1 are taken. Without a closing
      // bracket the name runs to the end of the line.
      std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      // A section header seen before reopens the earlier section, so its later keys join that one
      // and section names stay unique.
      cur = nullptr;
      for (auto& s : sections_)
        if (SameName(s.name, name)) cur = &s;
      if (!cur) {
        sections_.push_back({name, {}});
        cur = &sections_.back();
      }
      continue;
    }
    size_t eq = t.find('=');
    if (!cur || eq == std::string::npos) continue;
    std::string key = Trim(t.substr(0, eq));
    // Only the first '=' separates, so "a=b=c" has the value "b=c".
    std::string value = Trim(t.substr(eq + 1));
    bool found = false;
    for (auto& e : cur->entries)
      if (SameName(e.key, key)) found = true;  // the first one counts
    if (!found) cur->entries.push_back({key, value});
  }
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
  for (const auto& s : sections_)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries)
      if (SameName(e.key, key)) return e.value;
  return def;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  int v;
  // v has no value until ParseInt succeeds, so it is read only on that branch.
  return ParseInt(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  int v;
  return ParseInt(ReadString(section, key, ""), v) ? v != 0 : def;
}

bool IniFile::SectionExists(const std::string& section) const {
  return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries)
      if (SameName(e.key, key)) return true;
  return false;
}

bool IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  Section* sec = nullptr;
  for (auto& s : sections_)
    if (SameName(s.name, section)) sec = &s;
  if (!sec) {
    sections_.push_back({section, {}});
    // push_back may move the sections, so the pointer is taken after it.
    sec = &sections_.back();
  }
  bool found = false;
  for (auto& e : sec->entries)
    if (SameName(e.key, key)) {
      e.value = value;
      found = true;
      break;
    }
  if (!found) sec->entries.push_back({key, value});
  return Save();
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::Save() const {
  std::ostringstream out;
  for (const auto& s : sections_) {
    // Trim dropped the carriage returns on loading; they are put back here.
    out << '[' << s.name << "]\r\n";
    for (const auto& e : s.entries) out << e.key << '=' << e.value << "\r\n";
    out << "\r\n";
  }
  return WriteFileAtomic(diskPath_, out.str());
}

}  // namespace platform
