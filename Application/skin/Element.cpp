// Skin model: the drawing elements' keys, the loading and cutting of bitmaps, bitmap-font text, gradients,
// solid colours and fonts.
#include "skin/Element.h"
#include "skin/Skin.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"

#include <wx/filesys.h>
#include <wx/intl.h>

#include <algorithm>

namespace
{
/// What a skin writes for the language of its pictures ("%L", escaped for the virtual file system).
const wxString LANGUAGE_PLACEHOLDER = wxS("%25L");
const wxString FALLBACK_LANGUAGE = wxS("English");

bool IsKey(const wxString& key, const wxChar* name) { return key.CmpNoCase(name) == 0; }

wxString FormatInt(int value) { return wxString::Format(wxS("%i"), value); }
wxString DoubleText(double value) { return wxString::Format(wxS("%f"), value); }

/// A colour array as the keys read it: padded with 255 to red, green, blue and alpha (more values stay).
wxArrayInt ColorArray(const wxString& text)
{
    // "10,20,30" becomes 10,20,30,255, which is opaque. Values the text does give are kept as they
    // are.
    wxArrayInt values = CUtil::StringToIntArray(text);
    while (values.size() < 4) values.Add(255);
    return values;
}

// Works on its own copy of the array. The gradient and the solid index entries 0 to 3 without
// looking at the size, so each colour they store has to pass through here or through ColorArray.
wxArrayInt Padded(wxArrayInt values)
{
    while (values.size() < 4) values.Add(255);
    return values;
}

/// Opaque black: the colour of a gradient or solid whose colour was never set.
wxArrayInt DefaultColor() { return Padded(CUtil::StringToIntArray(wxS("0,0,0"))); }

/// The language the pictures of skins are shown in: the SkinLanguage setting, else the English name of
/// the program's language, else English.
wxString PictureLanguage()
{
    // Works without a configuration too: pictures are then looked up under the English name.
    const CConfig* config = CConfig::Get();
    if (!config) return FALLBACK_LANGUAGE;
    if (!config->SkinLanguage.empty()) return config->SkinLanguage;
    const int language = CConfig::ToToolkitLanguage(config->Language);
    // Neither of these two constants stands for one particular language, so they give an empty
    // name and end in the English fallback below.
    const wxString name = language == wxLANGUAGE_DEFAULT || language == wxLANGUAGE_UNKNOWN
                              ? wxString()
                              : wxLocale::GetLanguageName(language);
    return name.empty() ? FALLBACK_LANGUAGE : name;
}

// The caller owns the result, which is null when the location cannot be opened. The stream is
// asked to be seekable so that a decoder can go back in it.
wxFSFile* OpenLocation(const wxString& location)
{
    wxFileSystem files;
    return files.OpenFile(location, wxFS_READ | wxFS_SEEKABLE);
}
} // namespace

// ---- CElement ------------------------------------------------------------------------------------------

CElement::CElement(const wxString& name) : m_Name(name) {}
CElement::~CElement() = default;

// End of the chain: a derived class tries its own keys first and hands the rest down, so the
// warning appears only for a key that no class on the way knew.
void CElement::Set(const wxString& key, const wxString&) { LogWarning(wxS("CElement::Set(): Unknown field: %s"), key); }

wxString CElement::Get(const wxString& key) const
{
    LogWarning(wxS("CElement::Get(): Unknown field: %s"), key);
    return wxEmptyString;
}

// ---- CElementBitmap ------------------------------------------------------------------------------------

CElementBitmap::CElementBitmap(const wxString& name) : CElement(name) {}
CElementBitmap::~CElementBitmap() = default;

void CElementBitmap::Set(const wxString& key, const wxString& value)
{
    if (IsKey(key, wxS("file")))
        m_File = value;
    else if (IsKey(key, wxS("opacity")))
        m_Opacity = CUtil::StringToInt(value);
    else if (double* field = m_Adjustment.Field(key))
        *field = CUtil::StringToDouble(value);
    else if (IsKey(key, wxS("frames")))
        m_FrameCount = std::max(1, CUtil::StringToInt(value));
    else
    {
        CElement::Set(key, value); // unknown: logged, the frames stay
        return;
    }
    // Opacity, adjustment and the cut are baked into the stored frames by Load, so a change of one
    // of them makes the frames stale. They are rebuilt at the next request for a picture, not
    // here, so several keys set in a row cost one load.
    DropFrames();
}

