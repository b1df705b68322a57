// Dialogs: CPrintHtml, the printed documents (item list and month grid) as HTML.
#include "dialogs/PrintHtml.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"

#include <wx/intl.h>

namespace
{
// Builds two HTML documents as strings: a list of item blocks, and a grid of weeks with a store's
// events. The list joins the blocks of GetItemHtml; the grid asks the store for one week at a time
// and fills each day with lines from GetCellHtml. Item text is escaped first and Format turns line
// breaks into tags afterwards, because escaping last would print those tags as text.
constexpr int DAYS_IN_WEEK = 7;
/// The title names the months of the days this far inside the range, so that the days of the
/// neighbouring months that fill its first and last week do not count.
constexpr int TITLE_INSET_DAYS = 7;

/// A row of an item's table: the translated label in bold, then the value.
wxString TableRow(const wxString& label, const wxString& value)
{
    // The label is escaped here, but value goes in as it is, so the caller must pass it already
    // escaped.
    return wxS("<tr><td><b>") + CUtil::EscapeHtml(label) + wxS(":</b></td><td>") + value + wxS("</td></tr>");
}

/// The date, and the time after a blank unless only the date counts.
wxString DateText(const wxDateTime& when, bool dateOnly)
{
    wxString text = CUtil::FormatDate(when);
    if (!dateOnly) text += wxS(" ") + CUtil::FormatTime(when);
    return CUtil::EscapeHtml(text);
}

wxString TextOf(icalcomponent* item, icalproperty_kind kind)
{
    wxString text;
    CUtil::GetTextProperty(item, kind, text);
    return text;
}
} // namespace

PrintSettings PrintSettings::From(const CConfig* config)
{
    PrintSettings settings;
    if (!config) return settings;
    settings.firstWeekday = config->FirstWeekday.Get(wxEmptyString, wxEmptyString);
    settings.addYears = config->AddYears.Get(wxEmptyString, wxEmptyString);
    settings.disableTextFormatting = config->DisableTextFormatting.Get(wxEmptyString, wxEmptyString);
    // A value the settings file should never hold would name no weekday.
    if (settings.firstWeekday < 0 || settings.firstWeekday >= DAYS_IN_WEEK) settings.firstWeekday = 1;
    return settings;
}

// The store is kept as a bare pointer and must outlive this object; the settings are copied.
CPrintHtml::CPrintHtml(CComponentStore* store, const PrintSettings& settings) : m_Store(store), m_Settings(settings) {}

// Works on its own copy of html. The first replacement looks for the two characters backslash and
// n, the last for a real newline, so with formatting disabled a written \n stays visible while
// real newlines still break the line.
wxString CPrintHtml::Format(wxString html) const
{
    if (!m_Settings.disableTextFormatting)
    {
        CUtil::RemoveLinkMarkup(html);
        html.Replace(wxS("\\n"), wxS("<br>"));
    }
    html.Replace(wxS("\n"), wxS("<br>"));
    return html;
}

wxString CPrintHtml::GetListHtml(const std::vector<icalcomponent*>& items) const
{
    wxString html = wxS("<html><body>");
    bool first = true;
    for (icalcomponent* item : items)
    {
        if (!item) continue;
        // The rule goes before a block, not after it, so skipped nulls leave no stray one: null,
        // A, null, B gives A, rule, B.
        if (!first) html += wxS("<hr>");
        first = false;
        html += GetItemHtml(item);
    }
    return html + wxS("</body></html>");
}

wxString CPrintHtml::GetItemHtml(icalcomponent* item) const
{
    if (!item) return wxString();
    EntryTexts texts;
    EntryTexts::Read(item, texts);

    wxString html;
    const wxString summary = TextOf(item, ICAL_SUMMARY_PROPERTY);
    if (!summary.empty()) html += wxS("<font size=+1><b>") + CUtil::EscapeHtml(summary) + wxS("</b></font><p>");
    html += wxS("<table>");
    if (!texts.location.empty()) html += TableRow(_("Location"), CUtil::EscapeHtml(texts.location));
    if (texts.start.IsValid()) html += TableRow(_("Start"), DateText(texts.start, texts.startIsDate));
    // An all-day end is the day after the last day, as stored.
    if (texts.hasEnd && texts.end.IsValid()) html += TableRow(_("End"), DateText(texts.end, texts.endIsDate));
    if (icalcomponent_isa(item) == ICAL_VTODO_COMPONENT)
    {
        const wxDateTime due = CComponentStore::GetTodoDue(item);
        if (due.IsValid()) html += TableRow(_("Due"), DateText(due, false));
    }
    html += wxS("</table><p>") + CUtil::EscapeHtml(TextOf(item, ICAL_DESCRIPTION_PROPERTY)) + wxS("<p><p>");
    return Format(html);
}

wxString CPrintHtml::GetCellHtml(const ComponentEntry* entry, const wxDateTime& day) const
{
    if (!entry || !entry->component) return wxString();
    icalcomponent* item = entry->component;
    EntryTexts texts;
    EntryTexts::Read(item, texts);

    wxString text;
    // Timed events alone get times in front; all-day events and tasks begin with the summary.
    if (icalcomponent_isa(item) == ICAL_VEVENT_COMPONENT && texts.start.IsValid() && !texts.startIsDate)
    {
        text += CUtil::FormatTime(texts.start);
        if (texts.endDiffers && texts.end.IsValid()) text += wxS(" - ") + CUtil::FormatTime(texts.end);
        text += wxS(" ");
    }
    const wxString summary = TextOf(item, ICAL_SUMMARY_PROPERTY);
    text += summary;
    if (!summary.empty() && m_Settings.addYears) text += CComponentStore::GetAnniversaryText(entry, day);
    // Runs before the location is added, so tags are expanded in the summary part while the
    // location is printed as written.
    CUtil::ExpandDateTags(text, day);
    if (!texts.location.empty()) text += wxS(" (") + texts.location + wxS(")");
    // Every piece is text (tags expanded to numbers): escaped as a whole before any markup goes in.
    return Format(CUtil::EscapeHtml(text));
}

