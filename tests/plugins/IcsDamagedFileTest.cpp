// Tests of how the iCalendar handler reads files that it cannot read whole (cut short, with NUL bytes,
// in another encoding, with text outside the calendar, nested too deep, with too many parameters, with
// components or lines that libical drops): the calendar becomes read-only, the user is told once, and
// no save touches the file until a later reload reads it whole. Blank files, files with values libical
// cannot read and very long lines still read; a directory at the calendar's path is named as such.
#include "PluginTestSupport.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <random>

using namespace PluginTest;

namespace
{
/// A whole calendar with one event (UID "kept"); extra lines go inside the VCALENDAR after it.
std::string Calendar(const std::string& inside = "")
{
    return Lines("BEGIN:VCALENDAR\nPRODID:-//Elsewhere//EN\nVERSION:2.0\nBEGIN:VEVENT\nUID:kept\n"
                 "DTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Kept\nEND:VEVENT\n" +
                 inside + "END:VCALENDAR\n");
}

/// An event whose SUMMARY carries that many parameters.
std::string EventWithParameters(int count)
{
    std::string line = "SUMMARY";
    for (int i = 1; i <= count; ++i) line += ";X-P" + std::to_string(i) + "=" + std::to_string(i);
    return "BEGIN:VEVENT\nUID:many\nDTSTAMP:20240101T000000Z\n" + line + ":Many\nEND:VEVENT\n";
}

/// A VCALENDAR holding components nested depth deep in all (the VCALENDAR counts as 1).
std::string Nested(int depth)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 1; i < depth; ++i) text += "BEGIN:VEVENT\r\nUID:level-" + std::to_string(i) + "\r\n";
    for (int i = 1; i < depth; ++i) text += "END:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

