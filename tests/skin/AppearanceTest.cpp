// Tests of the appearance store: the merge rule as a table, the keys of single layers, groups by index and
// name, lookups by name (exact, through the skin, translated through a catalog built with msgfmt) and the
// layers of events read from iCalendar text.
#include "skin/SkinTestSupport.h"

#include "CalendarHandler.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"
#include "skin/Appearance.h"
#include "skin/Skin.h"

#include <libical/ical.h>
#include <wx/intl.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

using namespace SkinTest;

namespace
{
/// A layer named by its element, for reading results: "name" + layer / priority.
struct Sketch
{
    // Read as UTF-8 by Make and used as the layer's element, so it doubles as the marker that
    // tells layers apart in the expected texts.
    const char* name;
    int layer;
    int priority;
    int showAlways = 0;
    // -1 has every bit set, so a sketch that names no target passes any non-zero mask.
    int target = -1;
};

// Builds a new layer and returns it as a raw pointer, so the caller has to hand it to an owner at
// once, as Layers does by storing it in its owned container.
CAppearance* Make(const Sketch& sketch)
{
    auto* layer = new CAppearance;
    layer->element = wxString::FromUTF8(sketch.name);
    layer->layer = sketch.layer;
    layer->priority = sketch.priority;
    layer->showAlways = sketch.showAlways;
    layer->target = sketch.target;
    return layer;
}

/// "name1/5 other2/0": each layer as element, layer number and priority, in order.
std::string Describe(const CAppearanceArray& layers)
{
    std::string text;
    for (const CAppearance* layer : layers)
    {
        if (!text.empty()) text += " ";
        // Nothing separates the element from the layer number: element "a2" on layer 1 with
        // priority 0 reads "a21/0". The order of the input is kept, so comparing the text checks
        // the order as well.
        text += layer->element.ToStdString() + std::to_string(layer->layer) + "/" + std::to_string(layer->priority);
    }
    return text;
}
// The pointers are borrowed from the given copies and used only during the call, so a temporary
// result may be passed in directly.
std::string Describe(const CAppearanceCopies& layers) { return Describe(CAppearanceList::Pointers(layers)); }

/// Owned layers made from sketches, and pointers to them as merges take them.
struct Layers
{
    explicit Layers(const std::vector<Sketch>& sketches)
    {
        for (const Sketch& sketch : sketches) owned.emplace_back(Make(sketch));
    }
    // The array borrows from owned, so this object has to outlive every use of the returned
    // pointers.
    CAppearanceArray Pointers() const { return CAppearanceList::Pointers(owned); }
    CAppearanceCopies owned;
};

/// A calendar with a visual category.
class Calendar : public CCalendarHandler
{
public:
    // An empty category stands for a calendar that has none, which lets the item's own categories
    // count.
    Calendar(const wchar_t* id, const wxString& category) : CCalendarHandler(nullptr, id, L"Test")
    {
        visualCategory = category;
    }
};

/// A store entry for an event of the given property lines in the calendars (the entry owns the event).
std::unique_ptr<ComponentEntry> Entry(const std::string& lines, std::initializer_list<CCalendarHandler*> calendars)
{
    // The extra lines go directly in front of END:VEVENT, so each of them must bring its own CRLF;
    // without it the last property and the end marker would run together.
    const std::string text =
        "BEGIN:VEVENT\r\nUID:e1\r\nDTSTART:20240301T100000Z\r\nSUMMARY:Event\r\n" + lines + "END:VEVENT\r\n";
    icalcomponent* event = icalcomponent_new_from_string(text.c_str());
    // A parse failure is recorded with the full text, but the function goes on and wraps the null
    // event.
    EXPECT_NE(event, nullptr) << text;
    return std::make_unique<ComponentEntry>(event, std::vector<CCalendarHandler*>(calendars), 0);
}
} // namespace

