// Skin items: CTextImageCache, texts already rendered in a system font: the coloured picture with the
// text's shape in its alpha, by font, text, colours and effect. A list draws the same rows again at every
// scroll step and every refresh, and rendering through the toolkit is by far the dearest step of drawing
// a row.
#pragma once

#include "windows/shell/FontKeyedCache.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class CTextImageCache
{
public:
    /// At most this many pixels are kept; the next picture empties the cache first.
    static constexpr size_t MAX_PIXELS = 2 * 1024 * 1024;

    /// How a text is rendered besides its font.
    struct Look
    {
        wxString text;
        uint32_t colour = 0;       ///< RGBA
        uint32_t effectColour = 0; ///< RGBA
        int effect = 0;
        bool strike = false;
        Look(const wxString& shown, const wxColour& textColour, const wxColour& effectColourIn, int textEffect,
             bool strikethrough);
        bool operator==(const Look& other) const
        {
            return colour == other.colour && effectColour == other.effectColour && effect == other.effect &&
                   strike == other.strike && text == other.text;
        }
    };

    /// The picture kept for the look in the font, or null. Valid until the next Add or Clear.
    const wxImage* Find(const wxFont& font, const Look& look) const { return m_Pictures.Find(font, look); }
    /// Keeps the picture (and a copy of the font, whose shared data is the key).
    void Add(const wxFont& font, const Look& look, const wxImage& picture);
    void Clear() { m_Pictures.Clear(); }
    size_t GetPixels() const { return m_Pictures.GetCost(); }

private:
    struct LookHash
    {
        size_t operator()(const Look& look) const;
    };
    CFontKeyedCache<Look, wxImage, LookHash> m_Pictures{MAX_PIXELS}; // costs are pixels
};
