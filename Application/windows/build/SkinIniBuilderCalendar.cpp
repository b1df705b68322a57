// Skin windows: the legacy INI skin's calendar parts: the background picture, the month grid of day numbers
// with its weekend, weekday-name, week-number, today and event looks, and the month and year captions. They
// become the ordinary calendar, image, month and year items of the "Calendar" set (CSkinIniBuilder).
#include "windows/build/SkinIniBuilder.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "windows/lists/ItemCalendar.h"
#include "windows/items/ItemImage.h"
#include "windows/items/ItemMonth.h"
#include "windows/items/ItemYear.h"

#include <wx/fileconf.h>

#include <memory>

namespace
{
const wxString DAYS_ID = wxS("days");
/// "BackgroundMode": 0 tiles the picture, 1 has no background, 2 and 3 stretch it; 3 without a picture
/// fills the window with "BackgroundSolidColor".
constexpr int BACKGROUND_TILED = 0;
constexpr int BACKGROUND_NONE = 1;
constexpr int BACKGROUND_SOLID = 3;
/// A strip of one picture per weekday, and one per month.
constexpr int WEEKDAY_FRAMES = 7;
constexpr int MONTH_FRAMES = 12;
/// A year is drawn with a strip of digits.
constexpr int DIGIT_COUNT = 10;
/// "WeekdayNames" says by its length which names to draw: shorter than this, abbreviated ...
constexpr size_t FULL_NAMES_LENGTH = 28;
/// ... and of exactly this length ("M T W T F S S"), first letters.
constexpr size_t FIRST_LETTERS_LENGTH = 13;
/// Today and event looks lie in layers of their own above the day's, unless the skin asks them to
/// replace it (then they share layer 0 and win by priority).
constexpr int TODAY_LAYER = 10;
constexpr int EVENT_LAYER = 5;

/// A new layer of a calendar group of the days item (which takes it over).
void AddLayer(CItemCalendar& days, int group, const wxString& element, int align, const wxString& color, int priority,
              int layer)
{
    auto* appearance = new CAppearance;
    appearance->element = element;
    appearance->align = align;
    appearance->color = color;
    appearance->priority = priority;
    appearance->layer = layer;
    days.GetAppearances().AddAt(group, appearance);
}

wxString Number(int value) { return wxString::Format(wxS("%i"), value); }
} // namespace

bool CSkinIniBuilder::CreatePartElement(wxFileConfig& ini, const wxString& prefix, const wxString& elementName,
                                        int components, int separation)
{
    // Exactly "BITMAP": any other value, also one in another case, means a system font.
    if (ini.Read(prefix + wxS("Rasterizer"), wxEmptyString) == wxS("BITMAP"))
        return CreateBitmapElement(ini.Read(prefix + wxS("BitmapName"), wxEmptyString), components, separation,
                                   elementName);
    return CreateFontElement(ini.Read(prefix + wxS("Font"), wxEmptyString), elementName);
}

CItemCalendar* CSkinIniBuilder::FindDays(const wxChar* warning) const
{
    const std::vector<std::unique_ptr<CItem>>& items = m_Sets[SET_CALENDAR];
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->Id == DAYS_ID)
            if (auto* days = dynamic_cast<CItemCalendar*>(it->get())) return days;
    LogWarning(wxS("%s"), warning);
    return nullptr;
}