wxString CElementBitmap::Get(const wxString& key) const
{
    // After a load this may differ from the text that was set: ReadFile puts the language it
    // settled on into m_File itself.
    if (IsKey(key, wxS("file"))) return m_File;
    if (IsKey(key, wxS("opacity"))) return FormatInt(m_Opacity);
    if (const double* field = m_Adjustment.Field(key)) return DoubleText(*field);
    // The count asked for. CutFrames may make fewer pieces, but it leaves this value alone.
    if (IsKey(key, wxS("frames"))) return FormatInt(m_FrameCount);
    return CElement::Get(key);
}

void CElementBitmap::SetFile(const wxString& file)
{
    m_File = file;
    DropFrames();
}

void CElementBitmap::SetFrameCount(int count)
{
    // A count below 1 becomes 1, which CutFrames takes as one undivided picture.
    m_FrameCount = std::max(1, count);
    DropFrames();
}

// Matters only with more than one frame: CutFrames stores a single picture before it looks at this
// flag.
void CElementBitmap::SetSkipFirst(bool skip)
{
    m_SkipFirst = skip;
    DropFrames();
}

void CElementBitmap::SetOpacity(int percent)
{
    // Kept as a percentage and not clamped here. Load turns 50 into the factor 0.5 and leaves the
    // step out at exactly 100.
    m_Opacity = percent;
    DropFrames();
}

void CElementBitmap::SetAdjustment(const ColourAdjustment& adjustment)
{
    m_Adjustment = adjustment;
    DropFrames();
}

void CElementBitmap::SetSourceImage(const wxImage& image)
{
    // A plain wxImage assignment would share the pixel data with the caller's image. The copy is
    // kept after a load, so a later change of opacity or adjustment starts again from the
    // unadjusted pixels.
    m_Source = std::make_unique<wxImage>(CUtil::CopyImage(image));
    DropFrames();
}

// The picture stays owned by m_Frames: the pointer is good only until the frames are dropped or
// that frame is replaced, so fetch it again after any setter.
const wxImage* CElementBitmap::GetImage(int frame)
{
    if (m_Frames.empty()) Load();
    if (frame >= 0 && frame < static_cast<int>(m_Frames.size()))
    {
        // A slot that exists but is empty, such as frame 0 of a strip, gives null quietly. Only a
        // number outside the stored frames reaches the error below.
        const wxImage* image = m_Frames[frame].get();
        return image && image->IsOk() ? image : nullptr;
    }
    LogError(wxS("Bitmap (%s) with frame %i couldn't be found."), GetName(), frame);
    return nullptr;
}

bool CElementBitmap::HasFrame(int frame)
{
    if (m_Frames.empty()) GetImage(0);
    // Tests the slot directly, since GetImage would log an error for a number outside the frames
    // and asking whether a frame exists is no error.
    return frame >= 0 && frame < static_cast<int>(m_Frames.size()) && m_Frames[frame] && m_Frames[frame]->IsOk();
}

const wxImage* CElementBitmap::PictureOf(int frame)
{
    if (HasFrame(frame)) return GetImage(frame);
    // An element that stores no frames shows its one picture whatever number is asked for; the
    // GetImage of the gradient and of the solid ignore the number anyway. For one that does store
    // frames, a missing frame stays missing.
    return StoresFrames() ? nullptr : GetImage(0);
}

void CElementBitmap::SetImage(std::unique_ptr<wxImage> image, int frame)
{
    if (frame < 0) return;
    // Setting frame 3 of an element without frames makes four slots, with 0 to 2 empty. As
    // m_Frames is then no longer empty, GetImage does not call Load for the others until the
    // frames are dropped.
    if (frame >= static_cast<int>(m_Frames.size())) m_Frames.resize(frame + 1);
    m_Frames[frame] = std::move(image);
}

