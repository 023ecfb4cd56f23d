// The client's own settings-file class for the automation tools' per-character
// settings: read whole on creation, kept in memory, written back whole on
// destruction, and only when something was written.
//
// Section and key names are compared exactly (case-sensitive); a blank name
// cannot be looked up. Values are code-page bytes.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TiniKeydataclass {
 public:
  std::string Name;
  std::string Value;
};

class TiniKeyclass {
 public:
  explicit TiniKeyclass(std::string name) : FName(std::move(name)) {}
  virtual ~TiniKeyclass() = default;
  TiniKeydataclass* Find(std::string_view key) const;
  // The key, added at the end when missing; nullptr for a blank name.
  TiniKeydataclass* Ensure(std::string_view key);
  const std::string& Name() const { return FName; }
  const std::vector<std::unique_ptr<TiniKeydataclass>>& Keys() const { return FKeys; }

 private:
  std::vector<std::unique_ptr<TiniKeydataclass>> FKeys;
  std::map<std::string, TiniKeydataclass*, std::less<>> FIndex;
  std::string FName;
};

class TiniKeyListclass {
 public:
  virtual ~TiniKeyListclass() = default;
  TiniKeyclass* Find(std::string_view section) const;
  TiniKeyclass* Ensure(std::string_view section);
  const std::vector<std::unique_ptr<TiniKeyclass>>& Sections() const { return FSections; }
  void Clear();

 private:
  std::vector<std::unique_ptr<TiniKeyclass>> FSections;
  std::map<std::string, TiniKeyclass*, std::less<>> FIndex;
};

class TiniFileclass {
 public:
  // fileName: a game file name resolved under the program folder. Creates the
  // file empty when missing; raises std::runtime_error when it cannot.
  explicit TiniFileclass(const std::string& fileName);
  // Writes back when changed (UpdateFile); a failure is logged, since a
  // destructor must not raise.
  virtual ~TiniFileclass();
  TiniFileclass(const TiniFileclass&) = delete;
  TiniFileclass& operator=(const TiniFileclass&) = delete;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Writes the whole file through a temporary file renamed into place when
  // it is marked changed; false on failure (the mark then stays).
  bool UpdateFile();
  bool Changed() const { return FChanged; }
  const TiniKeyListclass& Sections() const { return FSections; }

 private:
  void Parse(std::string_view text);
  const TiniKeydataclass* FindKey(std::string_view section, std::string_view key) const;

  std::string FFileName;
  bool FChanged = false;
  TiniKeyListclass FSections;
};

// The settings file of a character: folder + the character name made a safe
// file-name component + suffix (".\userdata\", name, ".ini").
std::string CharacterSettingsFile(std::string_view folder, std::string_view charName, std::string_view suffix);
