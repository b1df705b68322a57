// Skin items: the drawing helpers every item kind shares (placing, nine-part pictures, bitmap-font and
// system-font text with shadow and border, sizes, the month an item shows). All blending into the
// layer image goes through CUtil::DrawImage.
#include "windows/shell/Item.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "windows/shell/TextExtentCache.h"
#include "windows/shell/TextImageCache.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/module.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace
{
/// The extra size an effect adds to text each way.
int EffectExtra(int effect)
{
    switch (effect)
    {
    case EFFECT_SHADOW: return 1;
    case EFFECT_BORDER: return 2;
    default: return 0;
    }
}

/// A colour named in an appearance: by the skin, or read as "r,g,b[,a]" when there is no skin.
wxColour ResolveColour(const CSkin* skin, const wxString& name)
{
    return skin ? skin->GetColor(name) : CUtil::StringToColour(name);
}

/// The colour without its alpha: the toolkit would blend a translucent pen into the bitmap, while the
/// alpha of drawn text travels in the mask.
wxColour Opaque(const wxColour& colour) { return wxColour(colour.Red(), colour.Green(), colour.Blue()); }

/// A grey whose red channel is the alpha the mask gives the pixels drawn in it.
wxColour Grey(unsigned char level) { return wxColour(level, level, level); }

/// The memory device context every text is measured in: made on first use (GUI thread only, like all
/// drawing) and kept, since a layout measures many times; released when the toolkit shuts down.
class CMeasureContext : public wxModule
{
public:
    static wxMemoryDC& Get()
    {
        if (!s_Context)
        {
            s_Canvas = std::make_unique<wxBitmap>(1, 1, 24);
            s_Context = std::make_unique<wxMemoryDC>(*s_Canvas);
        }
        return *s_Context;
    }
    /// The sizes measured so far; emptied with the context.
    static CTextExtentCache& Sizes() { return s_Sizes; }
    /// The texts rendered so far; emptied with the context.
    static CTextImageCache& Pictures() { return s_Pictures; }
    bool OnInit() override { return true; }
    void OnExit() override
    {
        s_Sizes.Clear();
        s_Pictures.Clear();
        s_Context.reset();
        s_Canvas.reset();
    }

private:
    static std::unique_ptr<wxBitmap> s_Canvas;
    static std::unique_ptr<wxMemoryDC> s_Context;
    static CTextExtentCache s_Sizes;
    static CTextImageCache s_Pictures;
    wxDECLARE_DYNAMIC_CLASS(CMeasureContext);
};
std::unique_ptr<wxBitmap> CMeasureContext::s_Canvas;
std::unique_ptr<wxMemoryDC> CMeasureContext::s_Context;
CTextExtentCache CMeasureContext::s_Sizes;
CTextImageCache CMeasureContext::s_Pictures;
wxIMPLEMENT_DYNAMIC_CLASS(CMeasureContext, wxModule);

/// Size of the text in the font: measured once, then kept by the font's shared data and the text. A
/// font changed since gets new shared data (the toolkit copies it before a change), and the kept copy of
/// each font holds its data, so a key never stands for another font.
wxSize MeasureText(const wxString& text, const wxFont& font)
{
    CTextExtentCache& cache = CMeasureContext::Sizes();
    if (const wxSize* known = cache.Find(font, text)) return *known;
    wxCoord width = 0, height = 0;
    CMeasureContext::Get().GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    const wxSize size(width, height);
    cache.Add(font, text, size);
    return size;
}

/// Draws one copy of the text at (x, y), with the strike-through line when asked.
void DrawTextCopy(wxDC& dc, const wxString& text, const wxColour& colour, int x, int y, const wxSize& size,
                  bool strikethrough)
{
    dc.SetTextForeground(colour);
    dc.DrawText(text, x, y);
    if (strikethrough)
    {
        dc.SetPen(wxPen(colour, 1));
        dc.DrawLine(x, y + size.y / 2, x + size.x, y + size.y / 2);
    }
}

/// Draws the part source of the picture into the part destination when both have an area.
void DrawPart(const wxImage& picture, const wxRect& source, wxImage& target, const wxRect& destination, int quality = 0)
{
    if (source.width <= 0 || source.height <= 0 || destination.width <= 0 || destination.height <= 0) return;
    CUtil::DrawImage(picture, source, target, destination, quality);
}

/// The part [first, end) of the tiles that start at from in steps of step and end at end, that reaches into
/// [visibleFrom, visibleEnd): an area may be millions of pixels long, of which only the part on the
/// target is drawn.
void VisibleTiles(int from, int end, int step, int visibleFrom, int visibleEnd, int& first, int& last)
{
    first = from;
    if (visibleFrom > from) first = from + static_cast<int>((static_cast<int64_t>(visibleFrom) - from) / step * step);
    last = std::min(end, visibleEnd);
}

/// Repeats the source strip (cut from its left or top) along [from, end) in steps of its length: horizontal
/// strips along x at row y, vertical strips along y at column x. Only the tiles on the target are drawn.
void TileStrip(const wxImage& picture, const wxRect& source, wxImage& target, bool horizontal, int from, int end,
               int fixed)
{
    const int step = horizontal ? source.width : source.height;
    if (step <= 0) return;
    int first = 0, last = 0;
    VisibleTiles(from, end, step, 0, horizontal ? target.GetWidth() : target.GetHeight(), first, last);
    for (int at = first; at < last; at += step)
    {
        const int length = std::min(step, end - at);
        if (horizontal)
            DrawPart(picture, wxRect(source.x, source.y, length, source.height), target,
                     wxRect(at, fixed, length, source.height));
        else
            DrawPart(picture, wxRect(source.x, source.y, source.width, length), target,
                     wxRect(fixed, at, source.width, length));
    }
}
} // namespace