void CElementBitmap::Load()
{
    wxImage image;
    // The file name wins: a source image is used only while m_File is empty.
    if (!m_File.empty())
        image = ReadFile();
    else if (m_Source)
        image = CUtil::CopyImage(*m_Source); // adjusted below in place: the source stays as decoded
    else
        LogError(wxS("Bitmap is missing a filename."));
    if (!image.IsOk()) return; // nothing loaded: the next request tries again

    // Gives MultiplyAlpha a channel to scale. InitAlpha makes a picture without a mask fully
    // opaque and turns a mask into alpha; it must not be called on an image that has alpha
    // already, hence the test.
    if (!image.HasAlpha()) image.InitAlpha();
    if (m_Opacity != 100) CUtil::MultiplyAlpha(m_Opacity / 100.0, image);
    CUtil::AdjustImage(image, m_Adjustment);
    // Comes last, so opacity and adjustment are worked out once for the whole strip and each piece
    // inherits them.
    CutFrames(image);
}

wxImage CElementBitmap::ReadFile()
{
    // The toolkit's complaints about a damaged picture become log lines, never its message box.
    const CToolkitLogScope toolkitLog;
    std::unique_ptr<wxFSFile> file;
    // With German as the picture language, "%25L/days.png" is tried as "German/days.png" and, if
    // that does not open, as "English/days.png". Either way the placeholder is gone from m_File
    // afterwards, so later loads go straight to the chosen file, and a changed language has no
    // effect until the file name is set again.
    if (m_File.Contains(LANGUAGE_PLACEHOLDER))
    {
        wxString localized = m_File;
        localized.Replace(LANGUAGE_PLACEHOLDER, PictureLanguage());
        file.reset(OpenLocation(localized));
        if (file)
            m_File = localized;
        else
            m_File.Replace(LANGUAGE_PLACEHOLDER, FALLBACK_LANGUAGE);
    }
    // Reached with nothing open for a name without the placeholder and for the English name; a
    // localized file that opened above is kept.
    if (!file) file.reset(OpenLocation(m_File));
    if (!file || !file->GetStream())
    {
        LogError(wxS("Unable to open file: %s"), m_File);
        // An image that is not IsOk is the sign of failure for Load, which then leaves m_Frames
        // empty.
        return wxImage();
    }
    wxImage image;
    wxString why;
    if (!CUtil::DecodePicture(*file->GetStream(), CUtil::GetImageType(m_File), CSkin::MAX_FILE_BYTES, image, why))
    {
        LogWarning(wxS("The picture %s is not shown: %s."), m_File, why);
        LogError(wxS("Unable to create bitmap: %s"), m_File);
        return wxImage();
    }
    return image;
}

