// Platform layer: file operations the toolkit does not offer with the guarantees the program needs.
#pragma once

#include <wx/string.h>

#include <cstddef>

namespace Platform
{
enum class NewFileResult
{
    CREATED,        ///< the file did not exist and now holds exactly the given bytes
    ALREADY_EXISTS, ///< something already had that name; it was left untouched
    FAILED,         ///< the file could not be created or written; nothing is left behind
};

/// Creates a file that must not exist yet (never following a link at that name), readable and
/// writable by its owner only, writes the bytes and flushes them to the disk before returning.
NewFileResult CreateNewPrivateFile(const wxString& path, const void* data, size_t size);
} // namespace Platform