wxPoint CItem::AlignRect(int align, const wxRect& rect, const wxSize& size)
{
    // Column and row of the code: 0 left or top, 1 centre, 2 right or bottom; -1 not one code.
    int column = -1, row = -1;
    switch (align)
    {
    case ALIGN_TOP_LEFT: column = 0, row = 0; break;
    case ALIGN_TOP_CENTER: column = 1, row = 0; break;
    case ALIGN_TOP_RIGHT: column = 2, row = 0; break;
    case ALIGN_CENTER_LEFT: column = 0, row = 1; break;
    case ALIGN_CENTER: column = 1, row = 1; break;
    case ALIGN_CENTER_RIGHT: column = 2, row = 1; break;
    case ALIGN_BOTTOM_LEFT: column = 0, row = 2; break;
    case ALIGN_BOTTOM_CENTER: column = 1, row = 2; break;
    case ALIGN_BOTTOM_RIGHT: column = 2, row = 2; break;
    default: return rect.GetPosition();
    }
    // Without a size the rectangle's corner is an anchor the box sits around.
    const bool anchor = rect.width == 0 && rect.height == 0;
    auto place = [anchor](int start, int length, int box, int where)
    {
        if (where == 0) return start;
        if (anchor) return where == 1 ? start - box / 2 : start - box;
        return where == 1 ? start + length / 2 - box / 2 : start + length - box;
    };
    return wxPoint(place(rect.x, rect.width, size.x, column), place(rect.y, rect.height, size.y, row));
}