void CElementBitmap::CutFrames(const wxImage& image)
{
    m_Frames.clear();
    if (m_FrameCount <= 1)
    {
        // The undivided picture is frame 0, whereas a strip's pieces start at frame 1. Copying a
        // wxImage shares its pixels, so this duplicates none.
        m_Frames.push_back(std::make_unique<wxImage>(image));
        return;
    }
    // The strip is cut along its longer side (a square one from top to bottom).
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool sideBySide = height < width;
    const int side = sideBySide ? width : height;
    const wxString& file = m_File.empty() ? GetName() : m_File;
    // Only reported: the cut goes on with the size rounded down. A strip 100 pixels wide in 3
    // frames gives pieces of 33, and the last column belongs to none.
    if (side % m_FrameCount != 0)
    {
        if (sideBySide)
            LogError(wxS("Bitmap \"%s\" has illegal width (%i). Unable to divide it to %i frames."), file, width,
                     m_FrameCount);
        else
            LogError(wxS("Bitmap \"%s\" has illegal height (%i). Unable to divide it to %i frames."), file, height,
                     m_FrameCount);
    }
    // A frame is at least one pixel wide: a count beyond the strip's pixels (a skin may write any number)
    // is cut to them, and to MAX_FRAMES, since every frame is a picture of its own.
    const int count = std::min({m_FrameCount, std::max(side, 1), MAX_FRAMES});
    // Starts as the whole strip, and only the side being cut is shortened: 120 x 20 in 4 frames
    // gives pieces of 30 x 20.
    wxSize frame(width, height);
    (sideBySide ? frame.x : frame.y) = side / count;
    // Frame 0 of a strip holds nothing; piece i becomes frame i + 1, or frame i when the first is skipped.
    m_Frames.emplace_back();
    // With 4 pieces, pieces 0 to 3 become frames 1 to 4. With the first skipped, pieces 1 to 3
    // become frames 1 to 3, and the piece size is still a quarter of the strip.
    for (int piece = m_SkipFirst ? 1 : 0; piece < count; ++piece)
    {
        // An empty slot is stored rather than none, so that the frame numbers still match the
        // pieces.
        if (frame.x < 1 || frame.y < 1)
        {
            m_Frames.emplace_back();
            continue;
        }
        const wxPoint at = sideBySide ? wxPoint(piece * frame.x, 0) : wxPoint(0, piece * frame.y);
        m_Frames.push_back(CUtil::CropImage(wxRect(at, frame), image));
    }
}

// ---- CElementBitmapFont --------------------------------------------------------------------------------

CElementBitmapFont::CElementBitmapFont(const wxString& name) : CElementBitmap(name) {}

void CElementBitmapFont::Set(const wxString& key, const wxString& value)
{
    if (IsKey(key, wxS("alphabet")))
        m_Alphabet = value;
    else if (IsKey(key, wxS("separation")))
        m_Separation = CUtil::StringToInt(value);
    else
    {
        CElementBitmap::Set(key, value);
        // CElementBitmap::Set has dropped the frames itself if it took the key, and an unknown key
        // must leave them.
        return;
    }
    DropFrames();
}

wxString CElementBitmapFont::Get(const wxString& key) const
{
    if (IsKey(key, wxS("alphabet"))) return m_Alphabet;
    if (IsKey(key, wxS("separation"))) return FormatInt(m_Separation);
    return CElementBitmap::Get(key);
}

void CElementBitmapFont::SetAlphabet(const wxString& alphabet)
{
    m_Alphabet = alphabet;
    DropFrames();
}

void CElementBitmapFont::SetSeparation(int pixels)
{
    m_Separation = pixels;
    DropFrames();
}

bool CElementBitmapFont::GetCells(const wxImage*& strip, wxSize& cell)
{
    // The glyphs come from frame 0, which CutFrames fills only for a frame count of 1. With a
    // higher count the strip is null and no text is drawn.
    strip = GetImage(0);
    // Cleared before the first return, because GetTextExtent uses the cell without checking the
    // result.
    cell = wxSize(0, 0);
    if (!strip || m_Alphabet.empty()) return false;
    const int length = static_cast<int>(m_Alphabet.length());
    // The alphabet is laid out along the longer side in equal cells: 10 characters on a strip of
    // 80 x 12 give cells of 8 x 12. The division rounds down, so leftover pixels at the end belong
    // to no character. The test for an empty alphabet above keeps the divisor from being 0.
    if (strip->GetHeight() < strip->GetWidth())
        cell = wxSize(strip->GetWidth() / length, strip->GetHeight());
    else
        cell = wxSize(strip->GetWidth(), strip->GetHeight() / length);
    return true;
}

wxSize CElementBitmapFont::GetTextExtent(const wxString& text)
{
    const wxImage* strip;
    wxSize cell;
    GetCells(strip, cell);
    const int count = static_cast<int>(text.length());
    // Without this case an empty text would count -1 separations. It still has the height of a
    // line.
    if (count == 0) return wxSize(0, cell.y);
    // Separations lie only between characters: 3 characters of 8 pixels with a separation of 2
    // take 3 * 8 + 2 * 2 = 28.
    return wxSize(count * cell.x + (count - 1) * m_Separation, cell.y);
}