void CSkinIniBuilder::ConvertBackground(wxFileConfig& ini)
{
    LogDebug(wxS("CSkinIni: the legacy \"Background\" part is converted."));
    const wxString bitmapName = ini.Read(wxS("BackgroundBitmapName"), wxEmptyString);
    const int mode = ReadInt(ini, wxS("BackgroundMode"), 0);
    const wxString solidColor = ini.Read(wxS("BackgroundSolidColor"), wxEmptyString);
    if (mode == BACKGROUND_NONE) return;

    // The picture covers the whole window, whatever size the window takes from its other items.
    auto image = std::make_unique<CItemImage>(this, nullptr);
    for (const wxChar* key : {wxS("x1"), wxS("y1"), wxS("x2"), wxS("y2")}) image->Set(key, wxS("0"));
    image->Set(wxS("origin1"), CUtil::AlignToString(ALIGN_TOP_LEFT));
    image->Set(wxS("origin2"), CUtil::AlignToString(ALIGN_BOTTOM_RIGHT));
    image->Id = wxS("background");
    image->Set(wxS("scaling"), CUtil::ScalingToString(mode == BACKGROUND_TILED ? SCALING_TILE : SCALING_STRETCH));

    const wxString element = wxS("ini.background");
    if (!bitmapName.empty())
        CreateBitmapElement(bitmapName, 1, 0, element);
    else if (mode == BACKGROUND_SOLID)
    {
        // One opaque pixel of the colour, stretched over the window.
        auto solid = std::make_unique<CElementSolid>(element);
        solid->SetColor(CUtil::StringToIntArray(HexToColour(solidColor)));
        AddElement(std::move(solid), false);
    }
    else
        return; // neither a picture nor a colour: no background
    image->Set(wxS("element"), element);
    AddToSet(SET_CALENDAR, std::move(image));
}

void CSkinIniBuilder::ConvertDays(wxFileConfig& ini)
{
    LogDebug(wxS("CSkinIni: the legacy \"Days\" part is converted."));
    if (ReadInt(ini, wxS("DaysEnable"), 0) != 1) return;
    const int x = ReadInt(ini, wxS("DaysX"), 0);
    const int y = ReadInt(ini, wxS("DaysY"), 0);
    const int w = ReadInt(ini, wxS("DaysW"), 0);
    const int h = ReadInt(ini, wxS("DaysH"), 0);
    const int align = ConvertAlign(ReadInt(ini, wxS("DaysAlign"), 0));
    const int components = ReadInt(ini, wxS("DaysNumOfComponents"), 0);
    const bool bitmap = ini.Read(wxS("DaysRasterizer"), wxEmptyString) == wxS("BITMAP");
    const wxString fontColor = ini.Read(wxS("DaysFontColor"), wxEmptyString);
    const wxString weekendFontColor = ini.Read(wxS("DaysWeekendFontColor"), wxEmptyString);
    m_DaysIgnoreToday = ReadInt(ini, wxS("DaysIgnoreToday"), 0);
    m_DaysIgnoreEvent = ReadInt(ini, wxS("DaysIgnoreEvent"), 0);
    const int separation = ReadInt(ini, wxS("DaysSeparation"), 0);
    const int layout = ReadInt(ini, wxS("DaysLayout"), 0);

    auto days = std::make_unique<CItemCalendar>(this, nullptr);
    days->Id = DAYS_ID;
    days->Set(wxS("x1"), Number(x));
    days->Set(wxS("y1"), Number(y));
    days->Set(wxS("w"), Number(w));
    days->Set(wxS("h"), Number(h));
    days->Set(wxS("origin1"), CUtil::AlignToString(ALIGN_TOP_LEFT));
    days->Set(wxS("origin2"), CUtil::AlignToString(ALIGN_TOP_LEFT));
    // The weekday and week-number parts grow the grid from this rectangle.
    m_DaysX = x;
    m_DaysY = y;
    m_DaysW = w;
    m_DaysH = h;

    const wxString element = wxS("ini.days");
    wxString weekendElement;
    if (bitmap)
    {
        CreateBitmapElement(ini.Read(wxS("DaysBitmapName"), wxEmptyString), components, separation, element);
        if (CreateBitmapElement(ini.Read(wxS("DaysWeekendBitmapName"), wxEmptyString), components, separation,
                                wxS("ini.weekends")))
            weekendElement = wxS("ini.weekends");
    }
    else
    {
        CreateFontElement(ini.Read(wxS("DaysFont"), wxEmptyString), element);
        // The weekend days use the same font in a colour of their own.
        if (!weekendFontColor.empty()) weekendElement = element;
    }
    AddLayer(*days, CItemCalendar::GROUP_DAYS, element, align, HexToColour(fontColor), -1, 0);
    if (!weekendElement.empty())
        AddLayer(*days, CItemCalendar::GROUP_WEEKENDS, weekendElement, align, HexToColour(weekendFontColor), -1, 0);

    static const wxChar* const LAYOUTS[] = {wxS("GRID"), wxS("HORIZONTAL"), wxS("VERTICAL")};
    days->Set(wxS("layout"), layout == CItemCalendar::LAYOUT_HORIZONTAL || layout == CItemCalendar::LAYOUT_VERTICAL
                                 ? LAYOUTS[layout]
                                 : LAYOUTS[CItemCalendar::LAYOUT_GRID]);
    AddToSet(SET_CALENDAR, std::move(days));
}

