// Tests of action strings: parsing (quotes, separators, errors), printing and copying.
#include "CoreTestSupport.h"
#include "core/Action.h"
#include "core/Util.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Turns a wxArrayString into UTF-8 std::strings, so that a whole argument list can be compared
// with one EXPECT_EQ, which checks count, order and text together.
std::vector<std::string> ToVector(const wxArrayString& array)
{
    std::vector<std::string> items;
    for (const wxString& item : array) items.push_back(item.utf8_string());
    return items;
}
} // namespace

TEST(Action, ParsesNameAndArgumentsByTheQuotingRules)
{
    struct Case
    {
        const char* text;
        const char* name;
        std::vector<std::string> arguments;
    };
    // A comma or ")" outside quotes ends an argument, so "F( , ,)" has three separators and gives
    // three empty arguments, while the "b" in "F(a, b" has none after it and is lost. Trailing
    // blanks go even inside quotes, but leading ones stay there: " padded " becomes " padded". The
    // name, too, is cut only at its end.
    const Case cases[] = {
        {R"x(ShowWindow(main, "My Window", 'a, b'))x", "ShowWindow", {"main", "My Window", "a, b"}},
        {"Refresh()", "Refresh", {""}},
        {"F( , ,)", "F", {"", "", ""}},
        {R"x(F('say "hi"'))x", "F", {"say \"hi\""}},
        {R"x(F("it's"))x", "F", {"it's"}},
        {R"x(F("g(1, 2)", 3))x", "F", {"g(1, 2)", "3"}},
        // Unquoted parentheses are separators: the inner ")" ends the first argument.
        {"F(f(x), y)", "F", {"f(x", "", "y"}},
        // Scanning goes on after ")"; text after the last separator is dropped.
        {"F(a)b)c", "F", {"a", "b"}},
        {"F(a, b", "F", {"a"}},
        {"  Go \t(x)", "  Go", {"x"}},
        {R"x(F(" padded ", ''))x", "F", {" padded", ""}},
    };
    for (const Case& c : cases)
    {
        // ParseAction hands back a raw pointer that the caller must delete, hence the unique_ptr.
        // The assertion after it stops the test before a null result is dereferenced.
        std::unique_ptr<CAction> action(CUtil::ParseAction(wxString::FromUTF8(c.text)));
        ASSERT_TRUE(action) << c.text;
        EXPECT_EQ(action->Name.utf8_string(), c.name) << c.text;
        EXPECT_EQ(ToVector(action->Arguments), c.arguments) << c.text;
        EXPECT_EQ(ToVector(action->Values), c.arguments) << "values start as the arguments: " << c.text;
    }
}

TEST(Action, ParseErrorsAreLoggedAndGiveNull)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> log;
    };
    // A text without "(" and a quote that is never closed both fail, and the log line repeats the
    // whole text. Empty text also gives null but logs nothing.
    const Case cases[] = {
        {"Refresh", {"ERROR: Parse error in action \"Refresh\"."}},
        {R"x(F("open, x))x", {"ERROR: Parse error in action \"F(\"open, x)\"."}},
        {"F('open)", {"ERROR: Parse error in action \"F('open)\"."}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case and before the parse, so the lines compared come from this text
        // alone.
        CoreTest::LogCapture log;
        EXPECT_EQ(CUtil::ParseAction(wxString::FromUTF8(c.text)), nullptr) << c.text;
        EXPECT_EQ(log.Lines(), c.log) << c.text;
    }
}

TEST(Action, PrintsInSingleQuotesAndParsesBack)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* text;
    };
    const Case cases[] = {
        {"Go", {"1", "x"}, "Go('1','x')"},
        {"Empty", {}, "Empty()"},
        {"Blank", {""}, "Blank('')"},
        {"Tricky", {"a, b", "f(x)", "say \"hi\"", ""}, "Tricky('a, b','f(x)','say \"hi\"','')"},
    };
    for (const Case& c : cases)
    {
        CAction action;
        action.Name = c.name;
        // Only Arguments is filled, so the printed text has to come from there and not from
        // Values.
        for (const std::string& argument : c.arguments) action.Arguments.Add(wxString::FromUTF8(argument));
        const wxString text = CUtil::ActionToString(&action);
        EXPECT_EQ(text.utf8_string(), c.text);
        std::unique_ptr<CAction> parsed(CUtil::ParseAction(text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->Name, action.Name);
        // No arguments print as "()", which reads back as one empty argument.
        const std::vector<std::string> expected = c.arguments.empty() ? std::vector<std::string>{""} : c.arguments;
        EXPECT_EQ(ToVector(parsed->Arguments), expected) << c.text;
    }
    // A null action prints as an empty string, unlike an action without arguments, which keeps its
    // name and "()".
    EXPECT_EQ(CUtil::ActionToString(nullptr), wxString());
}

TEST(Action, CloneCopiesAllThreeMembers)
{
    EXPECT_EQ(CUtil::CloneAction(nullptr), nullptr);
    std::unique_ptr<CAction> action(CUtil::ParseAction(wxS("Show(name, other)")));
    // Makes Values differ from Arguments: a clone that refilled Values from Arguments would give
    // "name" here instead of "resolved".
    action->Values[0] = wxS("resolved");
    std::unique_ptr<CAction> copy(CUtil::CloneAction(action.get()));
    ASSERT_TRUE(copy);
    // The clone must be a separate object, because both unique_ptrs delete what they hold.
    EXPECT_NE(copy.get(), action.get());
    EXPECT_EQ(copy->Name, wxS("Show"));
    EXPECT_EQ(ToVector(copy->Arguments), (std::vector<std::string>{"name", "other"}));
    EXPECT_EQ(ToVector(copy->Values), (std::vector<std::string>{"resolved", "other"}));
}