wxRect CElementBitmapFont::DrawText(wxImage& target, int x, int y, const wxString& text)
{
    const wxImage* strip;
    wxSize cell;
    if (!GetCells(strip, cell)) return wxRect(0, 0, 0, 0);
    // Must be the same test as in GetCells, or the source rectangles would step along the wrong
    // side of the strip.
    const bool sideBySide = strip->GetHeight() < strip->GetWidth();
    const int count = static_cast<int>(text.length());
    // Drawn from the last character to the first, so with a negative separation the earlier one is on top.
    for (int i = count - 1; i >= 0; --i)
    {
        // The position in the alphabet is the number of the cell on the strip. The search minds
        // case, so "a" and "A" need an entry each.
        const int index = m_Alphabet.Find(text[i]);
        if (index == wxNOT_FOUND) continue; // not in the alphabet: its place stays empty
        const wxRect source =
            sideBySide ? wxRect(wxPoint(index * cell.x, 0), cell) : wxRect(wxPoint(0, index * cell.y), cell);
        // Each place depends only on i, which is why a skipped character leaves a gap and the
        // drawing order does not matter to the layout. With cells of 8 and a separation of 2, the
        // characters start at x, x + 10 and x + 20.
        CUtil::DrawImage(*strip, source, target, wxRect(wxPoint(x + i * (cell.x + m_Separation), y), cell), 0);
    }
    // The same width as GetTextExtent gives, counting the places of characters that were not
    // drawn; a change to one formula has to be made in both.
    return wxRect(x, y, count > 0 ? count * cell.x + (count - 1) * m_Separation : 0, cell.y);
}

// ---- CElementGradient ----------------------------------------------------------------------------------

CElementGradient::CElementGradient(const wxString& name)
    : CElementBitmap(name), m_Color1(DefaultColor()), m_Color2(DefaultColor())
{
}

void CElementGradient::Set(const wxString& key, const wxString& value)
{
    if (IsKey(key, wxS("color1")))
        m_Color1 = ColorArray(value);
    else if (IsKey(key, wxS("color2")))
        m_Color2 = ColorArray(value);
    else if (IsKey(key, wxS("direction")))
        m_Direction = value;
    else
    {
        CElementBitmap::Set(key, value); // stored, but the picture does not depend on them
        return;
    }
    // Drops the cached picture; the next GetImage builds it from the new values.
    m_Image.reset();
}

wxString CElementGradient::Get(const wxString& key) const
{
    if (IsKey(key, wxS("color1"))) return CUtil::IntArrayToString(m_Color1);
    if (IsKey(key, wxS("color2"))) return CUtil::IntArrayToString(m_Color2);
    if (IsKey(key, wxS("direction"))) return m_Direction;
    return CElementBitmap::Get(key);
}

void CElementGradient::SetColors(const wxArrayInt& first, const wxArrayInt& second)
{
    // Padded here because GetImage reads four entries of each colour: three values get an alpha of
    // 255.
    m_Color1 = Padded(first);
    m_Color2 = Padded(second);
    m_Image.reset();
}

void CElementGradient::SetDirection(const wxString& direction)
{
    m_Direction = direction;
    m_Image.reset();
}