void CSkinIniBuilder::ConvertWeekdays(wxFileConfig& ini)
{
    LogDebug(wxS("CSkinIni: the legacy \"Weekdays\" part is converted."));
    if (ReadInt(ini, wxS("WeekdaysEnable"), 0) != 1) return;
    const wxString names = ini.Read(wxS("WeekdayNames"), wxEmptyString);
    const int align = ConvertAlign(ReadInt(ini, wxS("WeekdaysAlign"), 0));
    const wxString color = HexToColour(ini.Read(wxS("WeekdaysFontColor"), wxEmptyString));
    CItemCalendar* days = FindDays(wxS("Unable to create weekdays because the days cannot be found."));
    if (!days) return;

    const wxString element = wxS("ini.weekdays");
    CreatePartElement(ini, wxS("Weekdays"), element, WEEKDAY_FRAMES, 0);
    AddLayer(*days, CItemCalendar::GROUP_WEEKDAYS, element, align, color, 0, 0);
    // The names take a row above the day rows.
    days->Set(wxS("y1"), Number(m_DaysY - m_DaysH / 7));
    days->Set(wxS("h"), Number(m_DaysH + m_DaysH / 7));
    // Only the length of the skin's own names counts: the names drawn are the locale's.
    if (!names.empty()) days->SetAbbreviate(names.length() < FULL_NAMES_LENGTH, names.length() == FIRST_LETTERS_LENGTH);
}

void CSkinIniBuilder::ConvertWeekNumbers(wxFileConfig& ini)
{
    LogDebug(wxS("CSkinIni: the legacy \"WeekNumbers\" part is converted."));
    if (ReadInt(ini, wxS("WeekNumbersEnable"), 0) != 1) return;
    const int align = ConvertAlign(ReadInt(ini, wxS("WeekNumbersAlign"), 0));
    const wxString color = HexToColour(ini.Read(wxS("WeekNumbersFontColor"), wxEmptyString));
    const int components = ReadInt(ini, wxS("WeekNumbersNumOfComponents"), 0);
    const int separation = ReadInt(ini, wxS("WeekNumbersSeparation"), 0);
    CItemCalendar* days = FindDays(wxS("Unable to create week numbers because the days cannot be found."));
    if (!days) return;

    const wxString element = wxS("ini.weeknumbers");
    CreatePartElement(ini, wxS("WeekNumbers"), element, components, separation);
    AddLayer(*days, CItemCalendar::GROUP_WEEKNUMS, element, align, color, 0, 0);
    // The numbers take a column left of the day columns.
    days->Set(wxS("x1"), Number(m_DaysX - m_DaysW / 7));
    days->Set(wxS("w"), Number(m_DaysW + m_DaysW / 7));
}

void CSkinIniBuilder::ConvertToday(wxFileConfig& ini)
{
    LogDebug(wxS("CSkinIni: the legacy \"Today\" part is converted."));
    if (ReadInt(ini, wxS("TodayEnable"), 0) != 1) return;
    const int align = ConvertAlign(ReadInt(ini, wxS("TodayAlign"), 0));
    const wxString color = HexToColour(ini.Read(wxS("TodayFontColor"), wxEmptyString));
    const int components = ReadInt(ini, wxS("TodayNumOfComponents"), 0);
    const int separation = ReadInt(ini, wxS("TodaySeparation"), 0);
    CItemCalendar* days = FindDays(wxS("Unable to create today because the days cannot be found."));
    if (!days) return;

    const wxString element = wxS("ini.today");
    CreatePartElement(ini, wxS("Today"), element, components, separation);
    AddLayer(*days, CItemCalendar::GROUP_TODAY, element, align, color, 0, m_DaysIgnoreToday != 0 ? 0 : TODAY_LAYER);
}