// Merge keeps, per layer number, the ordinary layer with the strictly highest priority, adds the
// show-always layers beside it and sorts by layer, then priority. A layer whose target shares no
// bit with the mask drops out before the competition: target 2 with mask 1 gives 0 and is skipped,
// with mask 3 it gives 2 and stays.
TEST(AppearanceMerge, OneOrdinaryLayerPerNumberPlusEveryShowAlwaysLayerSorted)
{
    // Rows give the two inputs, the mask and the merged text. In the "until the sort" row z2/4
    // beats x2/1 for layer 2 and takes its place in front of y1/1; sorting by layer then yields
    // "y1/1 z2/4".
    const struct
    {
        const char* name;
        std::vector<Sketch> a, b;
        int mask;
        std::string expected;
    } cases[] = {
        {"equal priorities: the first stays", {{"x", 1, 5}}, {{"y", 1, 5}}, -1, "x1/5"},
        {"a higher priority replaces", {{"x", 1, 5}}, {{"y", 1, 7}}, -1, "y1/7"},
        {"a lower priority is dropped", {{"x", 1, 5}, {"y", 1, 3}}, {}, -1, "x1/5"},
        {"show-always stays beside the ordinary winner", {{"x", 1, 5}, {"s", 1, 0, 1}}, {{"y", 1, 9}}, -1, "s1/0 y1/9"},
        {"show-always never replaces", {{"x", 1, 1}}, {{"s", 1, 9, 1}}, -1, "x1/1 s1/9"},
        {"target without a bit of the mask is skipped", {{"t", 1, 0, 0, 2}}, {}, 1, ""},
        {"mask -1 keeps every target", {{"t", 1, 0, 0, 2}}, {}, -1, "t1/0"},
        {"mask 3 keeps target 2", {{"t", 1, 0, 0, 2}}, {}, 3, "t1/0"},
        {"skipped layers do not compete", {{"x", 1, 1}}, {{"t", 1, 9, 0, 2}}, 1, "x1/1"},
        {"ordered by layer then priority",
         {{"a", 3, 0}, {"b", 1, 2}, {"c", 2, 0}},
         {{"d", 1, 1, 1}},
         -1,
         "d1/1 b1/2 c2/0 a3/0"},
        {"a replacement keeps the layer's place until the sort",
         {{"x", 2, 1}, {"y", 1, 1}},
         {{"z", 2, 4}},
         -1,
         "y1/1 z2/4"},
        {"empty inputs", {}, {}, -1, ""},
    };
    for (const auto& c : cases)
    {
        // Merge takes plain pointers, so these two objects keep the inputs alive through the
        // comparison of addresses below.
        const Layers a(c.a), b(c.b);
        const CAppearanceCopies merged = CAppearanceList::Merge(a.Pointers(), b.Pointers(), c.mask);
        EXPECT_EQ(Describe(merged), c.expected) << c.name;
        // The result holds copies: the inputs stay as they were.
        for (const auto& layer : merged)
            for (const auto& input : {&a.owned, &b.owned})
                for (const auto& original : *input) EXPECT_NE(layer.get(), original.get());
    }
}

