// Skin items: CItemTime, a time shown as formatted text (a digital clock or a date line), as the frame of
// a picture strip chosen by that text (a picture clock), or as a picture turned about a pivot (one hand
// of an analogue clock). Owns its appearance, the zone it shows and the fixed moment a list row gives it.
#pragma once

#include "windows/shell/Item.h"
#include "skin/Appearance.h"

#include <wx/datetime.h>
#include <wx/string.h>

class CItemTime : public CItem
{
public:
    CItemTime(CSkin* skin, CWindowContainer* window);
    CItemTime(const CItemTime& other) = default;

    std::unique_ptr<CItem> Clone() const override;
    /// The base resolution; a picture element without w or h makes the item the point (x1, y1). A clock
    /// redrawn every second (the rate from construction) is redrawn once a minute, at the start of the
    /// minute, when neither its format shows seconds nor it is a hand.
    void Create() override;
    wxRect Draw(wxImage& target, bool full) override;
    /// element, color, align, effect, effectcolor, format, dst, antialias, remainder, cx, cy and timezone
    /// here (timezone does not mark the layer dirty); the rest goes to CItem.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    /// Stores the format; one without "%" makes the item redraw at midnight only.
    void SetFormat(const wxString& format);
    /// Sets the zone by a name of the zone table (case ignored), the translation of "Local", or an
    /// offset "[+-]hh:mm" found anywhere in the text; an empty text keeps the offset and an unknown one
    /// logs a warning and keeps it. The daylight-saving switch is taken in every case.
    void SetTimeZone(const wxString& zone, bool dst);
    /// The moment to show in place of now (a list row's time); an invalid moment shows now.
    void SetFixedTime(const wxDateTime& moment) { m_FixedTime = moment; }

    /// The text the item shows at its moment: formatted, then translated through the catalogue.
    wxString GetShownText() const;
    long GetZoneOffset() const { return m_ZoneOffset; }
    const wxString& GetFormat() const { return m_Format; }

    /// The wall-clock time shown for the moment, in seconds since 1970-01-01 00:00 of the shown clock:
    /// the moment plus the zone offset, plus (when dst is on) the time local clocks are ahead of their
    /// winter time at that moment.
    static time_t ShownTime(time_t moment, long zoneOffset, bool dst);
    /// Whether the format shows the seconds (with "%S", "%T", "%r" or the locale's "%X" and "%c").
    static bool ShowsSeconds(const wxString& format);
    /// The format with every "%" that does not start a known conversion written as "%%", so that it
    /// shows as written.
    static wxString EscapeUnknownConversions(const wxString& format);
    /// The shown clock (seconds as from ShownTime) formatted strftime-style in the locale's names
    /// (before translation); utcOffset is what "%z" shows.
    static wxString FormatShownTime(time_t shown, const wxString& format, long utcOffset);

private:
    CAppearance m_Appearance;
    long m_ZoneOffset;   ///< seconds east of UTC
    wxString m_ZoneText; ///< the last zone given as an offset
    wxString m_Format = wxS("%X");
    int m_Remainder = 60;   ///< seconds per turn of a hand; 0: no turning
    int m_Cx = 0, m_Cy = 0; ///< pivot of the hand picture, in picture pixels
    bool m_Dst = true;
    wxDateTime m_FixedTime; ///< invalid: now
    bool m_Antialias = true;
};
