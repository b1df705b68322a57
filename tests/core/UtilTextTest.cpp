// Tests of CUtil's text helpers: skin keywords, lists, numbers, colours, names, GUIDs, UTF-8, hot-key
// labels, link targets, the script stack dump and nearness.
#include "CoreTestSupport.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "core/TextLink.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

// Runs CUtil's static text helpers over small tables of input and expected result, covering both
// well-formed text and the fallback for text that does not fit. Where a helper reports bad input,
// the warning is part of what is checked: a LogCapture collects the lines logged while it is in
// scope, and the whole list is compared, so number and order count. The link tests also use
// temporary files and a MessageRecorder that stands in for the user's answers. Each test builds
// what it needs, so they can run in any order.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <regex>
#include <set>

TEST(UtilText, AlignKeywordsReadIgnoringCaseAndWriteBack)
{
    const std::pair<const char*, int> table[] = {
        {"TOP-LEFT", ALIGN_TOP_LEFT},
        {"TOP-CENTER", ALIGN_TOP_CENTER},
        {"TOP-RIGHT", ALIGN_TOP_RIGHT},
        {"CENTER-LEFT", ALIGN_CENTER_LEFT},
        {"CENTER", ALIGN_CENTER},
        {"CENTER-RIGHT", ALIGN_CENTER_RIGHT},
        {"BOTTOM-LEFT", ALIGN_BOTTOM_LEFT},
        {"BOTTOM-CENTER", ALIGN_BOTTOM_CENTER},
        {"BOTTOM-RIGHT", ALIGN_BOTTOM_RIGHT},
    };
    // Created before the first call, so the loop over valid keywords is shown to log nothing and
    // the final list holds only the warnings of the three bad calls.
    CoreTest::LogCapture log;
    for (const auto& [keyword, value] : table)
    {
        EXPECT_EQ(CUtil::StringToAlign(wxString(keyword)), value) << keyword;
        EXPECT_EQ(CUtil::StringToAlign(wxString(keyword).Lower()), value) << keyword;
        EXPECT_EQ(CUtil::AlignToString(value), wxString(keyword));
    }
    // The table compares against the constants alone and would still pass if they were renumbered;
    // this literal pins the number behind one of them.
    EXPECT_EQ(CUtil::StringToAlign(wxS("bottom-center")), 512);
    EXPECT_TRUE(log.Lines().empty());

    // An unknown keyword still yields a usable alignment, 1, while an unknown number yields an
    // empty text. The two directions fail differently.
    EXPECT_EQ(CUtil::StringToAlign(wxS("MIDDLE")), 1);
    EXPECT_EQ(CUtil::AlignToString(3), wxString());
    EXPECT_EQ(CUtil::AlignToString(ALIGN_TOP_LEFT | ALIGN_CENTER), wxString()) << "never a combination";
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"WARNING: Unknown align: MIDDLE", "WARNING: Unknown align: 3",
                                                     "WARNING: Unknown align: 33"}));
}

TEST(UtilText, ScalingAndEffectKeywordsBothWays)
{
    const std::pair<const char*, int> scaling[] = {
        {"NONE", SCALING_NONE}, {"STRETCH", SCALING_STRETCH}, {"UNIFORM", SCALING_UNIFORM}, {"TILE", SCALING_TILE}};
    const std::pair<const char*, int> effect[] = {
        {"NORMAL", EFFECT_NORMAL}, {"SHADOW", EFFECT_SHADOW}, {"BORDER", EFFECT_BORDER}};
    CoreTest::LogCapture log;
    for (const auto& [keyword, value] : scaling)
    {
        // Capitalize turns "STRETCH" into "Stretch", so mixed case is covered here and lower case
        // in the effect loop below. Writing back gives upper case in both.
        EXPECT_EQ(CUtil::StringToScaling(wxString(keyword).Capitalize()), value) << keyword;
        EXPECT_EQ(CUtil::ScalingToString(value), wxString(keyword));
    }
    for (const auto& [keyword, value] : effect)
    {
        EXPECT_EQ(CUtil::StringToEffect(wxString(keyword).Lower()), value) << keyword;
        EXPECT_EQ(CUtil::EffectToString(value), wxString(keyword));
    }
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(CUtil::StringToScaling(wxS("FIT")), 0);
    EXPECT_EQ(CUtil::ScalingToString(4), wxString());
    // Keywords are not trimmed: the leading space makes this one unknown. The space is kept in the
    // message too, hence the two spaces before SHADOW in the expected warning.
    EXPECT_EQ(CUtil::StringToEffect(wxS(" SHADOW")), 0);
    EXPECT_EQ(CUtil::EffectToString(-1), wxString());
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"WARNING: Unknown scaling: FIT", "WARNING: Unknown scaling: 4",
                                        "WARNING: Unknown effect:  SHADOW", "WARNING: Unknown effect: -1"}));
}