TEST(AppearanceList, GroupsByIndexAndByName)
{
    CAppearanceList list;
    // Adding at index 2 of an empty list also creates the empty groups 0 and 1, hence the count of
    // 3. Index 7 lies past the end and simply reads as not visible.
    list.AddAt(2, Make({"two", 0, 0}));
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_FALSE(list.HasVisible(0));
    EXPECT_TRUE(list.HasVisible(2));
    EXPECT_FALSE(list.HasVisible(7));

    // A new name takes the number of names held before it as its index.
    CAppearanceList named;
    // A, B and C take indexes 0, 1 and 2, so D lands at 3, where GetVisible finds it.
    for (const char* name : {"A", "B", "C"}) named.AddByName(wxString::FromUTF8(name), Make({name, 0, 0}));
    named.AddByName(wxS("D"), Make({"d", 0, 0}));
    EXPECT_EQ(Describe(named.GetVisible(3)), "d0/0");
    // A known name adds to its existing group instead of opening a new one; "a21/0" is element a2
    // on layer 1.
    named.AddByName(wxS("A"), Make({"a2", 1, 0}));
    EXPECT_EQ(Describe(named.Find(wxS("A"), nullptr)), "A0/0 a21/0");
    wxArrayString names = named.GetNames();
    // Sorted first so that the check does not depend on the order in which the names are returned.
    names.Sort();
    EXPECT_EQ(CUtil::ArrayToString(names), wxS("A;B;C;D"));

    // Invisible layers count for Find but not for the visible reads.
    CAppearance* hidden = Make({"hidden", 0, 0});
    hidden->visible = 0;
    // E is the fifth name and so has index 4.
    named.AddArrayByName(wxS("E"), {hidden, Make({"shown", 1, 0})});
    EXPECT_EQ(Describe(named.GetVisible(4)), "shown1/0");
    EXPECT_EQ(Describe(named.Find(wxS("E"), nullptr)), "hidden0/0 shown1/0");
    CAppearance* alone = Make({"alone", 0, 0});
    alone->visible = 0;
    // Index 5 is skipped and becomes an empty group, while group 6 holds one invisible layer; both
    // read as empty, for different reasons.
    named.AddArrayAt(6, {alone});
    EXPECT_FALSE(named.HasVisible(6));
    EXPECT_TRUE(named.GetVisible(6).empty());
    EXPECT_TRUE(named.GetVisible(5).empty());

    // A copy is deep: the same names and indexes, layers of its own.
    CAppearanceList copy;
    copy = named;
    EXPECT_EQ(Describe(copy.Find(wxS("E"), nullptr)), "hidden0/0 shown1/0");
    EXPECT_EQ(Describe(copy.GetVisible(3)), "d0/0");
    // If the two lists shared their layers, this change would show in both; instead the copy reads
    // 9 and the original still reads 0.
    copy.Set(3, wxS("layer"), wxS("9"));
    EXPECT_EQ(copy.Get(3, wxS("layer")), wxS("9"));
    EXPECT_EQ(named.Get(3, wxS("layer")), wxS("0"));
}

TEST(AppearanceList, KeysOfASingleLayer)
{
    CAppearanceList list;
    list.AddAt(0, Make({"one", 0, 0}));
    // Padding is filled with zeros or cut to four numbers, offset to two. Align and effect come
    // back in upper case. Numbers are read from the leading digits, so "12abc" gives 12 and "x"
    // gives 0. Colours and the element return the text as it was set, spaces included, and the
    // case of the key does not matter.
    const struct
    {
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"padding", "3", "3,0,0,0"},
        {"PADDING", "1,2,3,4,5", "1,2,3,4"},
        {"offset", "4", "4,0"},
        {"offset", "-1,2,3", "-1,2"},
        {"align", "center-right", "CENTER-RIGHT"},
        {"effect", "Shadow", "SHADOW"},
        {"layer", "12abc", "12"},
        {"priority", "-3", "-3"},
        {"visible", "x", "0"},
        {"target", "6", "6"},
        {"showalways", "1", "1"},
        {"IgnoreDefault", "2", "2"},
        {"indent", "15", "15"},
        {"element", "Back", "Back"},
        {"color", "Ink", "Ink"},
        {"linkcolor", "1,2,3", "1,2,3"},
        {"effectcolor", "4, 5, 6", "4, 5, 6"},
    };
    for (const auto& c : cases)
    {
        // All rows write to the same layer, so values set by earlier rows are still there when a
        // later one runs.
        list.Set(0, wxString::FromUTF8(c.key), wxString::FromUTF8(c.value));
        EXPECT_EQ(list.Get(0, wxString::FromUTF8(c.key)).ToStdString(), c.expected) << c.key;
    }

    // The defaults of a new layer as the keys read them.
    CAppearanceList fresh;
    fresh.AddAt(0, new CAppearance);
    EXPECT_EQ(fresh.Get(0, wxS("target")), wxS("-1"));
    EXPECT_EQ(fresh.Get(0, wxS("visible")), wxS("1"));
    EXPECT_EQ(fresh.Get(0, wxS("align")), wxS("TOP-LEFT"));
    EXPECT_EQ(fresh.Get(0, wxS("color")), wxS("0, 0, 0, 255"));
    EXPECT_EQ(fresh.Get(0, wxS("linkcolor")), wxS("200, 200, 255, 255"));
    EXPECT_EQ(fresh.Get(0, wxS("effectcolor")), wxS("0, 0, 0, 255"));
    EXPECT_EQ(fresh.Get(0, wxS("effect")), wxS("NORMAL"));
}

