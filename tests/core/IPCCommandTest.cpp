// Tests of the command texts a later start sends: which command event each one makes, and what is
// logged of a text without a meaning.
#include "core/Action.h"
#include "core/Commands.h"
#include "core/IPCServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST(IPCCommand, TextsBecomeCommandEvents)
{
    struct Case
    {
        const char* text;
        int id; ///< 0: nothing is posted
        const char* payload;
        int quiet;
        const char* logged; ///< a line the log must hold ("" none)
    };
    const Case cases[] = {
        {"i/home/u/skin.zvskin", ID_CMD_INSTALL_FILE, "/home/u/skin.zvskin", 0, ""},
        {"qI/home/u/cal.ics", ID_CMD_INSTALL_FILE, "/home/u/cal.ics", 1, ""},
        {"a lunch at 12 ", ID_CMD_QUICK_ADD, " lunch at 12 ", 0, ""},
        {"qa", ID_CMD_QUICK_ADD, "", 1, ""},
        {"eRun('a', \"b\")", ID_CMD_RUN_ACTION, "Run", 0, ""},
        {"qeRun", 0, "", 0, "Parse error in action \"Run\"."},
        {"eRun('a)", 0, "", 0, "Parse error in action \"Run('a)\"."},
        {"a", 0, "", 0, ""},
        {"", 0, "", 0, ""},
        {"qqi/path", 0, "", 0, "Unknown data from the client: qi/path"},
        {"Qa", 0, "", 0, "Unknown data from the client: Qa"},
        {"E%s%n", 0, "", 0, "Unknown data from the client: E%s%n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ::Test::LogCapture log(0x1F);
        wxCommandEvent event;
        const bool posts = CIPCConnection::ParseCommand(wxString::FromUTF8(c.text), event);
        EXPECT_EQ(posts ? event.GetId() : 0, c.id);
        if (*c.logged)
        {
            EXPECT_TRUE(log.Has(c.logged)) << log.Text();
        }
        if (!posts) continue;
        EXPECT_EQ(event.GetEventType(), wxEVT_CONTROL_COMMAND);
        EXPECT_EQ(event.GetInt(), c.quiet);
        if (c.id == ID_CMD_RUN_ACTION)
        {
            std::unique_ptr<CAction> action(static_cast<CAction*>(event.GetClientData()));
            ASSERT_TRUE(action);
            EXPECT_EQ(action->Name, wxString::FromUTF8(c.payload));
            EXPECT_EQ(action->Values.size(), 2u);
        }
        else
            EXPECT_EQ(event.GetString(), wxString::FromUTF8(c.payload));
    }
}
