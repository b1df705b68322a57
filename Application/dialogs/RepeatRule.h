// Dialogs: CRepeatRule, the editors' repeat group as values (no controls), its anchor-dependent monthly
// choices and its mapping to an item's RRULE and EXDATE properties.
#pragma once

#include <libical/ical.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

/// What the repeat group of an editor holds. Texts stay texts, as the user typed them: they are read as
/// numbers only when a rule is written.
struct RepeatValues
{
    enum Type
    {
        DAILY = 0,
        WEEKLY = 1,
        MONTHLY = 2,
        YEARLY = 3,
    };
    enum End
    {
        END_NEVER = 0,
        END_COUNT = 1,
        END_DATE = 2,
    };
    /// The monthly choices, in the order of their radio buttons.
    enum Monthly
    {
        MONTHLY_NONE = -1,         ///< no choice selected: written as the day of the month
        MONTHLY_DAY = 0,           ///< on the d-th day
        MONTHLY_NTH_WEEKDAY = 1,   ///< on the n-th weekday-name
        MONTHLY_LAST_WEEKDAY = 2,  ///< on the last weekday-name
        MONTHLY_FIRST_WORKDAY = 3, ///< on the first Monday-to-Friday day
        MONTHLY_LAST_WORKDAY = 4,  ///< on the last Monday-to-Friday day
        MONTHLY_LAST_DAY = 5,      ///< on the last day
        MONTHLY_CHOICES = 6,
    };

    bool repeats = false;
    wxString interval = wxS("1");
    int type = MONTHLY;
    std::array<bool, 7> weekdays{}; ///< weekly days, 0 Sunday to 6 Saturday
    int monthly = MONTHLY_DAY;
    int end = END_NEVER;
    wxString count = wxS("1");
    wxDateTime until;                   ///< local day of the end date; invalid until one is set
    std::vector<wxDateTime> exceptions; ///< local days, in the order added or read (duplicates kept)
};

/// The repeat rule an editor shows. Every rule hangs on an anchor: the event's start, the task's due
/// date. Only rules the editor can show are written; a rule read and left alone (the same values, the
/// same anchor) is written back exactly as it was read, with what the editor does not show.
class CRepeatRule
{
public:
    CRepeatRule();
    ~CRepeatRule();
    CRepeatRule(const CRepeatRule&) = delete;
    CRepeatRule& operator=(const CRepeatRule&) = delete;

    /// The values the controls show; the caller changes them as the user does.
    RepeatValues& Values() { return m_Values; }
    const RepeatValues& Values() const { return m_Values; }

    /// Ties the monthly choices to anchor (local): their labels and which of them apply, the anchor's
    /// weekday (its weekly day is always part of a weekly rule, so it is checked here), and an end date
    /// earlier than the anchor's day moves to that day. An invalid anchor changes nothing.
    void SetAnchor(const wxDateTime& anchor);
    /// Weekday of the anchor, 0 Sunday to 6 Saturday; -1 before the first SetAnchor.
    int GetAnchorWeekday() const { return m_AnchorWeekday; }
    /// Bit i set when monthly choice i applies to the anchor.
    int GetMonthlyMask() const { return m_MonthlyMask; }
    /// The translated label of monthly choice (0 to 5) for the anchor; empty before SetAnchor.
    const wxString& GetMonthlyLabel(int choice) const;

    /// Sets the values from the first RRULE and from every EXDATE of component. anchor (local; null or
    /// invalid when the item has none) and anchorIsDate turn the weekly days written in UTC back into
    /// local ones. Without an RRULE the repeat values stay as they are (the exceptions are always read).
    void Read(icalcomponent* component, const wxDateTime* anchor, bool anchorIsDate);
    /// Replaces every RRULE and EXDATE of component by the values, tied to anchor (local). Nothing is
    /// added when the item does not repeat. When the values and the anchor are those of the last Read,
    /// the properties read then are written instead, unchanged.
    void Write(icalcomponent* component, const wxDateTime& anchor, bool anchorIsDate) const;

    /// How an exception date is listed: the locale's long date.
    static wxString FormatException(const wxDateTime& date);
    /// The whole number a text begins with (white space and a sign allowed), held between low and high;
    /// 0 (then held) when the text does not begin with one.
    static int LeadingNumber(const wxString& text, int low, int high);

private:
    struct PropertyFree
    {
        void operator()(icalproperty* property) const { icalproperty_free(property); }
    };
    using OwnedProperty = std::unique_ptr<icalproperty, PropertyFree>;

    /// Whether two sets of values write the same rule for the anchor's weekday and day.
    static bool SameRule(const RepeatValues& a, const RepeatValues& b, int anchorWeekday, const wxDateTime& anchorDay);
    void WriteRule(icalcomponent* component, const wxDateTime& anchor, bool anchorIsDate) const;

    RepeatValues m_Values;
    int m_AnchorWeekday = -1;
    int m_MonthlyMask = 0;
    std::array<wxString, RepeatValues::MONTHLY_CHOICES> m_MonthlyLabels;

    /// What the last Read found, to write it back untouched.
    bool m_ReadKept = false; ///< the read rule is one the editor shows (or there was none)
    RepeatValues m_ReadValues;
    wxDateTime m_ReadAnchor;
    bool m_ReadAnchorIsDate = false;
    std::vector<OwnedProperty> m_ReadProperties; ///< copies of the RRULE and EXDATE properties, in order
};