TEST(AppearanceList, KeysNeedAGroupOfExactlyOneLayer)
{
    // Leaves group 0 with one layer, group 1 with two, group 2 as an empty gap and group 3 with
    // one.
    CAppearanceList list;
    list.AddAt(0, Make({"one", 0, 0}));
    list.AddAt(1, Make({"first", 0, 0}));
    list.AddAt(1, Make({"second", 0, 0}));
    list.AddAt(3, Make({"three", 0, 0}));
    const std::string line = "DEBUG: Unable to set the appearance value since the array contains more than 1 items.";
    {
        // Each block has its own capture, so the counts below cover only the calls of that block.
        LogCapture log;
        list.Set(1, wxS("layer"), wxS("5"));
        EXPECT_EQ(list.Get(1, wxS("layer")), wxS(""));
        // Set and Get each log the line once, which makes two.
        EXPECT_EQ(log.Count(line), 2u);
        EXPECT_EQ(Describe(list.Find(wxString(), nullptr)), ""); // no name
        // The refused Set changed neither layer: both still read layer 0.
        EXPECT_EQ(Describe(list.GetVisible(1)), "first0/0 second0/0");
    }
    {
        LogCapture log;
        list.Set(2, wxS("layer"), wxS("5")); // an empty group
        EXPECT_EQ(list.Get(2, wxS("layer")), wxS(""));
        // A group that exists but is empty is refused with the same line as one with two layers,
        // unlike a missing group, which stays silent.
        EXPECT_EQ(log.Count(line), 2u);
    }
    {
        // A missing group and an unknown key: nothing at all.
        LogCapture log;
        list.Set(9, wxS("layer"), wxS("5"));
        EXPECT_EQ(list.Get(9, wxS("layer")), wxS(""));
        list.Set(0, wxS("shade"), wxS("5"));
        EXPECT_EQ(list.Get(0, wxS("shade")), wxS(""));
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(Describe(list.GetVisible(0)), "one0/0");
    }
}

TEST(AppearanceFind, ExactThenTheSkinThenTranslatedIgnoringCase)
{
    // A German catalog made by msgfmt from a source written here.
    wxPathList path;
    path.AddEnvList(wxS("PATH"));
    const wxString msgfmt = path.FindAbsoluteValidPath(wxS("msgfmt"));
    // Everything below needs the compiled catalog, so the test stops here when the tool is not on
    // the PATH.
    ASSERT_FALSE(msgfmt.empty()) << "msgfmt is missing: tools/install-deps.sh installs gettext";
    ::Test::TempDir catalogs;
    ::Test::WriteFile(catalogs / wxS("skin.po"), "msgid \"\"\nmsgstr \"\"\n"
                                                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                                 "msgid \"Holidays\"\nmsgstr \"Feiertage\"\n\n"
                                                 "msgid \"Trip\"\nmsgstr \"Reise\"\n");
    // Gettext catalogs are looked up as language/LC_MESSAGES/name.mo under a prefix, so the folder
    // and the file name made here must match the language and the catalog name loaded later.
    wxFileName::Mkdir(catalogs / wxS("de/LC_MESSAGES"), 0755, wxPATH_MKDIR_FULL);
    const ::Test::ProcessResult made =
        ::Test::RunProcess({msgfmt.ToStdString(), "-o", (catalogs / wxS("de/LC_MESSAGES/sorvandine2.mo")).ToStdString(),
                            (catalogs / wxS("skin.po")).ToStdString()},
                           {}, 30000);
    ASSERT_TRUE(made.exited && made.exitCode == 0);

    CSkin skin(wxS("Shadow"));
    skin.GetCategories().AddByName(wxS("Holidays"), Make({"skinHolidays", 0, 0}));
    skin.GetCategories().AddByName(wxS("Trip"), Make({"skinTrip", 0, 0}));
    // Holidays is in both lists under different elements, so the result shows which list answered.
    CAppearanceList own;
    own.AddByName(wxS("Holidays"), Make({"ownHolidays", 0, 0}));
    own.AddByName(wxS("Work"), Make({"ownWork", 0, 0}));

    // A name is first compared exactly with this list. If that fails and a skin is given, the skin
    // alone decides; otherwise the translated group names are compared ignoring case. So
    // "holidays" fails without a skin because the group now reads Feiertage, and "work" fails with
    // one because the skin has no such category.
    const struct
    {
        const char* name;
        bool withSkin;
        const char* expected;
    } cases[] = {
        {"Holidays", false, "ownHolidays0/0"},
        {"Holidays", true, "ownHolidays0/0"}, // this list first
        {"feiertage", false, "ownHolidays0/0"},
        {"FEIERTAGE", false, "ownHolidays0/0"},
        {"WORK", false, "ownWork0/0"},  // no translation: the name itself, ignoring case
        {"holidays", false, ""},        // translated, the group is called Feiertage
        {"reise", true, "skinTrip0/0"}, // the skin's categories, translated there
        {"Trip", true, "skinTrip0/0"},
        {"work", true, ""}, // with a skin, this list's translated names are not tried
        {"Trip", false, ""},
        {"Nothing", true, ""},
    };
    // The prefix has to be registered before AddCatalog, which searches the known prefixes.
    wxLocale::AddCatalogLookupPathPrefix(catalogs.Path());
    auto* locale = new wxLocale;
    // The flag keeps wxWidgets' own message catalog out, so the translations come from the catalog
    // made above.
    locale->Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    ASSERT_TRUE(locale->AddCatalog(wxS("sorvandine2")));
    wxGetApp().SetLocale(locale);
    for (const auto& c : cases)
        EXPECT_EQ(Describe(own.Find(wxString::FromUTF8(c.name), c.withSkin ? &skin : nullptr)), c.expected)
            << c.name << (c.withSkin ? " with the skin" : "");
    // Ends the translation before the last two checks: "holidays" now matches Holidays ignoring
    // case, and "feiertage" matches nothing.
    wxGetApp().SetLocale(nullptr);

    // Without a catalog every name stands for itself.
    EXPECT_EQ(Describe(own.Find(wxS("holidays"), nullptr)), "ownHolidays0/0");
    EXPECT_EQ(Describe(own.Find(wxS("feiertage"), nullptr)), "");
}

