// Tests of calendar data: the filter a window's settings make (ComponentFilter::FromSettings).
#include "core/Config.h"
#include "data/ComponentFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Turns the wx list into standard strings so that it can be compared with the plain lists in the
// table, in order and element by element.
std::vector<std::string> Strings(const wxArrayString& texts)
{
    std::vector<std::string> out;
    for (const wxString& text : texts) out.push_back(text.ToStdString());
    return out;
}
} // namespace

// A list is looked up under skin and window, and the one stored under two empty strings is the
// default. A window's own list replaces the default instead of adding to it: Skin/List excludes
// just Private, not Holiday or Old. "Work;;Home;" gives two names, as the empty pieces between and
// after the separators are dropped.
TEST(ComponentFilter, FromSettingsReadsTheWindowsOwnListsElseTheDefaultsWithoutEmptyPieces)
{
    CConfig config;
    config.CalendarFilter.Set(wxS("Skin"), wxS("List"), wxS("Work;;Home;"));
    config.ExcludedCategories.Set(wxS("Skin"), wxS("List"), wxS("Private"));
    config.IncludedCategories.Set(wxS("Skin"), wxS("List"), wxS(";Birthday"));
    config.ExcludedCategories.Set(wxString(), wxString(), wxS("Holiday;Old"));
    config.CalendarFilter.Set(wxS("Other"), wxS("Calendar"), wxS(";"));

    const struct
    {
        const wxChar* skin;
        const wxChar* window;
        std::vector<std::string> calendars, excluded, included;
        bool empty;
    } cases[] = {
        {wxS("Skin"), wxS("List"), {"Work", "Home"}, {"Private"}, {"Birthday"}, false},
        {wxS("Skin"), wxS("Calendar"), {}, {"Holiday", "Old"}, {}, false},  // the defaults
        {wxS("Other"), wxS("Calendar"), {}, {"Holiday", "Old"}, {}, false}, // ";" lists nothing
    };
    for (const auto& c : cases)
    {
        const ComponentFilter filter = ComponentFilter::FromSettings(config, c.skin, c.window);
        const std::string name = wxString(c.skin).ToStdString() + "/" + wxString(c.window).ToStdString();
        EXPECT_EQ(Strings(filter.calendars), c.calendars) << name;
        EXPECT_EQ(Strings(filter.excludedCategories), c.excluded) << name;
        EXPECT_EQ(Strings(filter.includedCategories), c.included) << name;
        EXPECT_EQ(filter.IsEmpty(), c.empty) << name;
    }

    // Skin/Calendar has no list of its own, so the default exclusions were the only thing that
    // kept its filter from being empty.
    config.ExcludedCategories.Set(wxString(), wxString(), wxString());
    EXPECT_TRUE(ComponentFilter::FromSettings(config, wxS("Skin"), wxS("Calendar")).IsEmpty())
        << "no list anywhere lets every item through";
}
