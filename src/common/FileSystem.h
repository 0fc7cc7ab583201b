#pragma once

#include <filesystem>
#include <string>

namespace esiti {

// Whether `a` and `b` both name an existing file and it is the same one, through
// links, other spellings and hard links: the same device and inode, on Windows
// the same volume and file index.
bool isSameFile(const std::string& a, const std::string& b);

// Whether `path` names, through links, an existing file that is neither a
// regular file nor a folder: a device, a pipe or a socket; on Windows also a
// device's name (NUL, CON, COM1, \\.\pipe\...). Told without opening the file,
// which for a pipe would wait for a writer. For a database, which SQLite cannot
// keep in such a file and whose journal it would make beside it.
bool isSpecialFile(const std::string& path);

// A UTF-8 path as the file system takes it on every platform (on Windows a plain
// char path would be read in the ANSI code page).
std::filesystem::path fileSystemPath(const std::string& path);

// The folder part of `path`, up to and including its last separator ("" for none).
std::string folderOf(const std::string& path);

// Makes the folder `path` with the folders above it that are missing. Those it
// makes are readable by the user alone when `userOnly` is set. Throws Error
// "Unable to create file "PATH"" (PATH the first folder it could not make) with
// the system's reason.
void makeFolders(const std::string& path, bool userOnly);

} // namespace esiti
