// Composition root: the version check's reply: reading the update server's version text and comparing it
// with this build (the request and the offer are the control window's, in ControlWindowVersionCheck.cpp).
#include "app/VersionCheck.h"
#include "core/ProductInfo.h"

#include <wx/tokenzr.h>

namespace
{
constexpr uint32_t THIS_MAJOR = ProductInfo::VERSION_MAJOR;
constexpr uint32_t THIS_MINOR = ProductInfo::VERSION_MINOR;
constexpr uint32_t THIS_REVISION = ProductInfo::VERSION_REVISION;
constexpr uint32_t THIS_BUILD = ProductInfo::BUILD;

/// The packing of a version: major << 28, minor << 16, plus the revision, as a signed 32-bit number (the
/// sum is formed modulo 2^32, then read as two's complement): a major of 8 or more packs to a negative
/// number, which is never newer.
constexpr int32_t Packed(uint32_t major, uint32_t minor, uint32_t revision)
{
    const uint32_t bits = major * 268435456u + minor * 65536u + revision;
    return bits < 0x80000000u ? static_cast<int32_t>(bits) : -static_cast<int32_t>(~bits) - 1;
}

/// Longest reply text that is read.
constexpr size_t MAX_VERSION_TEXT = 37;

/// The decimal number at the start of the text (0 when it starts with none), wrapping in 32 bits.
uint32_t LeadingNumber(const wxString& text)
{
    uint32_t value = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<uint32_t>(c.GetValue() - '0');
    }
    return value;
}
} // namespace

ProgramVersion ParseProgramVersion(const wxString& text)
{
    ProgramVersion version;
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    const wxArrayString parts = wxStringTokenize(trimmed.Left(MAX_VERSION_TEXT), wxS("."), wxTOKEN_STRTOK);
    if (parts.size() < 2) return version;
    version.major = LeadingNumber(parts[0]);
    version.minor = LeadingNumber(parts[1]);
    if (parts.size() >= 3)
    {
        if (parts[2].StartsWith(wxS("b")))
            version.beta = LeadingNumber(parts[2].Mid(1));
        else
            version.revision = LeadingNumber(parts[2]);
    }
    if (parts.size() == 4 && parts[3].StartsWith(wxS("b"))) version.beta = LeadingNumber(parts[3].Mid(1));
    return version;
}

bool IsNewerThanThisBuild(const ProgramVersion& version)
{
    if (version.beta != 0 && version.beta > THIS_BUILD) return true;
    return Packed(version.major, version.minor, version.revision) > Packed(THIS_MAJOR, THIS_MINOR, THIS_REVISION);
}
