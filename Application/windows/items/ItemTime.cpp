// Skin items: the time item. The shown clock is computed as plain seconds (the moment plus the zone's
// offset plus the local daylight-saving shift) and formatted as a UTC clock by the C library, so the
// local zone's rules are asked about the real moment only, never about a shifted one. (The toolkit's
// formatter is not used: it keeps the zone it saw first and takes UTC for local time wherever the local
// standard offset is 0.)
#include "windows/items/ItemTime.h"
#include "core/Log.h"
#include "core/Util.h"
#include "platform/LocalZone.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <wx/intl.h>
#include <wx/regex.h>

#include <cwchar>
#include <ctime>
#include <time.h>
#include <vector>

namespace
{
/// A zone name and its offset east of UTC in seconds. "LOCAL" is the local zone's standard offset.
struct ZoneEntry
{
    const wxChar* name;
    long offset;
};

constexpr long HOUR = 3600;
constexpr long DAY = 24 * HOUR;

const ZoneEntry ZONE_TABLE[] = {
    {wxS("WET"), 0},
    {wxS("WEST"), HOUR},
    {wxS("CET"), HOUR},
    {wxS("CEST"), 2 * HOUR},
    {wxS("EET"), 2 * HOUR},
    {wxS("EEST"), 3 * HOUR},
    {wxS("MSK"), 3 * HOUR},
    {wxS("MSD"), 4 * HOUR},
    {wxS("AST"), -4 * HOUR},
    {wxS("ADT"), -3 * HOUR},
    {wxS("EST"), -5 * HOUR},
    {wxS("EDT"), -4 * HOUR},
    {wxS("CST"), -6 * HOUR},
    {wxS("CDT"), -5 * HOUR},
    {wxS("MST"), -7 * HOUR},
    {wxS("MDT"), -6 * HOUR},
    {wxS("PST"), -8 * HOUR},
    {wxS("PDT"), -7 * HOUR},
    {wxS("HST"), -10 * HOUR},
    {wxS("AKST"), -9 * HOUR},
    {wxS("AKDT"), -8 * HOUR},
    {wxS("A_WST"), 8 * HOUR},
    {wxS("A_CST"), 9 * HOUR + 1800},
    {wxS("A_EST"), 10 * HOUR},
    {wxS("A_ESST"), 11 * HOUR},
    {wxS("UTC"), 0},
    {wxS("GMT"), 0},
    {wxS("-12"), -12 * HOUR},
    {wxS("-11"), -11 * HOUR},
    {wxS("-10"), -10 * HOUR},
    {wxS("-9"), -9 * HOUR},
    {wxS("-8"), -8 * HOUR},
    {wxS("-7"), -7 * HOUR},
    {wxS("-6"), -6 * HOUR},
    {wxS("-5"), -5 * HOUR},
    {wxS("-4"), -4 * HOUR},
    {wxS("-3"), -3 * HOUR},
    {wxS("-2"), -2 * HOUR},
    {wxS("-1"), -1 * HOUR},
    {wxS("0"), 0},
    {wxS("+1"), HOUR},
    {wxS("+2"), 2 * HOUR},
    {wxS("+3"), 3 * HOUR},
    {wxS("+4"), 4 * HOUR},
    {wxS("+5"), 5 * HOUR},
    {wxS("+6"), 6 * HOUR},
    {wxS("+7"), 7 * HOUR},
    {wxS("+8"), 8 * HOUR},
    {wxS("+9"), 9 * HOUR},
    {wxS("+10"), 10 * HOUR},
    {wxS("+11"), 11 * HOUR},
    {wxS("+12"), 12 * HOUR},
};

/// The conversions of the C library's formatter; any other character after "%" is shown as written.
const wxString KNOWN_CONVERSIONS = wxS("aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%");
/// The conversions whose text changes with the second (those of the locale's time and date-and-time
/// formats included).
const wxString SECONDS_CONVERSIONS = wxS("crSTX");
/// The conversions that take the "%E" and the "%O" modifier.
const wxString E_MODIFIED = wxS("cCxXyY");
const wxString O_MODIFIED = wxS("deHImMSuUVwWy");

/// 2 pi: a whole turn in radians.
constexpr double FULL_TURN = 6.2831853;

/// How often a clock that shows seconds, and one that shows nothing finer than minutes, is drawn again.
constexpr int EVERY_SECOND = 1000;
constexpr int EVERY_MINUTE = 60000;
} // namespace

CItemTime::CItemTime(CSkin* skin, CWindowContainer* window)
    : CItem(skin, window), m_ZoneOffset(CLocalZone::StandardOffset())
{
    m_UpdateRate = EVERY_SECOND;
}

std::unique_ptr<CItem> CItemTime::Clone() const { return std::make_unique<CItemTime>(*this); }