TEST(UtilText, IntegerListsKeepEveryPiece)
{
    // A piece that is empty or has no leading number counts as 0 instead of being dropped, so
    // later values keep their position. "5,,7," gives 5, 0, 7, 0 because the last comma opens a
    // fourth, empty piece. Only a wholly empty text gives an empty list. Leading spaces and a plus
    // sign are accepted, and "+4y" is read up to the y.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"", {}},
        {"5,,7,", {5, 0, 7, 0}},
        {" 12, -3,x,+4y", {12, -3, 0, 4}},
        {"7", {7}},
    };
    for (const auto& [text, expected] : cases)
    {
        const wxArrayInt values = CUtil::StringToIntArray(wxString(text));
        EXPECT_EQ(std::vector<int>(values.begin(), values.end()), expected) << text;
    }
    wxArrayInt values;
    for (int value : {3, -1, 0}) values.Add(value);
    EXPECT_EQ(CUtil::IntArrayToString(values), wxS("3,-1,0"));
    EXPECT_EQ(CUtil::IntArrayToString(wxArrayInt()), wxString());
}

TEST(UtilText, TextListsDropEmptyPiecesWhenSplitting)
{
    // Each character of the second argument is a separator by itself, not the pair as a unit:
    // "d,e" splits at the comma, while "b c" stays whole.
    const wxArrayString pieces = CUtil::StringToArray(wxS(";a;;b c;d,e;"), wxS(";,"));
    EXPECT_EQ(std::vector<wxString>(pieces.begin(), pieces.end()), (std::vector<wxString>{"a", "b c", "d", "e"}));
    EXPECT_TRUE(CUtil::StringToArray(wxS(";;"), wxS(";")).empty());

    // The separator follows only a non-empty text so far.
    wxArrayString items;
    for (const char* item : {"", "a", "", "b"}) items.Add(item);
    // The leading empty item adds nothing, as the text is still empty when "a" follows. The later
    // empty item gives "a;", and "b" then makes "a;;b". Splitting that again would return only a
    // and b, so empty items do not survive a round trip.
    EXPECT_EQ(CUtil::ArrayToString(items), wxS("a;;b"));
    items.clear();
    for (const char* item : {"Work", "Home"}) items.Add(item);
    EXPECT_EQ(CUtil::ArrayToString(items), wxS("Work;Home"));
}

TEST(UtilText, ColoursPadWithOpaqueAndWrapToBytes)
{
    struct Case
    {
        const char* text;
        int red, green, blue, alpha;
    };
    // Missing components become 255, which makes a three-part colour opaque and an empty text
    // opaque white. A fifth component is ignored. Values keep their low byte: 256 becomes 0 and -1
    // becomes 255, while the unreadable x counts as 0.
    const Case cases[] = {
        {"10,20,30", 10, 20, 30, 255},
        {"", 255, 255, 255, 255},
        {"1,2,3,4,5", 1, 2, 3, 4},
        {"256,-1,x,7", 0, 255, 0, 7},
    };
    for (const Case& c : cases)
    {
        const wxColour colour = CUtil::StringToColour(wxString(c.text));
        EXPECT_EQ(colour.Red(), c.red) << c.text;
        EXPECT_EQ(colour.Green(), c.green) << c.text;
        EXPECT_EQ(colour.Blue(), c.blue) << c.text;
        EXPECT_EQ(colour.Alpha(), c.alpha) << c.text;
    }
    // Alpha is written even when the text that was read had none, so the result has four parts
    // where the input had three.
    EXPECT_EQ(CUtil::ColourToString(CUtil::StringToColour(wxS("10,20,30"))), wxS("10,20,30,255"));
}

