// Composition root: the version texts of the version check and how they compare with this build.
#pragma once

#include <wx/string.h>

#include <cstdint>

/// A version as the update server names it.
struct ProgramVersion
{
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t revision = 0;
    uint32_t beta = 0; ///< 0: a release
};

/// Reads a reply of the update server: trimmed, cut to its first 37 characters, split at "." (empty
/// parts dropped); the first two are major and minor, the third the revision or, starting with "b", the
/// beta number, a fourth (of exactly four) a beta number when it starts with "b". Fewer than two
/// parts give 0.0.0. A part that does not start with digits counts 0.
ProgramVersion ParseProgramVersion(const wxString& text);

/// Whether the version is newer than this build (2.5.0, build 75): a beta above the build, or a higher
/// packed major.minor.revision. The packing is a signed 32-bit number, as the packed versions always were:
/// it wraps, so a major of 8 or more packs below this build's and is not newer.
bool IsNewerThanThisBuild(const ProgramVersion& version);