void CItemTime::Create()
{
    CItem::Create();
    CElement* element = m_Skin ? m_Skin->GetElement(m_Appearance.element) : nullptr;
    const bool picture = dynamic_cast<CElementBitmap*>(element) && !dynamic_cast<CElementBitmapFont*>(element);
    // A clock is drawn again every second only when that changes what it shows: a hand turns with the
    // seconds, a text or a picture's frame only when its format shows them. (A format without any
    // conversion keeps its redraw at midnight.)
    if (m_UpdateRate == EVERY_SECOND || m_UpdateRate == EVERY_MINUTE)
        m_UpdateRate = (picture && m_Remainder != 0) || ShowsSeconds(m_Format) ? EVERY_SECOND : EVERY_MINUTE;
    if (!picture) return;
    // A picture clock or a hand is placed at its point unless a size is given.
    for (int size : {EXPR_W, EXPR_H})
    {
        Expression& expression = m_Expressions[size];
        if (expression.given) continue;
        expression.value = expression.parsed = 0;
        expression.given = true;
    }
}

void CItemTime::SetFormat(const wxString& format)
{
    m_Format = format;
    if (format.Find(wxS('%')) == wxNOT_FOUND) m_UpdateRate = -1;
}

void CItemTime::SetTimeZone(const wxString& zone, bool dst)
{
    m_Dst = dst;
    if (zone == _("Local"))
    {
        m_ZoneOffset = CLocalZone::StandardOffset();
        return;
    }
    if (zone.CmpNoCase(wxS("LOCAL")) == 0)
    {
        m_ZoneOffset = CLocalZone::StandardOffset();
        return;
    }
    for (const ZoneEntry& entry : ZONE_TABLE)
    {
        if (zone.CmpNoCase(entry.name) == 0)
        {
            m_ZoneOffset = entry.offset;
            return;
        }
    }
    if (zone.empty()) return;
    static const wxRegEx offsetPattern(wxS("([+\\-])?(\\d?\\d):(\\d\\d)"), wxRE_ADVANCED | wxRE_ICASE);
    if (offsetPattern.Matches(zone))
    {
        long hours = 0, minutes = 0;
        offsetPattern.GetMatch(zone, 2).ToLong(&hours);
        offsetPattern.GetMatch(zone, 3).ToLong(&minutes);
        const long offset = hours * HOUR + minutes * 60;
        m_ZoneOffset = offsetPattern.GetMatch(zone, 1) == wxS("-") ? -offset : offset;
        m_ZoneText = zone;
        return;
    }
    LogWarning(wxS("Unknown timezone: %s"), zone);
}

time_t CItemTime::ShownTime(time_t moment, long zoneOffset, bool dst)
{
    return moment + zoneOffset + (dst ? CLocalZone::DaylightShift(moment) : 0);
}

wxString CItemTime::EscapeUnknownConversions(const wxString& format)
{
    wxString escaped;
    escaped.reserve(format.length());
    const size_t length = format.length();
    for (size_t i = 0; i < length; ++i)
    {
        if (format[i] != wxS('%'))
        {
            escaped += format[i];
            continue;
        }
        // "%E" and "%O" modify only some conversions.
        size_t end = i + 1;
        bool known = false;
        if (end < length && (format[end] == wxS('E') || format[end] == wxS('O')))
        {
            const wxString& allowed = format[end] == wxS('E') ? E_MODIFIED : O_MODIFIED;
            known = end + 1 < length && allowed.Find(format[end + 1]) != wxNOT_FOUND;
            ++end;
        }
        else
            known = end < length && KNOWN_CONVERSIONS.Find(format[end]) != wxNOT_FOUND;
        if (known)
        {
            escaped += format.Mid(i, end - i + 1);
            i = end;
        }
        else
            escaped += wxS("%%");
    }
    return escaped;
}

bool CItemTime::ShowsSeconds(const wxString& format)
{
    // Only known conversions are left, each a "%" (with "E" or "O" for those that take it) and a letter.
    const wxString escaped = EscapeUnknownConversions(format);
    const size_t length = escaped.length();
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (escaped[i] != wxS('%')) continue;
        size_t at = i + 1;
        if ((escaped[at] == wxS('E') || escaped[at] == wxS('O')) && at + 1 < length) ++at;
        if (SECONDS_CONVERSIONS.Find(escaped[at]) != wxNOT_FOUND) return true;
        i = at; // "%%" included: a "%" shown as written
    }
    return false;
}

wxString CItemTime::FormatShownTime(time_t shown, const wxString& format, long utcOffset)
{
    if (format.empty()) return wxString();
    struct tm parts = {};
    if (!gmtime_r(&shown, &parts)) return wxString();
    // "%z" shows the offset of the shown clock; the shown clock has no zone name of its own.
    parts.tm_gmtoff = utcOffset;
    parts.tm_zone = "";
    const wxString escaped = EscapeUnknownConversions(format);
    // A result of 0 characters is either an empty text or a buffer too small: grow it a few times.
    for (size_t size = 256; size <= 65536; size *= 4)
    {
        std::vector<wchar_t> buffer(size);
        const size_t written = std::wcsftime(buffer.data(), size, escaped.wc_str(), &parts);
        if (written > 0) return wxString(buffer.data(), written);
    }
    return wxString();
}

