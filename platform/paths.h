// Files are named relative to the program folder, never the working folder.
// Game code writes Windows-style names (".\UI\item\x.bmp", code-page bytes);
// ResolvePath turns them into a path on this disk: separators become '/',
// each component is found case-insensitively (ASCII folding, folder listings
// cached and re-read when the folder changes) and code-page bytes become
// UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Full path of the running executable, from /proc/self/exe.
std::string ExecutablePath();

// The program folder, without a trailing '/': the executable's folder unless
// SetProgramDir chose another (tests, tools).
std::string ProgramDir();
void SetProgramDir(const std::string& dir);

// ".\a\b" or "a\b" or "./a/b" to "a/b"; an absolute name stays absolute.
std::string NormalizeGamePath(std::string_view gamePath);

// The path on disk for a game file name: absolute names as they are, others
// under ProgramDir(). Components that do not exist (yet) keep their spelling,
// so the result also serves to create the file.
std::string ResolvePath(std::string_view gamePath);

// The same for a name whose components are UTF-8 already (the program's
// own pictures named in characters the code page lacks): they reach the
// disk as they stand.
std::string ResolvePathUtf8(std::string_view utf8GamePath);

// True when the resolved file or folder exists.
bool PathExists(std::string_view gamePath);

// A name from the server or downloaded data is accepted only as a bare name:
// not empty, at most 200 bytes, no '/', '\\' or ':', not "." or "..", no
// control byte, no leading space or dot, no '*', '?', '"', '<', '>', '|'.
bool IsSafeBareName(std::string_view name);

// Makes a safe file-name component of a character name: unsafe bytes become
// '_' (whole two-byte characters are kept), an empty result becomes "_".
std::string SafeFileComponent(std::string_view name);

// True when diskPath (a resolved disk path) names a regular file; its size
// goes to *size when given.
bool IsRegularFile(const std::string& diskPath, int64_t* size = nullptr);

// Writes `data` to `path` (a resolved disk path) through a temporary file in
// the same folder renamed into place. Returns false on any failure.
bool WriteFileAtomic(const std::string& diskPath, std::string_view data);

// Creates the folder `diskPath` (a resolved disk path) and every missing
// folder above it, like mkdir -p. True when it is a folder afterwards.
bool MakeFolders(const std::string& diskPath);

}  // namespace platform
