#pragma once

#include "Error.h"

#include <span>
#include <string>
#include <string_view>

namespace esiti {

// The error "Unable to create file "PATH"".
Error unableToCreate(const std::string& path);

// Replaces the file at `path` whole with `bytes`: they go to a new temporary file
// in the same folder, which is renamed over `path` only once complete. A link
// planted under `path` is replaced, never followed; on any failure the previous
// file stays as it was and no temporary file is left.
// Throws Error "Unable to create file "PATH"".
void writeFileAtomically(const std::string& path, std::string_view bytes);

// The same for bytes given in pieces, written one after the other.
void writeFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

// Whether `path` names, through links too, an existing file that is neither a
// regular file nor a folder: a device or a pipe, which renaming a new file over
// it would replace instead of writing to.
bool isDeviceOrPipe(const std::string& path);

// Writes the pieces into the existing device or pipe at `path`, in place.
// Throws Error "Unable to create file "PATH"".
void writeIntoDevice(const std::string& path, std::span<const std::string_view> pieces);

} // namespace esiti