wxRect CItem::DrawImage(const wxImage* picture, int align, int scaling, const wxArrayInt& margins, wxImage& target,
                        const wxRect& rect)
{
    if (!picture || !picture->IsOk()) return wxRect();
    const int iw = picture->GetWidth(), ih = picture->GetHeight();
    if (scaling == SCALING_NONE)
    {
        DrawPart(*picture, wxRect(0, 0, iw, ih), target,
                 wxRect(AlignRect(align, rect, picture->GetSize()), wxSize(iw, ih)));
        return rect;
    }

    wxRect area = rect;
    if (scaling == SCALING_UNIFORM)
    {
        const double sx = static_cast<double>(rect.width) / iw, sy = static_cast<double>(rect.height) / ih;
        const wxSize size =
            sx > sy ? wxSize(static_cast<int>(iw * sy), rect.height) : wxSize(rect.width, static_cast<int>(ih * sx));
        area = wxRect(AlignRect(align, rect, size), size);
    }
    if (area.GetSize() == picture->GetSize())
    {
        DrawPart(*picture, wxRect(0, 0, iw, ih), target, area);
        return area;
    }

    // An area far larger than any target (a skin may write any size) keeps its sums within range: its far
    // parts are off the target anyway.
    constexpr int FAR = 1 << 28;
    area.x = std::max(-FAR, std::min(area.x, FAR));
    area.y = std::max(-FAR, std::min(area.y, FAR));
    area.width = std::max(0, std::min(area.width, FAR));
    area.height = std::max(0, std::min(area.height, FAR));

    // Nine parts: the margins stay unscaled, limited to the picture.
    auto margin = [&margins](size_t index) { return index < margins.size() ? std::max(0, margins[index]) : 0; };
    const int L = std::min(margin(0), iw), T = std::min(margin(1), ih);
    const int R = std::min(margin(2), iw), B = std::min(margin(3), ih);
    const int x = area.x, y = area.y, W = area.width, H = area.height;
    int mw = iw - L - R, mh = ih - T - B;

    if (L > 0 && T > 0) DrawPart(*picture, wxRect(0, 0, L, T), target, wxRect(x, y, L, T));
    if (R > 0 && T > 0) DrawPart(*picture, wxRect(iw - R, 0, R, T), target, wxRect(x + W - R, y, R, T));
    if (L > 0 && B > 0) DrawPart(*picture, wxRect(0, ih - B, L, B), target, wxRect(x, y + H - B, L, B));
    if (R > 0 && B > 0) DrawPart(*picture, wxRect(iw - R, ih - B, R, B), target, wxRect(x + W - R, y + H - B, R, B));

    if (scaling != SCALING_TILE)
    {
        if (L > 0) DrawPart(*picture, wxRect(0, T, L, mh), target, wxRect(x, y + T, L, H - T - B));
        if (R > 0) DrawPart(*picture, wxRect(iw - R, T, R, mh), target, wxRect(x + W - R, y + T, R, H - T - B));
        if (T > 0) DrawPart(*picture, wxRect(L, 0, mw, T), target, wxRect(x + L, y, W - L - R, T));
        if (B > 0) DrawPart(*picture, wxRect(L, ih - B, mw, B), target, wxRect(x + L, y + H - B, W - L - R, B));
        // Only the centre is smoothed: the edges are thin strips stretched one way.
        DrawPart(*picture, wxRect(L, T, mw, mh), target, wxRect(x + L, y + T, W - L - R, H - T - B), 1);
        return area;
    }

    mw = std::max(mw, 1);
    mh = std::max(mh, 1);
    TileStrip(*picture, wxRect(L, 0, mw, T), target, true, x + L, x + W - R, y);
    TileStrip(*picture, wxRect(L, ih - B, mw, B), target, true, x + L, x + W - R, y + H - B);
    TileStrip(*picture, wxRect(0, T, L, mh), target, false, y + T, y + H - B, x);
    TileStrip(*picture, wxRect(iw - R, T, R, mh), target, false, y + T, y + H - B, x + W - R);
    int first = 0, last = 0;
    VisibleTiles(x + L, x + W - R, mw, 0, target.GetWidth(), first, last);
    for (int cx = first; cx < last; cx += mw)
        TileStrip(*picture, wxRect(L, T, std::min(mw, x + W - R - cx), mh), target, false, y + T, y + H - B, cx);
    return area;
}

wxRect CItem::DrawAlignedImage(wxImage& target, const wxImage& picture, int align, const wxRect& rect,
                               const wxSize& size)
{
    const wxRect box(AlignRect(align, rect, size), size);
    DrawPart(picture, wxRect(wxPoint(0, 0), size), target, box);
    return box;
}

wxRect CItem::DrawBitmapFontText(const wxString& text, wxImage& target, CElementBitmapFont* font, int align,
                                 const wxRect& rect)
{
    if (!font) return wxRect();
    const wxPoint at = AlignRect(align, rect, font->GetTextExtent(text));
    return font->DrawText(target, at.x, at.y, text);
}

wxSize CItem::GetTextExtent(const wxString& text, CElementFont* font, const CAppearance* appearance)
{
    if (!font) return wxSize(0, 0);
    wxSize size = MeasureText(font->IsUppercase() ? text.Upper() : text, font->GetFont());
    if (appearance)
    {
        const int extra = EffectExtra(appearance->effect);
        size.IncBy(extra, extra);
    }
    return size;
}