TEST(AppearanceComponent, LayersComeFromTheCalendarsCategoriesElseTheItemsOwn)
{
    CSkin skin(wxS("Shadow"));
    CAppearanceList& categories = skin.GetCategories();
    categories.AddByName(wxS("Work"), Make({"work", 1, 0}));
    categories.AddByName(wxS("Home"), Make({"skinHome", 1, 5}));
    categories.AddByName(wxS("Birthday"), Make({"birthday", 2, 0}));
    // The only category here restricted to a target; its priority of 1 lets it beat Work, which
    // has the same layer number and priority 0.
    categories.AddByName(wxS("Holidays"), Make({"holidays", 1, 1, 0, APPEARANCE_TARGET_EVENT_LIST}));
    CAppearanceList own; // the item's own categories come before the skin's
    own.AddByName(wxS("Home"), Make({"home", 0, 0}));

    // The entries hold plain pointers to these calendars, so they are declared outside the loop
    // and outlive every entry.
    Calendar work(L"Office", wxS("Work")), home(L"Family", wxS("Home")), plain(L"Plain", wxString()),
        nothing(L"Odd", wxS("Nothing"));
    // Each result includes the recurrence bonus: 10 for daily, 20 weekly, 30 monthly, 40 yearly
    // and 50 for the rest. It is added after the merge: Holidays 1/1 beats Work 1/0 on layer 1 and
    // only then rises to 51. In the first row Home comes from the item list as home0, not from the
    // skin as skinHome1.
    const struct
    {
        const char* name;
        std::string lines;
        std::vector<CCalendarHandler*> calendars;
        int mask;
        std::string expected;
    } cases[] = {
        {"two calendar categories merge; the item's own are ignored",
         "CATEGORIES:Birthday\r\n",
         {&work, &home},
         -1,
         "home0/50 work1/50"},
        {"a calendar category that matches nothing still hides the item's",
         "CATEGORIES:Work\r\n",
         {&nothing, &plain},
         -1,
         ""},
        {"without calendar categories both of the item's merge",
         "CATEGORIES:Work\r\nCATEGORIES:Birthday\r\n",
         {&plain},
         -1,
         "work1/50 birthday2/50"},
        {"one property with two values", "CATEGORIES:Birthday,Home\r\n", {}, -1, "home0/50 birthday2/50"},
        {"a name in another case is found through the skin", "CATEGORIES:work\r\n", {}, -1, "work1/50"},
        {"no categories at all", "", {&plain}, -1, ""},
        {"daily", "CATEGORIES:Work\r\nRRULE:FREQ=DAILY\r\n", {}, -1, "work1/10"},
        {"weekly", "CATEGORIES:Work\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n", {}, -1, "work1/20"},
        {"monthly", "CATEGORIES:Work\r\nRRULE:FREQ=MONTHLY\r\n", {}, -1, "work1/30"},
        {"yearly", "CATEGORIES:Work\r\nRRULE:FREQ=YEARLY\r\n", {}, -1, "work1/40"},
        {"hourly counts as one-off", "CATEGORIES:Work\r\nRRULE:FREQ=HOURLY\r\n", {}, -1, "work1/50"},
        {"the first rule counts", "CATEGORIES:Work\r\nRRULE:FREQ=MONTHLY\r\nRRULE:FREQ=DAILY\r\n", {}, -1, "work1/30"},
        {"a layer for event lists only, asked by the calendar",
         "CATEGORIES:Holidays\r\n",
         {},
         APPEARANCE_TARGET_CALENDAR,
         ""},
        {"a layer for event lists only, asked by an event list",
         "CATEGORIES:Holidays\r\n",
         {},
         APPEARANCE_TARGET_EVENT_LIST,
         "holidays1/51"},
        {"the higher priority of one layer number wins before the bonus",
         "CATEGORIES:Holidays\r\nCATEGORIES:Work\r\n",
         {},
         -1,
         "holidays1/51"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<ComponentEntry> entry = Entry(c.lines, {});
        // Added one by one because Entry takes a braced list, which cannot be made from the row's
        // vector.
        for (CCalendarHandler* calendar : c.calendars) entry->calendars.push_back(calendar);
        EXPECT_EQ(Describe(own.GetForComponent(&skin, entry.get(), c.mask)), c.expected) << c.name;
    }

    // An entry without a component has no layers (and no bonus).
    std::vector<CCalendarHandler*> calendars = {&work};
    // The calendar has a matching category, yet the missing component alone is enough to give no
    // layers.
    ComponentEntry empty(nullptr, calendars, 0);
    EXPECT_TRUE(own.GetForComponent(&skin, &empty, -1).empty());
    EXPECT_TRUE(own.GetForComponent(&skin, nullptr, -1).empty());
    // The skin's own list without a fallback finds its categories directly.
    std::unique_ptr<ComponentEntry> entry = Entry("CATEGORIES:Home\r\n", {});
    // Priority 5 plus the one-off bonus of 50 gives 55.
    EXPECT_EQ(Describe(categories.GetForComponent(nullptr, entry.get(), -1)), "skinHome1/55");
}

// AddRecurrencePriority changes the given layers in place and leaves their order and layer numbers
// alone.
TEST(AppearanceComponent, TheRecurrenceBonusRaisesEveryLayer)
{
    std::unique_ptr<ComponentEntry> weekly = Entry("RRULE:FREQ=WEEKLY\r\n", {});
    Layers layers({{"a", 1, 0}, {"b", 2, -5}, {"c", 3, 100}});
    CAppearanceList::AddRecurrencePriority(weekly.get(), layers.owned);
    // Weekly adds 20 to whatever is there, negative values included: -5 becomes 15.
    EXPECT_EQ(Describe(layers.owned), "a1/20 b2/15 c3/120");
    std::unique_ptr<ComponentEntry> single = Entry("", {});
    CAppearanceList::AddRecurrencePriority(single.get(), layers.owned);
    // The bonus adds up with every call: a goes from 0 to 20 and then, with 50 for a one-off
    // event, to 70. It must therefore be applied just once to a result.
    EXPECT_EQ(Describe(layers.owned), "a1/70 b2/65 c3/170");
}
