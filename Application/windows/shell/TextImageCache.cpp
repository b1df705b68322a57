// Skin items: the pictures of texts already rendered, by font, text, colours and effect.
#include "windows/shell/TextImageCache.h"

#include <functional>

namespace
{
// Keeps rendered texts under a font and a Look, whose colours are packed into single numbers so
// that comparing and hashing stay cheap. Add weighs each picture by its pixel count before handing
// it to the font-keyed cache.
uint32_t Rgba(const wxColour& colour)
{
    return static_cast<uint32_t>(colour.Red()) << 24 | static_cast<uint32_t>(colour.Green()) << 16 |
           static_cast<uint32_t>(colour.Blue()) << 8 | colour.Alpha();
}
} // namespace

CTextImageCache::Look::Look(const wxString& shown, const wxColour& textColour, const wxColour& effectColourIn,
                            int textEffect, bool strikethrough)
    : text(shown), colour(Rgba(textColour)), effectColour(Rgba(effectColourIn)), effect(textEffect),
      strike(strikethrough)
{
}

size_t CTextImageCache::LookHash::operator()(const Look& look) const
{
    size_t hash = std::hash<wxString>()(look.text);
    hash ^= (static_cast<size_t>(look.colour) << 32 | look.effectColour) + 0x9e3779b97f4a7c15ULL + (hash << 6);
    // Doubling the effect leaves the lowest bit for the strike: effect 3 gives 6 plain and 7
    // struck through.
    return hash ^ static_cast<size_t>(look.effect * 2 + (look.strike ? 1 : 0));
}

void CTextImageCache::Add(const wxFont& font, const Look& look, const wxImage& picture)
{
    if (!picture.IsOk()) return;
    const size_t pixels = static_cast<size_t>(picture.GetWidth()) * static_cast<size_t>(picture.GetHeight());
    // The limit is 524288 pixels: a 1024 x 512 picture is still kept, a 1025 x 512 one is not.
    if (pixels > MAX_PIXELS / 4) return; // a huge text would push everything else out
    m_Pictures.Add(font, look, picture, pixels);
}