std::string Utf16(const std::string& ascii)
{
    std::string text = "\xFF\xFE";
    for (char c : ascii) text += std::string(1, c) + '\0';
    return text;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string Garbage(size_t size)
{
    std::minstd_rand random(12);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string WithNul()
{
    std::string text = Calendar();
    text.insert(text.find("Kept") + 2, 1, '\0');
    return text;
}

// Messages can reach the user in two ways, as a modal box or as a command posted to the control
// window. Shown() adds up both as a running total for the whole test, so the tests compare it with
// a value taken earlier instead of expecting a fixed number.
class IcsDamagedFile : public HandlerTest
{
protected:
    /// Messages shown so far: modal boxes and those posted to the control window (delivered first).
    size_t Shown()
    {
        // No event loop runs between a handler call and this count, so queued events have to be
        // delivered here; otherwise a message already posted could be missing from the total.
        wxTheApp->ProcessPendingEvents();
        return m_Messages.Messages().size() + m_Commands.Count(ID_CMD_MESSAGE);
    }
    /// The text of the message last posted to the control window.
    wxString LastPosted() const
    {
        // The list is copied into a local, so both reverse iterators belong to the same list.
        // Searching from the end finds the newest message and passes over commands with other ids.
        const auto commands = m_Commands.Commands();
        for (auto c = commands.rbegin(); c != commands.rend(); ++c)
            if (c->id == ID_CMD_MESSAGE) return c->text;
        return wxEmptyString;
    }
    // The user sees this general text whatever the damage is; the particular reason goes to the
    // log, where the tests look for it.
    wxString ReadErrorMessage() const
    {
        return wxS("Read Error!\nUnable to open file \"") + m_File + wxS("\" for reading.");
    }

    // The tests pass this item with get(), so the fixture keeps owning it and the same item can be
    // added through several handlers in a row.
    ComponentPtr m_Fresh = Make("VEVENT", "UID:fresh\nDTSTAMP:20240102T000000Z\nDTSTART:20240306T120000Z\nSUMMARY:New");
    // This has the UID of the event in Calendar(), so a removal that was not held back would
    // visibly change the file.
    ComponentPtr m_Kept = Make("VEVENT", "UID:kept");
};
} // namespace

TEST_F(IcsDamagedFile, AFileThatDoesNotReadWholeIsReadOnlyAndNeverWritten)
{
    // Every case goes through two handlers, one that saves at once and one that reloads first, and
    // the file must keep its exact bytes through both.
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason; ///< how the log line that says why begins ("" for any)
    };
    const Case cases[] = {
        {"cut short", Calendar().substr(0, Calendar().find("SUMMARY:Kept")), "line 7: the text ends inside VEVENT"},
        {"a NUL byte", WithNul(), "line 8: a NUL byte"},
        {"junk before BEGIN:VCALENDAR", "Exported calendar\r\n" + Calendar(), "line 1: text outside of any component"},
        {"junk after END:VCALENDAR", Calendar() + "Exported calendar\r\n", "line 11: text outside of any component"},
        {"UTF-16 text", Utf16(Calendar()), "line 1: a NUL byte"},
        {"binary garbage", Garbage(4096), ""},
        {"events without a VCALENDAR", Lines("BEGIN:VEVENT\nUID:alone\nEND:VEVENT\n"), "no complete VCALENDAR"},
        {"100,000 nested components", Nested(100000), "line 33: components nested deeper than 16"},
        {"17 nested components", Nested(17), "line 33: components nested deeper than 16"},
        {"1,001 parameters", Calendar(EventWithParameters(1001)), "line 13: a property with more than 100 "},
        {"101 parameters", Calendar(EventWithParameters(101)), "line 13: a property with more than 100 "},
        {"a component libical does not know (not an experimental one)",
         Calendar("BEGIN:NOTE\nSUMMARY:Only the other program's\nEND:NOTE\n"), "1 of 3 components were not kept"},
        {"a line without a property name beside an experimental component",
         Calendar("BEGIN:X-NOTE\nSUMMARY:Kept\nEND:X-NOTE\nBEGIN:VEVENT\nUID:odd\nno property here\nEND:VEVENT\n"),
         "libical could not read a line: Got a data line"},
        {"cut short inside an experimental component",
         Calendar().substr(0, Calendar().find("END:VCALENDAR")) + Lines("BEGIN:X-NOTE\nSUMMARY:Cut\n"),
         "line 11: the text ends inside X-NOTE"},
        {"a line without a property name", Calendar("BEGIN:VEVENT\nUID:odd\nno property here\nEND:VEVENT\n"),
         "libical could not read a line: Got a data line"},
        {"a property libical does not know", Calendar("BEGIN:VEVENT\nUID:odd\nDCREATED:1\nEND:VEVENT\n"),
         "libical could not read a line: Parse error in property name: DCREATED"},
        {"an END of another component", Calendar("BEGIN:VEVENT\nUID:odd\nEND:VTODO\n"),
         "line 12: END:VTODO closes VEVENT"},
        {"an END too many", Calendar("END:VEVENT\n"), "line 10: END:VEVENT closes VCALENDAR"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Test::WriteFile(m_File, c.text);
        // Messages and log add up over all cases, so both are measured here and the checks below
        // look at what this case adds.
        const size_t shown = Shown();
        const size_t logged = m_Log.Text().size();
        {
            SCOPED_TRACE("a save with no reload before it");
            // Nothing has read the file for this handler yet, so the save itself has to find the
            // damage before it writes.
            auto handler = Handler(L"Work", m_File);
            handler->AddComponents(List({m_Fresh.get()}));
            EXPECT_EQ(::Test::ReadFile(m_File), c.text);
            EXPECT_TRUE(handler->readOnly);
            EXPECT_EQ(Shown(), shown + 1);
            EXPECT_EQ(LastPosted(), ReadErrorMessage());
        }
        {
            SCOPED_TRACE("reloads, a save and a removal");
            // A new handler knows nothing of what the first one found, so the user is told again,
            // but just once over two reloads, two saves and a removal.
            auto handler = Handler(L"Work", m_File);
            handler->Reload();
            EXPECT_TRUE(handler->readOnly);
            handler->AddComponents(List({m_Fresh.get()}));
            handler->RemoveComponents(List({m_Kept.get()}));
            handler->Reload();
            handler->AddComponents(List({m_Fresh.get()}));
            EXPECT_EQ(::Test::ReadFile(m_File), c.text);
            EXPECT_EQ(Shown(), shown + 2); // once for each handler
        }
        // No backup copy may appear either, as that would mean a write had begun.
        EXPECT_FALSE(wxFileName::Exists(m_File + wxS("-bak")));
        EXPECT_TRUE(m_Messages.Messages().empty()); // nothing modal during a load
        // Cutting off the earlier log keeps a line from a previous case from satisfying the
        // search. An empty reason, as for the garbage, matches whatever follows "did not read
        // whole: ".
        const std::string log = m_Log.Text().substr(logged);
        EXPECT_NE(log.find("ERROR: Work: The file \"" + Text(m_File) + "\" did not read whole: " + c.reason),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("WARNING: Work: The file \"" + Text(m_File) + "\" is not written: it did not read whole."),
                  std::string::npos);
    }
}

// The damaged calendar is still handed to the store. The event "odd" arrives as well, although one
// of its lines could not be read.
TEST_F(IcsDamagedFile, WhatDidReadIsShownReadOnly)
{
    ::Test::WriteFile(m_File, Calendar("BEGIN:VEVENT\nUID:odd\nno property here\nEND:VEVENT\n"));
    auto handler = Handler(L"Work", m_File);
    handler->Reload();
    EXPECT_TRUE(handler->readOnly);
    EXPECT_NE(m_App.Store().FindPending(wxS("kept")), nullptr);
    EXPECT_NE(m_App.Store().FindPending(wxS("odd")), nullptr);
}

TEST_F(IcsDamagedFile, AReloadThatReadsWholeAgainMakesTheCalendarWritable)
{
    // Two reasons for being read-only have to stay apart: the host's setting and a damaged read.
    // Running both settings shows that a good reload restores the host's value and does not simply
    // clear the flag.
    for (const bool hostReadOnly : {false, true})
    {
        SCOPED_TRACE(hostReadOnly ? "set read-only by the host" : "writable");
        ::Test::WriteFile(m_File, "Exported calendar\r\n" + Calendar());
        const size_t shown = Shown();
        auto handler = Handler(L"Work", m_File);
        handler->readOnly = hostReadOnly;
        handler->Reload();
        EXPECT_TRUE(handler->readOnly);
        std::unique_ptr<CCalendarHandler> clone(handler->Clone()); // it has read nothing yet
        // The clone takes the host's setting and not the read-only state that the damage imposed
        // on the original.
        EXPECT_EQ(clone->readOnly, hostReadOnly);

        // Mended by another program: the next reload gives the host's setting back, and saves write.
        ::Test::WriteFile(m_File, Calendar());
        handler->Reload();
        EXPECT_EQ(handler->readOnly, hostReadOnly);
        EXPECT_TRUE(m_Log.Has("Work: The file \"" + Text(m_File) + "\" reads whole again: the calendar is writable."));
        // This save is expected to write in both rounds: the host's own read-only setting does not
        // hold back a call made directly on the handler, while a damaged read does.
        handler->AddComponents(List({m_Fresh.get()}));
        ComponentPtr root = ParseFile(m_File);
        ASSERT_EQ(Calendars(root.get()).size(), 1u);
        EXPECT_EQ(Describe(Children(Calendars(root.get())[0])),
                  (std::vector<std::string>{"VEVENT:kept/Kept", "VEVENT:fresh/New"}));

        // Damaged again: told again.
        EXPECT_EQ(Shown(), shown + 1);
        ::Test::WriteFile(m_File, Calendar().substr(0, 100));
        // The first 100 characters end inside the event, before its END line, so this is a file
        // cut short. The reload in between read the file whole, which is why the user is told a
        // second time.
        handler->Reload();
        EXPECT_TRUE(handler->readOnly);
        EXPECT_EQ(Shown(), shown + 2);
    }
}

TEST_F(IcsDamagedFile, FilesThatReadWholeStayWritable)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> items; ///< the first calendar's items after adding "fresh"
    };
    // The accepted side of the limits: 100 parameters and 16 levels still read, one less than the
    // cases refused above. For the folded summary, each line break goes together with one blank
    // after it, so "Fol", "ded" and " text" join to "Folded text". With 16 levels the list shows
    // level-1 alone because it names direct children.
    const Case cases[] = {
        {"empty", "", {"VEVENT:fresh/New"}},
        {"blanks and line ends", " \r\n\t\r\n\n", {"VEVENT:fresh/New"}},
        {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + Calendar(), {"VEVENT:kept/Kept", "VEVENT:fresh/New"}},
        {"line feeds alone",
         "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VTODO\nUID:t\nSUMMARY:Task\nEND:VTODO\nEND:VCALENDAR\n",
         {"VTODO:t/Task", "VEVENT:fresh/New"}},
        {"folded lines and blank lines",
         "BEGIN:VCAL\r\n ENDAR\r\nVERSION:2.0\r\n\r\n  \r\nBEGIN:VEVENT\r\nUID:f\r\nSUMMARY:Fol\r\n\tded\r\n  text\r\n"
         "END:VEVENT\r\nEND:VCALENDAR\r\n",
         {"VEVENT:f/Folded text", "VEVENT:fresh/New"}},
        {"100 parameters",
         Calendar(EventWithParameters(100)),
         {"VEVENT:kept/Kept", "VEVENT:many/Many", "VEVENT:fresh/New"}},
        {"16 nested components", Nested(16), {"VEVENT:level-1/", "VEVENT:fresh/New"}},
        {"a value libical cannot read",
         Calendar("BEGIN:VJOURNAL\nUID:j\nDTSTART:yesterday\nEND:VJOURNAL\n"),
         {"VEVENT:kept/Kept", "VJOURNAL:j/", "VEVENT:fresh/New"}},
        {"notes of libical's from an earlier save",
         Calendar("X-LIC-ERROR;X-LIC-ERRORTYPE=PROPERTY-PARSE-ERROR:Parse error in property name: A\n"),
         {"VEVENT:kept/Kept", "VEVENT:fresh/New"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Test::WriteFile(m_File, c.text);
        const size_t shown = Shown();
        auto handler = Handler(L"Work", m_File);
        handler->Reload();
        EXPECT_FALSE(handler->readOnly);
        handler->AddComponents(List({m_Fresh.get()}));
        EXPECT_EQ(Shown(), shown);
        ComponentPtr root = ParseFile(m_File);
        const auto calendars = Calendars(root.get());
        ASSERT_EQ(calendars.size(), 1u);
        EXPECT_EQ(Describe(Children(calendars[0])), c.items);
    }
    // The log covers all cases, so one check after the loop is enough.
    EXPECT_FALSE(m_Log.Has("did not read whole")) << m_Log.Text();
    // The parameters were written back, all of them.
    ::Test::WriteFile(m_File, Calendar(EventWithParameters(100)));
    // The temporary handler lives to the end of this statement, so its save is finished before the
    // file is parsed below.
    Handler(L"Work", m_File)->AddComponents(List({m_Fresh.get()}));
    // The kept event is child 0 and the one with the parameters child 1. The component pointers
    // belong to root, which therefore has to outlive summary.
    ComponentPtr root = ParseFile(m_File);
    icalproperty* summary =
        icalcomponent_get_first_property(Children(Calendars(root.get())[0])[1], ICAL_SUMMARY_PROPERTY);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(icalproperty_count_parameters(summary), 100);
    EXPECT_EQ(Value(Children(Calendars(root.get())[0])[1], "SUMMARY"), "Many");
}

TEST_F(IcsDamagedFile, AVeryLongLineLoads)
{
    const std::string description(10 * 1000 * 1000, 'x');
    std::string folded;
    // Pieces of 74 characters plus the leading blank make lines of 75, the length at which
    // iCalendar folds. Ten million characters give 135,136 pieces; the last holds 10, as substr
    // stops at the end of the text.
    for (size_t at = 0; at < description.size(); at += 74) folded += "\r\n " + description.substr(at, 74);
    // The name serves as the event's UID and also picks the form of the line, one single line or
    // the folded one. Both have to give back the same description.
    for (const std::string uid : {"long", "long-folded"})
    {
        std::string text = Calendar();
        text.insert(text.find("END:VCALENDAR"), "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDESCRIPTION:" +
                                                    (uid == "long" ? description : folded) + "\r\nEND:VEVENT\r\n");
        ::Test::WriteFile(m_File, text);
        auto handler = Handler(L"Work", m_File);
        handler->Reload();
        EXPECT_FALSE(handler->readOnly);
        const ComponentEntry* entry = m_App.Store().FindPending(wxString::FromUTF8(uid));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Value(entry->component, "DESCRIPTION"), description);
    }
}

TEST_F(IcsDamagedFile, ADirectoryAtThePathIsNamedAsSuch)
{
    // With a directory in the file's place the path exists but cannot be read as a calendar, so
    // the log must not call it missing.
    ASSERT_TRUE(wxFileName::Mkdir(m_File));
    auto handler = Handler(L"Work", m_File);
    handler->Reload();
    EXPECT_TRUE(m_Log.Has("ERROR: Work: The file \"" + Text(m_File) + "\" is a directory.")) << m_Log.Text();
    EXPECT_FALSE(m_Log.Has("does not exist"));
    EXPECT_TRUE(handler->readOnly);
    EXPECT_EQ(Shown(), 1u);
    EXPECT_EQ(LastPosted(), ReadErrorMessage());

    // The save must leave the directory in place, put nothing into it and stay silent, as the user
    // was already told during the reload.
    handler->AddComponents(List({m_Fresh.get()}));
    EXPECT_TRUE(wxFileName::DirExists(m_File));
    EXPECT_FALSE(wxDir(m_File).HasFiles());
    EXPECT_FALSE(wxFileName::Exists(m_File + wxS("-bak")));
    EXPECT_EQ(Shown(), 1u);
}
