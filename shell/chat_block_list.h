// The chat block list: names of players whose chat, whispers, mails and
// notices the client drops, shared by every character of the installation
// in ".\userdata\BlockUser.ini" (despite its name a plain text of names, one
// a line, CR LF, each trimmed; blank lines ignored).
//
// The list is held in memory: loaded from the file once, at the first
// question or when the tools window (re)loads it, and changed only through
// Add and Delete, each written to the file at once. Answering every chat
// line from memory spares a disk read per line.
//
// Names compare ignoring the case of ASCII letters only: both bytes of a
// two-byte code-page character compare exactly, so two Hangul names whose
// trail bytes differ only as ASCII letters do never match.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TChatBlockList {
 public:
  static constexpr const char* kFileName = ".\\userdata\\BlockUser.ini";
  // A larger file is not read (no name is blocked).
  static constexpr size_t kMaxFileBytes = size_t(16) << 20;

  // Replaces the names with the file's (none when it is missing).
  void Load();
  // Writes the names, one a line with CR LF, through a temporary file;
  // creates ".\userdata" when missing. False on failure.
  bool Save() const;
  // Loads the file unless it was loaded already.
  void EnsureLoaded();

  // Trimmed; an empty name, the own character's name and unlisted names
  // are not blocked.
  bool IsBlockedUser(std::string_view name);
  // Adds the trimmed name as the last line and saves; false (nothing
  // changes) when it is empty or blocked already.
  bool Add(std::string_view name);
  // Deletes line `index` and saves; false for an index outside the list.
  bool Delete(int index);

  const std::vector<std::string>& Names() const { return names_; }
  bool Loaded() const { return loaded_; }
  // Forgets the names; the next question reads the file again.
  void Reset() {
    names_.clear();
    loaded_ = false;
  }

 private:
  std::vector<std::string> names_;
  bool loaded_ = false;
};

extern TChatBlockList ChatBlockList;

// The two questions the chat view, the overlay, the dispatcher, the bar,
// the mail window and the friend list ask.
bool IsBlockedUser(std::string_view name);
bool IsChatFromBlockedUser(std::string_view line);

// The sender a chat line names (empty when it names none).
std::string ChatLineSender(std::string_view line);
// Equal ignoring the case of single-byte ASCII letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
