// Tests of the style sheet an edit field gets for its colours and font: the rules it holds, and that the
// toolkit takes every sheet whole (a face name cannot end its string early and spoil the rest).
#include "platform/NativeEditField.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/font.h>

#include <string>
#include <vector>

namespace
{
// Each case pairs a font with rule texts that must or must not occur in the sheet EditFieldStyle
// builds from it. The one test loops over the cases, looks for those texts as plain substrings,
// and then loads the same sheet into a GTK CSS provider, so a sheet that holds the right rules but
// has broken syntax fails as well.
struct StyleCase
{
    const char* name;
    wxFont font;
    std::vector<std::string> present;
    // A fragment rules out a whole group: "font-" excludes family, size, weight and style at once
    // for a font that isn't set.
    std::vector<std::string> absent;
};
} // namespace

TEST(NativeEditFieldStyle, ColoursAndFontBecomeRules)
{
    // Six different channel values, so swapped channels or swapped colours change the text.
    const wxColour text(1, 2, 3), background(250, 251, 252);
    const std::vector<StyleCase> cases = {
        {"no font",
         wxFont(),
         {"color: rgb(1,2,3);", "caret-color: rgb(1,2,3);", "background-color: rgb(250,251,252);",
          "border-style: none;"},
         {"font-"}},
        {"bold italic underlined",
         wxFont(wxFontInfo(12).FaceName("DejaVu Sans").Bold().Italic().Underlined()),
         {"font-family: \"DejaVu Sans\";", "font-size: 12pt;", "font-weight: 700;", "font-style: italic;",
          "text-decoration-line: underline;"},
         {"line-through"}},
        {"fractional size, struck",
         wxFont(wxFontInfo(10.5).FaceName("DejaVu Serif").Strikethrough()),
         {"font-size: 10.5pt;", "font-weight: 400;", "font-style: normal;", "text-decoration-line: line-through;"},
         {"underline"}},
        {"quotes in the face name",
         wxFont(wxFontInfo(9).FaceName("Evil\"; } * { color: red; \\")),
         {"font-family: \"Evil; } * { color: red; \";", "color: rgb(1,2,3);"},
         {"\\"}},
    };
    for (const StyleCase& test : cases)
    {
        const std::string sheet = Platform::EditFieldStyle(text, background, test.font);
        for (const std::string& rule : test.present)
            EXPECT_NE(sheet.find(rule), std::string::npos) << test.name << ": " << rule << " in " << sheet;
        for (const std::string& rule : test.absent)
            EXPECT_EQ(sheet.find(rule), std::string::npos) << test.name << ": " << rule << " in " << sheet;

        GtkCssProvider* provider = gtk_css_provider_new();
        GError* error = nullptr;
        // The length -1 tells GTK that the text ends at its null character. The error stays null
        // on success, hence the checks before its message is read and before it is freed.
        EXPECT_TRUE(gtk_css_provider_load_from_data(provider, sheet.c_str(), -1, &error))
            << test.name << ": " << (error ? error->message : "") << " in " << sheet;
        if (error) g_error_free(error);
        g_object_unref(provider);
    }
}