// From 27 January to 2 March 2025, the inset gives 3 and 23 February: both texts agree and the
// title names one month. With to on 10 March the second day is 3 March, so the title names
// February and March.
wxString CPrintHtml::GetTitle(const wxDateTime& from, const wxDateTime& to)
{
    wxDateTime first = from;
    CUtil::AddDays(first, TITLE_INSET_DAYS);
    wxDateTime last = to;
    CUtil::SubtractDays(last, TITLE_INSET_DAYS);
    const auto monthText = [](const wxDateTime& day)
    {
        // GetMonth counts from 0 for January, hence the + 1. The year belongs to the compared
        // text, so the same month of two years still gives two names.
        return CUtil::GetMonthName(static_cast<int>(day.GetMonth()) + 1, false) +
               wxString::Format(wxS(" %d"), day.GetYear());
    };
    wxString title = monthText(first);
    const wxString second = monthText(last);
    if (second != title) title += wxS(" - ") + second;
    return title;
}

// Adding DAYS_IN_WEEK before the modulo keeps the step back between 0 and 6, given a firstWeekday
// from 0 to 6. For a Sunday (0) in weeks that begin on Monday (1), (0 - 1 + 7) % 7 goes back 6
// days.
wxDateTime CPrintHtml::GetWeekStart(const wxDateTime& day, int firstWeekday)
{
    wxDateTime start = day.GetDateOnly();
    const int weekday = static_cast<int>(start.GetWeekDay());
    CUtil::SubtractDays(start, (weekday - firstWeekday + DAYS_IN_WEEK) % DAYS_IN_WEEK);
    return start;
}

int CPrintHtml::GetWeekNumber(const wxDateTime& day)
{
    // The toolkit counts Monday-first weeks by ISO 8601: week 1 holds the year's first Thursday.
    return static_cast<int>(day.GetWeekOfYear(wxDateTime::Monday_First));
}

// Each week takes two table rows, one of day numbers and one of events. From 29 January to 2 March
// 2025 with Monday weeks, the weeks begin on 27 January and on 3, 10, 17 and 24 February; the next
// start, 3 March, is past the last day and ends the loop. The test comes last, so one week is
// printed even when to lies before from.
wxString CPrintHtml::GetGridHtml(const wxDateTime& from, const wxDateTime& to, bool title) const
{
    const int firstWeekday = m_Settings.firstWeekday;
    wxString html = wxS("<html><body>");
    if (title)
        html +=
            wxS("<center><font size=+3><b>") + CUtil::EscapeHtml(GetTitle(from, to)) + wxS("</b></font></center><br>");
    html += wxS("<table border=\"0\" cellpadding=\"1\" width=\"100%\" bgcolor=\"#F0F0F0\" >");

    html += wxS("<tr><td width=\"9%\"></td>");
    for (int i = 0; i < DAYS_IN_WEEK; ++i)
        html += wxS("<td width=\"14%\" bgcolor=\"#E0E0E0\"><center>") +
                CUtil::EscapeHtml(CUtil::GetWeekdayName((i + firstWeekday) % DAYS_IN_WEEK, false, false, true)) +
                wxS("</center></td>");
    html += wxS("</tr>");

    // The week of the last day is printed too, also when that day begins its week.
    const wxDateTime lastDay = to.GetDateOnly();
    wxDateTime week = GetWeekStart(from, firstWeekday);
    do
    {
        // Made anew for each week: days[i] takes the events of week plus i days, and stays empty
        // without a store.
        std::vector<std::vector<ComponentEntry*>> days(DAYS_IN_WEEK);
        if (m_Store) m_Store->GetItemsOfDays(days, week, DAYS_IN_WEEK, EVENTS_OF_DAY, nullptr);

        html += wxS("<tr><td width=\"2%\" bgcolor=\"#E0E0E0\"></td>");
        wxDateTime day = week;
        for (int i = 0; i < DAYS_IN_WEEK; ++i, CUtil::AddDays(day, 1))
        {
            const wxString dayText = day.GetDay() == 1 ? CUtil::EscapeHtml(CUtil::FormatDate(day))
                                                       : wxString::Format(wxS("%d"), static_cast<int>(day.GetDay()));
            html += wxS("<td width=\"14%\" bgcolor=\"#E0E0E0\"><font size=-2>") + dayText + wxS("</font></td>");
        }
        html += wxS("</tr>");

        html += wxS("<tr><td width=\"2%\" bgcolor=\"#E0E0E0\"><font size=1><br><br><br><center>") +
                wxString::Format(wxS("%d"), GetWeekNumber(week)) + wxS("</center><br><br></font></td>");
        // The loop above moved day on by seven days, so it has to return to the week's first day.
        day = week;
        for (int i = 0; i < DAYS_IN_WEEK; ++i, CUtil::AddDays(day, 1))
        {
            html += wxS("<td width=\"14%\"><font size=1>");
            bool firstItem = true;
            for (const ComponentEntry* entry : days[i])
            {
                if (!entry || !entry->component) continue;
                if (!firstItem) html += wxS("<br>");
                firstItem = false;
                html += GetCellHtml(entry, day);
            }
            html += wxS("</font></td>");
        }
        html += wxS("</tr>");
        CUtil::AddDays(week, DAYS_IN_WEEK);
    } while (!week.IsLaterThan(lastDay));

    return html + wxS("</table></body></html>");
}