wxRect CItem::DrawText(CSkin* skin, const wxString& text, wxImage& target, CElementFont* font, const wxRect& rect,
                       const CAppearance* appearance, int linkState)
{
    if (!appearance || !font || text.empty()) return wxRect();

    wxColour colour = ResolveColour(skin, appearance->color);
    const wxColour effectColour = ResolveColour(skin, appearance->effectColor);
    if (linkState == 1 || linkState == 2) colour = ResolveColour(skin, appearance->linkColor);
    if (linkState == 3)
    {
        // A pressed link: its colour at half brightness, opaque.
        const wxColour link = ResolveColour(skin, appearance->linkColor);
        colour = wxColour(link.Red() / 2, link.Green() / 2, link.Blue() / 2, 255);
    }
    // The mouse over a link underlines it (a copy: the element keeps its own flag).
    wxFont shape = font->GetFont();
    if (linkState == 2 || linkState == 3) shape.SetUnderlined(true);

    const wxString shown = font->IsUppercase() ? text.Upper() : text;
    const wxSize size = GetTextExtent(shown, font, appearance);
    if (size.x <= 0 || size.y <= 0) return wxRect();
    const wxRect box(AlignRect(appearance->align, rect, size), size);
    // Text wholly outside the target (the rows of a long list below its window) is not rendered.
    if (!box.Intersects(wxRect(target.GetSize()))) return box;

    const int effect = appearance->effect;
    const int b = effect == EFFECT_BORDER ? 1 : 0;
    const bool strike = font->IsStrikethrough();
    // A text drawn before in the same look is not rendered again (an underlined link has a font copy of
    // its own and is always rendered).
    const bool keep = linkState != 2 && linkState != 3;
    const CTextImageCache::Look look(shown, colour, effectColour, effect, strike);
    if (keep)
        if (const wxImage* kept = CMeasureContext::Pictures().Find(shape, look))
        {
            CUtil::DrawImage(*kept, wxRect(size), target, box, 0);
            return box;
        }

    // The colours, with the text's shape in the mask: its red channel becomes the alpha. Plain text is
    // one colour throughout, so it needs no drawing of its own.
    wxImage image;
    if (effect == EFFECT_SHADOW || effect == EFFECT_BORDER)
    {
        wxBitmap colourBitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(colourBitmap);
            dc.SetFont(shape);
            dc.SetBackground(wxBrush(Opaque(effectColour)));
            dc.Clear();
            DrawTextCopy(dc, shown, Opaque(colour), b, b, size, strike);
        }
        image = colourBitmap.ConvertToImage();
    }
    else
    {
        image.Create(size.x, size.y, false);
        image.SetRGB(wxRect(size), colour.Red(), colour.Green(), colour.Blue());
    }
    wxBitmap maskBitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(maskBitmap);
        dc.SetFont(shape);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        const wxColour effectGrey = Grey(effectColour.Alpha());
        if (effect == EFFECT_SHADOW) DrawTextCopy(dc, shown, effectGrey, b + 1, b + 1, size, strike);
        if (effect == EFFECT_BORDER)
        {
            const wxPoint offsets[] = {{b + 1, b - 1}, {b - 1, b + 1}, {b + 1, b + 1}, {b - 1, b - 1}};
            for (const wxPoint& at : offsets) DrawTextCopy(dc, shown, effectGrey, at.x, at.y, size, strike);
        }
        DrawTextCopy(dc, shown, Grey(colour.Alpha()), b, b, size, strike);
    }

    const wxImage mask = maskBitmap.ConvertToImage();
    image.SetAlpha();
    const unsigned char* grey = mask.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int i = 0, count = size.x * size.y; i < count; ++i) alpha[i] = grey[i * 3];
    if (keep) CMeasureContext::Pictures().Add(shape, look, image);

    CUtil::DrawImage(image, wxRect(size), target, box, 0);
    return box;
}

wxSize CItem::GetItemSize(CSkin* skin, const CAppearance* appearance, const wxString& text)
{
    if (!skin || !appearance || appearance->element.empty()) return wxSize(0, 0);
    CElement* element = skin->GetElement(appearance->element);
    if (!element)
    {
        LogInfo(wxS("CItem::GetItemSize(): Unable to find the element \"%s\""), appearance->element);
        return wxSize(0, 0);
    }
    if (auto* bitmapFont = dynamic_cast<CElementBitmapFont*>(element)) return bitmapFont->GetTextExtent(text);
    if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
    {
        // A single picture is frame 0; the text names the frame of a strip.
        if (const wxImage* picture = bitmap->GetImage(0)) return picture->GetSize();
        long frame = 0;
        if (!text.ToLong(&frame) || frame < 0 || frame > INT_MAX || !bitmap->HasFrame(static_cast<int>(frame)))
            return wxSize(0, 0);
        const wxImage* picture = bitmap->GetImage(static_cast<int>(frame));
        return picture ? picture->GetSize() : wxSize(0, 0);
    }
    if (auto* font = dynamic_cast<CElementFont*>(element)) return GetTextExtent(text, font, appearance);
    LogInfo(wxS("CItem::GetItemSize(): Unsupported element \"%s\""), appearance->element);
    return wxSize(0, 0);
}

wxDateTime CItem::GetShowMonthDate(int showMonth, bool absolute, const wxDateTime& displayed)
{
    wxDateTime date(1, displayed.GetMonth(), displayed.GetYear());
    const int offset = absolute ? showMonth - 1 - static_cast<int>(displayed.GetMonth()) : showMonth;
    date += wxDateSpan::Months(offset);
    // Adding months across a daylight-saving change can land on 23:00 of the day before.
    if (date.GetHour() == 23 && date.GetMinute() == 0 && date.GetSecond() == 0 && date.GetMillisecond() == 0)
        date += wxTimeSpan::Hours(24);
    return date;
}