TEST(UtilText, DoublesAcceptAPointUnderTheCLocale)
{
    // Trailing text costs the fraction as well: "1.5px" gives 1.0, not 1.5. A comma is no decimal
    // point, so "2,5" gives 2.0.
    const std::pair<const char*, double> cases[] = {
        {"3.25", 3.25}, {"-0.5", -0.5}, {"", 0.0}, {"abc", 0.0}, {"1.5px", 1.0}, {"2,5", 2.0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(CUtil::StringToDouble(wxString(text)), expected) << text;
}

TEST(UtilText, NamesSplitAtANumericSuffix)
{
    struct Case
    {
        const char* name;
        const char* base;
        int number;
    };
    // The split is made at the last dot, and only if digits alone follow it. "Skin 1.0.3"
    // therefore gives "Skin 1.0" and 3, while "Calendar.2b" and "Calendar." stay whole with number
    // 0. The base may end up empty, as in ".7".
    const Case cases[] = {
        {"Calendar.2", "Calendar", 2}, {"Calendar.2b", "Calendar.2b", 0},
        {"Calendar.", "Calendar.", 0}, {"Calendar", "Calendar", 0},
        {"a.b.15", "a.b", 15},         {".7", "", 7},
        {"Skin 1.0.3", "Skin 1.0", 3},
    };
    for (const Case& c : cases)
    {
        wxString base;
        // No row expects -99, so the rows with number 0 pass only if the helper really writes the
        // 0.
        int number = -99;
        CUtil::SplitNameNumber(wxString(c.name), base, &number);
        EXPECT_EQ(base, wxString(c.base)) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    wxString same = wxS("List.4");
    // Callers may pass one string as both name and base, and null when they do not want the
    // number. The helper must be done reading the name before it overwrites the base.
    CUtil::SplitNameNumber(same, same, nullptr);
    EXPECT_EQ(same, wxS("List"));

    EXPECT_EQ(CUtil::CompareNamesWithoutNumber(wxS("Calendar.2"), wxS("calendar.5")), 0);
    EXPECT_EQ(CUtil::CompareNamesWithoutNumber(wxS("Calendar"), wxS("CALENDAR.1")), 0);
    // "2b" is no number, so it remains part of the name and the two differ.
    EXPECT_NE(CUtil::CompareNamesWithoutNumber(wxS("Calendar.2b"), wxS("Calendar")), 0);
}

TEST(UtilText, EscapesForSettingsKeysAndVirtualFileNames)
{
    // Every slash is replaced separately, so a double slash gives two markers in a row and can be
    // restored exactly.
    EXPECT_EQ(CUtil::EscapeSlashes(wxS("a/b//c")), wxS("a_#FS#_b_#FS#__#FS#_c"));
    EXPECT_EQ(CUtil::UnescapeSlashes(wxS("a_#FS#_b_#FS#__#FS#_c")), wxS("a/b//c"));
    EXPECT_EQ(CUtil::EscapeFileName(wxS("50% #1.png")), wxS("50%25 %231.png"));
    // An existing percent sign is escaped even if it looks like an escape already. The order
    // matters for this: were # replaced before %, "#1" would become "%231" and then "%25231"
    // instead of the "%231" expected above.
    EXPECT_EQ(CUtil::EscapeFileName(wxS("%23")), wxS("%2523"));
}

TEST(UtilText, PathSeparatorIsAddedOnce)
{
    EXPECT_EQ(CUtil::AddPathSeparator(wxS("/tmp")), wxS("/tmp/"));
    EXPECT_EQ(CUtil::AddPathSeparator(wxS("/tmp/")), wxS("/tmp/"));
    // A trailing backslash counts as a separator as well, so no slash is added after it.
    EXPECT_EQ(CUtil::AddPathSeparator(wxS("C:\\dir\\")), wxS("C:\\dir\\"));
    EXPECT_EQ(CUtil::AddPathSeparator(wxString()), wxS("/"));
    // FileExists is false for a folder, so the path has to name the program file itself.
    EXPECT_TRUE(wxFileName::FileExists(CUtil::GetExecutablePath()));
}

TEST(UtilText, ImageTypesByExtension)
{
    // Only the last extension decides, in any case: "archive.png.bak" is not taken for a PNG.
    // Unknown and absent extensions both give wxBITMAP_TYPE_ANY.
    const std::pair<const char*, wxBitmapType> cases[] = {
        {"a.png", wxBITMAP_TYPE_PNG}, {"PHOTO.JPEG", wxBITMAP_TYPE_JPEG}, {"x.Jpg", wxBITMAP_TYPE_JPEG},
        {"b.bmp", wxBITMAP_TYPE_BMP}, {"icon.ICO", wxBITMAP_TYPE_ICO},    {"archive.png.bak", wxBITMAP_TYPE_ANY},
        {"noext", wxBITMAP_TYPE_ANY},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(CUtil::GetImageType(wxString(name)), type) << name;
}

TEST(UtilText, GuidsAreRandomVersion4InMemoryOrder)
{
    // Memory order: the version nibble is the top of byte 7 (third group, third digit), the variant
    // bits the top of byte 8 (fourth group, first digit).
    const std::regex pattern("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{2}4[0-9a-f]-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\}$");
    // A set drops duplicates, so its final size of 50 shows that no GUID came twice.
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i)
    {
        const std::string guid = CUtil::CreateGUID().utf8_string();
        // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
        EXPECT_EQ(guid.size(), 38u);
        EXPECT_TRUE(std::regex_match(guid, pattern)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(UtilText, Utf8FallsBackToWindows1252)
{
    EXPECT_EQ(CUtil::FromUTF8(nullptr), wxString());
    EXPECT_EQ(CUtil::FromUTF8(""), wxString());
    // The literal is split before the e because a hexadecimal escape takes every hex digit that
    // follows: "\x9fe" would be read as one escape.
    EXPECT_EQ(CUtil::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                              "e"),
              wxString::FromUTF8("Grüße"));
    // A lone 0xE9 is not valid UTF-8, as it announces two more bytes, so the fallback has to read
    // it.
    EXPECT_EQ(CUtil::FromUTF8("\xe9"), wxString(wchar_t(0xE9)));
    // Byte 0x80 tells the code pages apart: it is the euro sign in Windows-1252 but a control
    // character in Latin-1, where 0xE9 is the same letter in both.
    EXPECT_EQ(CUtil::FromUTF8("caf\xe9 \x80"), wxString(L"caf\u00e9 \u20ac"));
}

TEST(UtilText, HotkeyLabelsFromFunctionNames)
{
    // The prefix up to the first underscore goes, and the remaining underscores become spaces.
    EXPECT_EQ(CUtil::GetHotkeyLabel(wxS("Hotkey_Show_All_Windows")), wxS("Show All Windows"));
    EXPECT_EQ(CUtil::GetHotkeyLabel(wxS("Hotkey_Hide")), wxS("Hide"));
}

TEST(UtilText, LinkTargetsAreFilteredToWebMailAndFiles)
{
    // Accepted links come back unchanged, even with an upper-case scheme. A plain path turns into
    // a file URI with its space written as %20. An empty result means that the link must not be
    // opened.
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.com/a?b=c", "http://example.com/a?b=c"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"file:///tmp/notes.txt", "file:///tmp/notes.txt"},
        {"/tmp/my notes.txt", "file:///tmp/my%20notes.txt"},
        {"javascript:alert(1)", ""},
        {"ftp://example.com/file", ""},
        {"smb://server/share", ""},
        {"x-scheme-handler:run", ""},
        {"", ""},
    };
    for (const auto& [target, expected] : cases)
        EXPECT_EQ(CUtil::GetLinkOpenTarget(wxString::FromUTF8(target)), wxString::FromUTF8(expected)) << target;

    // A relative path that looks like an option becomes an absolute file URI.
    const wxString option = CUtil::GetLinkOpenTarget(wxS("--help"));
    // The middle of the URI depends on the working directory, so only its start and end are
    // compared.
    EXPECT_TRUE(option.StartsWith(wxS("file:///"))) << option;
    EXPECT_TRUE(option.EndsWith(wxS("/--help"))) << option;
}

TEST(UtilText, LinksToProgramsAreNotOpened)
{
    ::Test::TempDir dir;
    ::Test::WriteFile(dir / wxS("notes.txt"), "text");
    ::Test::WriteFile(dir / wxS("tool"), "#!/bin/sh\n");
    // The execute permission is what makes this file a program for the filter. With the assertion
    // the test stops if it cannot be set, since the rows for the tool would then say nothing.
    ASSERT_TRUE(wxFileName(dir / wxS("tool")).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_EXECUTE));
    ::Test::WriteFile(dir / wxS("start.desktop"), "[Desktop Entry]\n");
    const wxString notes = wxFileName::FileNameToURL(wxFileName(dir / wxS("notes.txt")));
    struct Case
    {
        wxString target;
        wxString expected;
    };
    // Files made here are given both as path and as URI, because a check on one form alone could
    // be passed by with the other. The .desktop file gets no execute permission and is refused by
    // its extension, in any case. A folder opens, although folders normally carry the execute
    // permission too.
    const Case cases[] = {
        {dir / wxS("notes.txt"), notes},
        {notes, notes},
        {dir / wxS("tool"), wxS("")},
        {wxFileName::FileNameToURL(wxFileName(dir / wxS("tool"))), wxS("")},
        {dir / wxS("start.desktop"), wxS("")},
        {wxFileName::FileNameToURL(wxFileName(dir / wxS("start.desktop"))), wxS("")},
        {wxS("file:///usr/share/applications/missing.DESKTOP"), wxS("")},
        {wxS("/bin/sh"), wxS("")},
        {dir.Path(), wxFileName::FileNameToURL(wxFileName(dir.Path()))}, // a folder opens
    };
    for (const Case& c : cases) EXPECT_EQ(CUtil::GetLinkOpenTarget(c.target), c.expected) << c.target;
}

TEST(UtilText, OpenLinkAsksBeforeCreatingAMissingFileAndReportsFailure)
{
    // A null link has to be accepted and do nothing.
    CUtil::OpenLink(nullptr);

    // /proc exists, but no file can be created in it: the error is shown and nothing is opened.
    ::Test::MessageRecorder messages({wxID_YES});
    CTextLink link;
    link.target = wxS("/proc/sorvandine-test-notes.txt");
    CUtil::OpenLink(&link);
    // An assertion, not an expectation, because the lines below index both messages. The recorder
    // answers yes to the first, which leads to the attempt to create the file and so to the
    // second.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].kind, wxS("askyesno"));
    EXPECT_EQ(messages.Messages()[0].header, wxS("Do you want to create the file?"));
    EXPECT_EQ(messages.Messages()[0].text, wxS("The file does not exist:\n/proc/sorvandine-test-notes.txt"));
    EXPECT_EQ(messages.Messages()[1].kind, wxS("error"));
    EXPECT_EQ(messages.Messages()[1].header, wxS("Unable to create the file \"/proc/sorvandine-test-notes.txt\"."));
    EXPECT_EQ(messages.Messages()[1].text, wxS("The folder does not have write permissions."));
}

TEST(UtilText, OpenLinkRefusesOtherSchemesWithoutAsking)
{
    ::Test::MessageRecorder messages;
    CoreTest::LogCapture log;
    CTextLink link;
    link.target = wxS("javascript:alert(1)");
    CUtil::OpenLink(&link);
    // The scheme is checked before any question about a missing file; otherwise this target could
    // be taken for the name of a file to create.
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"WARNING: Not opening the link \"javascript:alert(1)\": only web, "
                                                     "mail and file links are opened."}));
}