wxString CItemTime::GetShownText() const
{
    const wxDateTime moment = m_FixedTime.IsValid() ? m_FixedTime : CUtil::Now();
    const time_t shown = ShownTime(moment.GetTicks(), m_ZoneOffset, m_Dst);
    return wxGetTranslation(FormatShownTime(shown, m_Format, shown - moment.GetTicks()));
}

wxRect CItemTime::Draw(wxImage& target, bool)
{
    const wxDateTime moment = m_FixedTime.IsValid() ? m_FixedTime : CUtil::Now();
    const time_t shown = ShownTime(moment.GetTicks(), m_ZoneOffset, m_Dst);
    wxString text = FormatShownTime(shown, m_Format, shown - moment.GetTicks());
    // The frame number is read before translation: a catalogue may spell numbers out.
    const int number = CUtil::StringToInt(text);
    text = wxGetTranslation(text);

    CElement* element = m_Skin ? m_Skin->GetElement(m_Appearance.element) : nullptr;
    if (!element)
    {
        LogInfo(wxS("CItemTime::Draw(): Unable to find the element \"%s\""), m_Appearance.element);
        return wxRect();
    }
    if (auto* bitmapFont = dynamic_cast<CElementBitmapFont*>(element))
        return DrawBitmapFontText(text, target, bitmapFont, m_Appearance.align, wxRect(Rect.GetPosition(), wxSize()));
    if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
    {
        const wxImage* picture = number >= 0 ? bitmap->PictureOf(number) : nullptr;
        if (!picture) picture = bitmap->PictureOf(0);
        if (!picture) return wxRect();
        if (m_Remainder != 0)
        {
            const wxPoint pivot = AlignRect(m_Appearance.align, Rect, wxSize(0, 0));
            const long seconds = static_cast<long>(((shown % DAY) + DAY) % DAY);
            const long remainder = m_Remainder;
            const double angle = static_cast<double>(((seconds % remainder) + remainder) % remainder) * FULL_TURN /
                                 static_cast<double>(remainder);
            return CUtil::RotateImage(angle, *picture, wxPoint(m_Cx, m_Cy), target, pivot, m_Antialias ? 1 : 0);
        }
        return DrawAlignedImage(target, *picture, m_Appearance.align, Rect, picture->GetSize());
    }
    if (auto* font = dynamic_cast<CElementFont*>(element))
        return DrawText(m_Skin, text, target, font, wxRect(Rect.GetPosition(), wxSize()), &m_Appearance, 0);
    LogInfo(wxS("CItemTime::Draw(): Unsupported element \"%s\""), m_Appearance.element);
    return wxRect();
}

void CItemTime::Set(const wxString& key, const wxString& value)
{
    const wxString k = key.Lower();
    if (k == wxS("element"))
        m_Appearance.element = value;
    else if (k == wxS("color"))
        m_Appearance.color = value;
    else if (k == wxS("effectcolor"))
        m_Appearance.effectColor = value;
    else if (k == wxS("align"))
        m_Appearance.align = CUtil::StringToAlign(value);
    else if (k == wxS("effect"))
        m_Appearance.effect = CUtil::StringToEffect(value);
    else if (k == wxS("format"))
        m_Format = value;
    else if (k == wxS("dst"))
        m_Dst = CUtil::StringToInt(value) != 0;
    else if (k == wxS("antialias"))
        m_Antialias = CUtil::StringToInt(value) != 0;
    else if (k == wxS("remainder"))
        m_Remainder = CUtil::StringToInt(value);
    else if (k == wxS("cx"))
        m_Cx = CUtil::StringToInt(value);
    else if (k == wxS("cy"))
        m_Cy = CUtil::StringToInt(value);
    else if (k == wxS("timezone"))
    {
        SetTimeZone(value, m_Dst);
        return;
    }
    else
    {
        CItem::Set(key, value);
        return;
    }
    SetDirty();
}

wxString CItemTime::Get(const wxString& key)
{
    const wxString k = key.Lower();
    if (k == wxS("element")) return m_Appearance.element;
    if (k == wxS("color")) return m_Appearance.color;
    if (k == wxS("effectcolor")) return m_Appearance.effectColor;
    if (k == wxS("align")) return CUtil::AlignToString(m_Appearance.align);
    if (k == wxS("effect")) return CUtil::EffectToString(m_Appearance.effect);
    if (k == wxS("format")) return m_Format;
    if (k == wxS("dst")) return wxString::Format(wxS("%i"), m_Dst ? 1 : 0);
    if (k == wxS("antialias")) return wxString::Format(wxS("%i"), m_Antialias ? 1 : 0);
    if (k == wxS("remainder")) return wxString::Format(wxS("%i"), m_Remainder);
    if (k == wxS("cx")) return wxString::Format(wxS("%i"), m_Cx);
    if (k == wxS("cy")) return wxString::Format(wxS("%i"), m_Cy);
    if (k == wxS("timezone")) return m_ZoneText;
    return CItem::Get(key);
}
