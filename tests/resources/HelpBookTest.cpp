// Tests of the help book sorvandine2.htb as the build leaves it beside the program: the toolkit's help
// reads it, finds the pages the program opens (the main page, the options page and the anchor of each
// options page), and every entry of its contents and index leads to a page and anchor that exist.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpdata.h>
#include <wx/regex.h>
#include <wx/sstream.h>

#include <memory>

namespace
{
/// The text of an entry of the book (empty when it cannot be read).
wxString HelpBookPage(const wxString& book, const wxString& page)
{
    wxFileSystem files;
    std::unique_ptr<wxFSFile> file(files.OpenFile(wxS("file:") + book + wxS("#zip:") + page));
    if (!file) return wxString();
    wxStringOutputStream text(nullptr, wxConvUTF8);
    file->GetStream()->Read(text);
    return text.GetString();
}

bool HelpBookHasAnchor(const wxString& text, const wxString& anchor)
{
    return text.Contains(wxS("name=\"") + anchor + wxS("\"")) || text.Contains(wxS("id=\"") + anchor + wxS("\""));
}
} // namespace

TEST(HelpBook, ThePagesAndAnchorsTheProgramOpensAreThereAndEveryEntryLeadsSomewhere)
{
    if (!wxFileSystem::HasHandlerForPath(wxS("file:a.zip#zip:b"))) wxFileSystem::AddHandler(new wxArchiveFSHandler);
    const wxString book = ::Test::ProgramDir() + wxS("sorvandine2.htb");
    ASSERT_TRUE(wxFileName::FileExists(book));

    wxHtmlHelpData help;
    ASSERT_TRUE(help.AddBook(book));
    ASSERT_EQ(help.GetBookRecArray().size(), 1u);
    EXPECT_EQ(help.GetBookRecArray()[0].GetTitle(), wxS("Sorvandine2 Help"));
    EXPECT_EQ(help.GetBookRecArray()[0].GetStart(), wxS("user/main.html"));
    // What the control window's help command opens: found as pages of the book.
    for (const char* page : {"user/main.html", "user/options.html#general", "user/options.html#advanced"})
        EXPECT_FALSE(help.FindPageByName(wxString::FromAscii(page)).empty()) << page;

    const wxString options = HelpBookPage(book, wxS("user/options.html"));
    ASSERT_FALSE(options.empty());
    for (const char* anchor : {"general", "calendars", "skins", "hotkeys", "advanced"})
        EXPECT_TRUE(HelpBookHasAnchor(options, wxString::FromAscii(anchor))) << anchor;

    // Every entry of the contents and of the index names a page of the book and, where it has one, an
    // anchor of that page.
    size_t entries = 0;
    const auto check = [&](const wxString& target)
    {
        ++entries;
        const wxString page = target.BeforeFirst('#');
        const wxString text = HelpBookPage(book, page);
        EXPECT_FALSE(text.empty()) << target;
        if (target.Contains(wxS("#"))) EXPECT_TRUE(HelpBookHasAnchor(text, target.AfterFirst('#'))) << target;
    };
    for (size_t i = 0; i < help.GetContentsArray().size(); ++i) check(help.GetContentsArray()[i].page);
    for (size_t i = 0; i < help.GetIndexArray().size(); ++i) check(help.GetIndexArray()[i].page);
    EXPECT_GT(entries, 20u);

    // Links inside the pages lead to pages and anchors of the book too.
    wxRegEx link(wxS("href=\"([^\"]+)\""));
    for (const char* page : {"user/main.html", "user/options.html"})
    {
        wxString text = HelpBookPage(book, wxString::FromAscii(page));
        while (link.Matches(text))
        {
            size_t start = 0, length = 0;
            link.GetMatch(&start, &length, 0);
            const wxString target = link.GetMatch(text, 1);
            const wxString file =
                target.BeforeFirst('#').empty() ? wxString::FromAscii(page).AfterLast('/') : target.BeforeFirst('#');
            const wxString linked = HelpBookPage(book, wxS("user/") + file);
            EXPECT_FALSE(linked.empty()) << page << ": " << target;
            if (target.Contains(wxS("#")))
                EXPECT_TRUE(HelpBookHasAnchor(linked, target.AfterFirst('#'))) << page << ": " << target;
            text = text.Mid(start + length);
        }
    }
}
