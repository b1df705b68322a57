// Application core: ColourAdjustment, the one record of how a skin's colour or picture is changed after
// it is read (the "hue", "saturation", "value", "brightness" and "contrast" keys of colours and bitmaps).
#pragma once

#include <wx/string.h>

#include <iterator>

/// Hue is added (wrapping once into 0 .. 1); saturation, value, brightness and contrast are clamped to
/// -1 .. 1, 0 meaning no change, -1 the full way down and 1 the full way up (CUtil::AdjustColour).
struct ColourAdjustment
{
    double hue = 0;
    double saturation = 0;
    double value = 0;
    double brightness = 0;
    double contrast = 0;

    /// The keys of the fields, in their order.
    static constexpr const wxChar* KEYS[] = {wxS("hue"), wxS("saturation"), wxS("value"), wxS("brightness"),
                                             wxS("contrast")};

    /// The field the key names (one of KEYS, case ignored), or null for any other key.
    double* Field(const wxString& key)
    {
        double* const fields[] = {&hue, &saturation, &value, &brightness, &contrast};
        for (size_t i = 0; i < std::size(KEYS); ++i)
            if (key.CmpNoCase(KEYS[i]) == 0) return fields[i];
        return nullptr;
    }
    const double* Field(const wxString& key) const { return const_cast<ColourAdjustment*>(this)->Field(key); }
};