const wxImage* CElementGradient::GetImage(int)
{
    // Built once and handed out until a setter resets it, so the pointer must not be kept across a
    // change of colour or direction.
    if (m_Image) return m_Image.get();
    // A direction that is neither word is logged and drawn as vertical. The picture is cached
    // afterwards, so the message comes once for each build, not at each drawing.
    bool horizontal = false;
    if (m_Direction.CmpNoCase(wxS("HORIZONTAL")) == 0)
        horizontal = true;
    else if (m_Direction.CmpNoCase(wxS("VERTICAL")) != 0)
        LogError(wxS("Unknown direction (%s) for gradient (%s)"), m_Direction, GetName());

    constexpr int STEPS = 256;
    // One pixel for each step, in a single row or a single column. In both shapes pixel i starts
    // at byte i * 3, so one loop fills either.
    wxImage image = CUtil::CreateImage(horizontal ? STEPS : 1, horizontal ? 1 : STEPS, 255);
    if (!image.IsOk())
    {
        LogError(wxS("Unable to create gradient image."));
        return nullptr;
    }
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int i = 0; i < STEPS; ++i)
    {
        // Integer steps truncating toward zero: pixel 0 is colour 1, pixel 255 colour 2.
        auto step = [&](int c)
        { return static_cast<unsigned char>(m_Color1[c] + (m_Color2[c] - m_Color1[c]) * i / 255); };
        // With 200 in colour 1 and 100 in colour 2, pixel 128 gets 200 + (-100 * 128) / 255 = 200
        // - 50 = 150. Multiplying before dividing keeps the precision; i / 255 alone would be 0
        // for every pixel but the last.
        rgb[i * 3] = step(0);
        rgb[i * 3 + 1] = step(1);
        rgb[i * 3 + 2] = step(2);
        alpha[i] = step(3);
    }
    m_Image = std::make_unique<wxImage>(image);
    return m_Image.get();
}

// ---- CElementSolid -------------------------------------------------------------------------------------

CElementSolid::CElementSolid(const wxString& name) : CElementBitmap(name), m_Color(DefaultColor()) {}

void CElementSolid::Set(const wxString& key, const wxString& value)
{
    if (!IsKey(key, wxS("color")))
    {
        CElementBitmap::Set(key, value);
        return;
    }
    m_Color = ColorArray(value);
    // Only the colour affects the picture, so the keys passed on to CElementBitmap above leave it
    // in place.
    m_Image.reset();
}

wxString CElementSolid::Get(const wxString& key) const
{
    if (IsKey(key, wxS("color"))) return CUtil::IntArrayToString(m_Color);
    return CElementBitmap::Get(key);
}

void CElementSolid::SetColor(const wxArrayInt& color)
{
    m_Color = Padded(color);
    m_Image.reset();
}

const wxImage* CElementSolid::GetImage(int)
{
    if (m_Image) return m_Image.get();
    // A single pixel carries the whole colour, with the fourth value as its alpha. If the image
    // cannot be made, m_Image stays null and the next call tries again.
    wxImage image = CUtil::CreateImage(1, 1, static_cast<unsigned char>(m_Color[3]));
    if (!image.IsOk())
    {
        LogError(wxS("Unable to create solid image."));
        return nullptr;
    }
    image.SetRGB(0, 0, static_cast<unsigned char>(m_Color[0]), static_cast<unsigned char>(m_Color[1]),
                 static_cast<unsigned char>(m_Color[2]));
    m_Image = std::make_unique<wxImage>(image);
    return m_Image.get();
}

// ---- CElementFont --------------------------------------------------------------------------------------

CElementFont::CElementFont(const wxString& name) : CElement(name) {}
CElementFont::~CElementFont() = default;

void CElementFont::Set(const wxString& key, const wxString& value)
{
    // Converted before the key is known, since all keys but the face take a number; for the face
    // the result is simply not used.
    const int number = CUtil::StringToInt(value);
    if (IsKey(key, wxS("face")))
        m_FaceName = value;
    else if (IsKey(key, wxS("size")))
        m_Size = number;
    else if (IsKey(key, wxS("family")))
        m_Family = number;
    else if (IsKey(key, wxS("style")))
        m_Style = number;
    else if (IsKey(key, wxS("weight")))
        m_Weight = number;
    else if (IsKey(key, wxS("encoding")))
        m_Encoding = number;
    else if (IsKey(key, wxS("underlined")))
        m_Underlined = number != 0;
    else if (IsKey(key, wxS("uppercase")))
        m_Uppercase = number != 0;
    else if (IsKey(key, wxS("strikethrough")))
        m_Strikethrough = number != 0;
    else
    {
        CElement::Set(key, value);
        return;
    }
    // The wxFont is built from all the values together, so any accepted key discards it and
    // GetFont makes a new one when it is next asked.
    m_Font.reset();
}

