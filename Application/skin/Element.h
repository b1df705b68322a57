// Skin model: the drawing elements a skin names (CElement and its bitmap, bitmap-font, gradient, solid and
// font kinds). Each builds its picture or font on first use and keeps it until one of its values changes.
#pragma once

#include "core/ColourAdjustment.h"

#include <wx/dynarray.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>
#include <vector>

/// A named drawing resource. Values are read and written by key (keys ignore case); the base knows no
/// key and only logs.
class CElement
{
public:
    explicit CElement(const wxString& name);
    virtual ~CElement();
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    /// Sets the value of the key; an unknown key logs a warning and changes nothing.
    virtual void Set(const wxString& key, const wxString& value);
    /// The value of the key as text; an unknown key logs a warning and gives "".
    virtual wxString Get(const wxString& key) const;

    const wxString& GetName() const { return m_Name; }

private:
    wxString m_Name;
};

/// A picture from a file of the virtual file system, optionally a strip of equal frames. A single
/// picture is frame 0; the frames of a strip are 1 to N (frame 0 of a strip holds no picture).
class CElementBitmap : public CElement
{
public:
    /// The most frames a strip is cut into (each is a picture of its own); a strip is also never cut into
    /// more frames than it has pixels along its length.
    static constexpr int MAX_FRAMES = 10000;

    explicit CElementBitmap(const wxString& name);
    ~CElementBitmap() override;

    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) const override;

    /// The frame's picture, loading the file (or rebuilding from the source picture) on first use;
    /// owned by the element and valid until one of its values changes. Null when the load failed
    /// (logged), the frame holds no picture, or the frame does not exist (logged).
    virtual const wxImage* GetImage(int frame);
    /// Whether the frame exists and holds a picture (loads first when nothing is loaded).
    bool HasFrame(int frame);
    /// The frame's picture when the frame holds one; for an element that stores no frames (a gradient,
    /// a solid) its one picture, whatever the frame. Null otherwise, without a message.
    const wxImage* PictureOf(int frame);
    /// Stores a ready picture as that frame, growing the frames with empty slots; the element owns it.
    void SetImage(std::unique_ptr<wxImage> image, int frame);
    /// Keeps a decoded picture (with alpha) in place of a file: the frames are cut from it, and cut
    /// again from it after any value changes. A file set later wins over it.
    void SetSourceImage(const wxImage& image);

    // The values as the readers set them (the same as the keys "file", "opacity", "frames", ...).
    const wxString& GetFile() const { return m_File; }
    void SetFile(const wxString& file);
    int GetFrameCount() const { return m_FrameCount; }
    /// Counts below 1 count as 1.
    void SetFrameCount(int count);
    bool GetSkipFirst() const { return m_SkipFirst; }
    void SetSkipFirst(bool skip);
    int GetOpacity() const { return m_Opacity; }
    void SetOpacity(int percent);
    /// Hue, saturation, value, brightness and contrast, applied to the picture after the opacity.
    void SetAdjustment(const ColourAdjustment& adjustment);

protected:
    /// False for elements that make their one picture instead of storing frames.
    virtual bool StoresFrames() const { return true; }
    /// Drops the loaded frames; the next GetImage loads again.
    void DropFrames() { m_Frames.clear(); }

private:
    /// Loads the file (or takes the source picture), adjusts it and cuts it into frames.
    void Load();
    /// The decoded picture of the file (resolving the language placeholder); invalid when it failed (logged).
    wxImage ReadFile();
    /// Cuts the adjusted picture into m_Frames.
    void CutFrames(const wxImage& image);

    std::vector<std::unique_ptr<wxImage>> m_Frames; ///< by frame number; empty: not loaded
    bool m_SkipFirst = false;
    wxString m_File;
    int m_Opacity = 100;
    ColourAdjustment m_Adjustment;
    int m_FrameCount = 1;
    std::unique_ptr<wxImage> m_Source; ///< the picture given in place of a file, if any
};

