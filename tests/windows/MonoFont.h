// Window tests: a fixed-width system font element, so that text widths are the same on every machine.
#pragma once

#include "skin/Element.h"
#include "skin/Skin.h"

namespace WindowTest
{
/// Adds the font element id of the skin: DejaVu Sans Mono (teletype family) of the size in points.
inline CElementFont* AddMonoFont(CSkin& skin, const wxString& id, int size)
{
    auto* font = new CElementFont(id);
    font->SetFaceName(wxS("DejaVu Sans Mono"));
    font->SetFamily(wxFONTFAMILY_TELETYPE);
    font->SetSize(size);
    skin.AddElement(std::unique_ptr<CElement>(font), false);
    return font;
}
} // namespace WindowTest