void CSkinIniBuilder::ConvertEvent(wxFileConfig& ini)
{
    LogDebug(wxS("CSkinIni: the legacy \"Event\" part is converted."));
    if (ReadInt(ini, wxS("EventEnable"), 0) != 1) return;
    // Kept also without a days item: the profiles draw their event pictures with them.
    m_EventComponents = ReadInt(ini, wxS("EventNumOfComponents"), 0);
    m_EventSeparation = ReadInt(ini, wxS("EventSeparation"), 0);
    m_EventAlign = ReadInt(ini, wxS("EventAlign"), 0);
    const wxString color = HexToColour(ini.Read(wxS("EventFontColor"), wxEmptyString));
    CItemCalendar* days = FindDays(wxS("Unable to create Event because the days cannot be found."));
    if (!days) return;

    const wxString element = wxS("ini.event");
    CreatePartElement(ini, wxS("Event"), element, m_EventComponents, m_EventSeparation);
    AddLayer(*days, CItemCalendar::GROUP_EVENTS, element, ConvertAlign(m_EventAlign), color, 1,
             m_DaysIgnoreEvent != 0 ? 0 : EVENT_LAYER);
}

void CSkinIniBuilder::ConvertMonth(wxFileConfig& ini)
{
    LogDebug(wxS("CSkinIni: the legacy \"Month\" part is converted."));
    if (ReadInt(ini, wxS("MonthEnable"), 0) != 1) return;
    const int legacyAlign = ReadInt(ini, wxS("MonthAlign"), 0);
    auto month = std::make_unique<CItemMonth>(this, nullptr);
    month->Id = wxS("month");
    month->Set(wxS("x1"), ini.Read(wxS("MonthX"), wxEmptyString));
    month->Set(wxS("y1"), ini.Read(wxS("MonthY"), wxEmptyString));

    const wxString element = wxS("ini.month");
    if (ini.Read(wxS("MonthRasterizer"), wxEmptyString) == wxS("BITMAP"))
    {
        CreateBitmapElement(ini.Read(wxS("MonthBitmapName"), wxEmptyString), MONTH_FRAMES, 0, element);
        // Left-aligned month pictures give the item their size (the picture is loaded now for it).
        auto* bitmap = legacyAlign == 0 ? dynamic_cast<CElementBitmap*>(GetElement(element)) : nullptr;
        if (bitmap && bitmap->HasFrame(1))
            if (const wxImage* picture = bitmap->GetImage(1))
            {
                month->Set(wxS("w"), Number(picture->GetWidth()));
                month->Set(wxS("h"), Number(picture->GetHeight()));
            }
    }
    else
        CreateFontElement(ini.Read(wxS("MonthFont"), wxEmptyString), element);
    month->Set(wxS("element"), element);
    month->Set(wxS("color"), HexToColour(ini.Read(wxS("MonthFontColor"), wxEmptyString)));
    month->Set(wxS("align"), CUtil::AlignToString(ConvertAlign(legacyAlign)));
    AddToSet(SET_CALENDAR, std::move(month));
}

void CSkinIniBuilder::ConvertYear(wxFileConfig& ini)
{
    LogDebug(wxS("CSkinIni: the legacy \"Year\" part is converted."));
    if (ReadInt(ini, wxS("YearEnable"), 0) != 1) return;
    auto year = std::make_unique<CItemYear>(this, nullptr);
    year->Id = wxS("year");
    year->Set(wxS("x1"), ini.Read(wxS("YearX"), wxEmptyString));
    year->Set(wxS("y1"), ini.Read(wxS("YearY"), wxEmptyString));
    const wxString element = wxS("ini.year");
    CreatePartElement(ini, wxS("Year"), element, DIGIT_COUNT, ReadInt(ini, wxS("YearSeparation"), 0));
    year->Set(wxS("element"), element);
    year->Set(wxS("color"), HexToColour(ini.Read(wxS("YearFontColor"), wxEmptyString)));
    year->Set(wxS("align"), CUtil::AlignToString(ConvertAlign(ReadInt(ini, wxS("YearAlign"), 0))));
    AddToSet(SET_CALENDAR, std::move(year));
}