/// A strip of character cells drawn in place of a font: the alphabet lists the strip's characters in
/// order.
class CElementBitmapFont : public CElementBitmap
{
public:
    explicit CElementBitmapFont(const wxString& name);

    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) const override;

    /// Width and height of the text drawn with the font (the characters and the separations between).
    wxSize GetTextExtent(const wxString& text);
    /// Composites the text onto the target at (x, y); returns the rectangle it covers, or an empty one
    /// when the font has no strip or no alphabet. Characters missing from the alphabet leave a gap.
    wxRect DrawText(wxImage& target, int x, int y, const wxString& text);

    const wxString& GetAlphabet() const { return m_Alphabet; }
    void SetAlphabet(const wxString& alphabet);
    int GetSeparation() const { return m_Separation; }
    void SetSeparation(int pixels);

private:
    /// The strip and its cell size; false when there is no strip or no alphabet.
    bool GetCells(const wxImage*& strip, wxSize& cell);

    wxString m_Alphabet;
    int m_Separation = 0; ///< pixels between drawn characters; may be negative
};

/// A 256-step gradient between two colours, 256 x 1 (horizontal) or 1 x 256 (vertical); the frame
/// number is ignored.
class CElementGradient : public CElementBitmap
{
public:
    explicit CElementGradient(const wxString& name);

    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) const override;
    const wxImage* GetImage(int frame) override;

    /// Red, green, blue, alpha (padded with 255 to four values).
    void SetColors(const wxArrayInt& first, const wxArrayInt& second);
    /// "VERTICAL" or "HORIZONTAL" (ignoring case); anything else draws vertically with an error.
    void SetDirection(const wxString& direction);

protected:
    bool StoresFrames() const override { return false; }

private:
    std::unique_ptr<wxImage> m_Image;
    wxArrayInt m_Color1, m_Color2;
    wxString m_Direction;
};

/// One pixel of one colour, stretched by whoever draws it; the frame number is ignored.
class CElementSolid : public CElementBitmap
{
public:
    explicit CElementSolid(const wxString& name);

    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) const override;
    const wxImage* GetImage(int frame) override;

    /// Red, green, blue, alpha (padded with 255 to four values).
    void SetColor(const wxArrayInt& color);

protected:
    bool StoresFrames() const override { return false; }

private:
    std::unique_ptr<wxImage> m_Image;
    wxArrayInt m_Color;
};

/// A system font. Size, family, style, weight and encoding are the toolkit's numbers as skins write
/// them (family 70-76, style 90 normal, 93 italic, 94 slant, weight 90 normal, 91 light, 92 bold);
/// uppercase and strike-through are read by the items that draw text.
class CElementFont : public CElement
{
public:
    /// The numbers skins write (the toolkit's old values), which the element keeps as written.
    static constexpr int FAMILY_DEFAULT = 70;
    static constexpr int STYLE_NORMAL = 90;
    static constexpr int STYLE_ITALIC = 93;
    static constexpr int WEIGHT_NORMAL = 90;
    static constexpr int WEIGHT_LIGHT = 91;
    static constexpr int WEIGHT_BOLD = 92;

    explicit CElementFont(const wxString& name);
    ~CElementFont() override;

    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) const override;

    /// The toolkit font, made on first use and kept until a value changes.
    const wxFont& GetFont();

    int GetSize() const { return m_Size; }
    void SetSize(int size);
    int GetFamily() const { return m_Family; }
    void SetFamily(int family);
    int GetStyle() const { return m_Style; }
    void SetStyle(int style);
    /// The weight as the skin wrote it (the font gets the toolkit's weight for the legacy numbers).
    int GetWeight() const { return m_Weight; }
    void SetWeight(int weight);
    bool IsUnderlined() const { return m_Underlined; }
    void SetUnderlined(bool underlined);
    const wxString& GetFaceName() const { return m_FaceName; }
    void SetFaceName(const wxString& face);
    int GetEncoding() const { return m_Encoding; }
    void SetEncoding(int encoding);
    bool IsUppercase() const { return m_Uppercase; }
    void SetUppercase(bool uppercase);
    bool IsStrikethrough() const { return m_Strikethrough; }
    void SetStrikethrough(bool strikethrough);

private:
    std::unique_ptr<wxFont> m_Font;
    int m_Size = 8;
    int m_Family = 70;
    int m_Style = 90;
    int m_Weight = 90;
    bool m_Underlined = false;
    wxString m_FaceName;
    int m_Encoding = 0;
    bool m_Uppercase = false;
    bool m_Strikethrough = false;
};