wxString CElementFont::Get(const wxString& key) const
{
    if (IsKey(key, wxS("face"))) return m_FaceName;
    if (IsKey(key, wxS("size"))) return FormatInt(m_Size);
    if (IsKey(key, wxS("family"))) return FormatInt(m_Family);
    if (IsKey(key, wxS("style"))) return FormatInt(m_Style);
    if (IsKey(key, wxS("weight"))) return FormatInt(m_Weight);
    if (IsKey(key, wxS("encoding"))) return FormatInt(m_Encoding);
    // The flags come back as 1 or 0 whatever number was set: "5" reads back as "1".
    if (IsKey(key, wxS("underlined"))) return FormatInt(m_Underlined ? 1 : 0);
    if (IsKey(key, wxS("uppercase"))) return FormatInt(m_Uppercase ? 1 : 0);
    if (IsKey(key, wxS("strikethrough"))) return FormatInt(m_Strikethrough ? 1 : 0);
    return CElement::Get(key);
}

// The reference is good until the next setter or accepted key, which destroys the font behind it.
const wxFont& CElementFont::GetFont()
{
    if (!m_Font)
    {
        // Values the toolkit has no font for fall back to its defaults instead of tripping its checks.
        const bool knownFamily = m_Family >= wxFONTFAMILY_DEFAULT && m_Family <= wxFONTFAMILY_TELETYPE;
        // Compared one by one because the toolkit's style constants are not consecutive, so a
        // range test would let numbers between them through.
        const bool knownStyle =
            m_Style == wxFONTSTYLE_NORMAL || m_Style == wxFONTSTYLE_ITALIC || m_Style == wxFONTSTYLE_SLANT;
        // The toolkit's old constants, such as 92 for bold, become the current scale, here 700.
        // Unconverted, 92 would lie below wxFONTWEIGHT_THIN and be replaced by the normal weight.
        const int weight = wxFont::ConvertFromLegacyWeightIfNecessary(m_Weight);
        const bool knownWeight = weight >= wxFONTWEIGHT_THIN && weight <= wxFONTWEIGHT_MAX;
        // A size of 0 or less is passed as -1, with which the toolkit picks its default size.
        m_Font = std::make_unique<wxFont>(m_Size > 0 ? m_Size : -1,
                                          knownFamily ? static_cast<wxFontFamily>(m_Family) : wxFONTFAMILY_DEFAULT,
                                          knownStyle ? static_cast<wxFontStyle>(m_Style) : wxFONTSTYLE_NORMAL,
                                          knownWeight ? static_cast<wxFontWeight>(weight) : wxFONTWEIGHT_NORMAL,
                                          m_Underlined, m_FaceName, static_cast<wxFontEncoding>(m_Encoding));
    }
    return *m_Font;
}

void CElementFont::SetSize(int size)
{
    // Stored as given, even when not positive: the fallback is applied in GetFont, so Get still
    // returns the number that was set.
    m_Size = size;
    m_Font.reset();
}

void CElementFont::SetFamily(int family)
{
    m_Family = family;
    m_Font.reset();
}

void CElementFont::SetStyle(int style)
{
    m_Style = style;
    m_Font.reset();
}

void CElementFont::SetWeight(int weight)
{
    // Takes old and current weight constants alike, as GetFont converts them when it builds the
    // font.
    m_Weight = weight;
    m_Font.reset();
}

void CElementFont::SetUnderlined(bool underlined)
{
    m_Underlined = underlined;
    m_Font.reset();
}

void CElementFont::SetFaceName(const wxString& face)
{
    // With an empty name the toolkit chooses a face by the family.
    m_FaceName = face;
    m_Font.reset();
}

void CElementFont::SetEncoding(int encoding)
{
    m_Encoding = encoding;
    m_Font.reset();
}

void CElementFont::SetUppercase(bool uppercase)
{
    m_Uppercase = uppercase;
    m_Font.reset();
}

void CElementFont::SetStrikethrough(bool strikethrough)
{
    m_Strikethrough = strikethrough;
    m_Font.reset();
}
