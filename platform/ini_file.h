// The settings-file object the main client settings use: a Windows-style ini
// file of "[Section]" and "Key=Value" lines, code-page bytes as they are.
// Reads go to the file as it was loaded plus every write since; each write
// first reads the file again, then replaces it at once (through a temporary
// file), so settings survive a crash and two objects on one file do not
// undo each other's writes. Section and key names compare
// case-insensitively (ASCII), as the platform's ini functions do.
#pragma once
#include <string>
#include <vector>

namespace platform {

class IniFile {
 public:
  // `gamePath` is a game file name (".\ClientIni.ini"), resolved under the
  // program folder. A missing or unreadable file reads as empty.
  explicit IniFile(const std::string& gamePath);

  const std::string& FileName() const { return diskPath_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // Decimal or "0x" hex; anything else gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // "0" is false, any other number true; a value that is not a number gives
  // the default.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // False when the file could not be written (the value is kept in memory).
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

 private:
  struct Entry {
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* FindSection(const std::string& name) const;
  // Reads the file into sections_; an unreadable file leaves them as they are.
  void Load();
  bool Save() const;

  std::string diskPath_;
  std::vector<Section> sections_;
};

}  // namespace platform