TEST(UtilText, LuaStackDumpListsEverySlot)
{
    // A new state starts with an empty stack, so the four values pushed below are exactly what the
    // dump must list.
    lua_State* L = luaL_newstate();
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "h\xc3\xa9");
    lua_newtable(L);
    {
        // Debug lines are added to the captured levels, since the dump is written entirely at that
        // level.
        CoreTest::LogCapture log(LOG_DEFAULT_MASK | LOG_DEBUG);
        CUtil::DumpLuaStack(L);
        // Slots are listed from the bottom, -4, to the top, -1. A type without its own format,
        // such as the table, is shown by its type name only.
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DEBUG: Stack size: 4", "DEBUG: -4 - Boolean: true",
                                                         "DEBUG: -3 - Number: 2.5", "DEBUG: -2 - String: h\xc3\xa9",
                                                         "DEBUG: -1 - Unknown: table"}));
    }
    lua_close(L);
}

TEST(UtilText, NearMeansWithinTheTolerance)
{
    struct Case
    {
        int value, target, tolerance;
        bool near;
    };
    // The tolerance is inclusive on both sides: with target 10 and tolerance 5, both 5 and 15 are
    // near, 4 and 16 are not. The last row guards against overflow: the true distance is
    // 4294967294, which wraps to -2 in 32 bits and would then look near.
    const Case cases[] = {
        {10, 10, 0, true}, {15, 10, 5, true},  {5, 10, 5, true}, {16, 10, 5, false},
        {4, 10, 5, false}, {11, 10, 0, false}, {-3, 3, 6, true}, {2147483647, -2147483647, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtil::IsNear(c.value, c.target, c.tolerance), c.near)
            << c.value << " " << c.target << " " << c.tolerance;
}
