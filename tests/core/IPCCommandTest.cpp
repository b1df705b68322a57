// Tests of the command texts a later start sends: which command event each one makes, and what is
// logged of a text without a meaning.
#include "core/Action.h"
#include "core/Commands.h"
#include "core/IPCServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A text is an optional q, which sets the quiet flag, then one command letter and its argument.
// Only one q is taken off, so qqi/path leaves qi/path, which is unknown. The argument keeps its
// spaces.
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
            // The event carries the action as a raw pointer in its client data and does not free
            // it, so the receiver has to take ownership; here the unique_ptr does.
            std::unique_ptr<CAction> action(static_cast<CAction*>(event.GetClientData()));
            ASSERT_TRUE(action);
            EXPECT_EQ(action->Name, wxString::FromUTF8(c.payload));
            EXPECT_EQ(action->Values.size(), 2u);
        }
        else
            EXPECT_EQ(event.GetString(), wxString::FromUTF8(c.payload));
    }
}

TEST(IPCCommand, FramesAreTakenOnlyWithinTheirLimit)
{
    // Bytes as they arrive, in pieces, and what the reader makes of them for a limit of 16 bytes.
    struct Case
    {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> frames; ///< the whole frames taken, in order
        bool tooLong;                    ///< the stream ends in a frame over the limit
    };
    const std::string twoFrames = IPCFrame("ab") + IPCFrame("");
    const std::string longest = IPCFrame(std::string(16, 'x'));
    // Four length bytes, highest first, come before the content. The length alone must be enough
    // to refuse a frame: 17 is over the limit of 16 before any content byte has arrived. A good
    // frame before a forged length is still delivered.
    const Case cases[] = {
        {"one frame at once", {IPCFrame("hello")}, {"hello"}, false},
        {"a frame in pieces, its length split",
         {std::string("\0\0", 2), std::string("\0\3a", 3), "bc"},
         {"abc"},
         false},
        {"two frames in one piece, the second empty", {twoFrames}, {"ab", ""}, false},
        {"exactly the limit", {longest}, {std::string(16, 'x')}, false},
        {"one byte over the limit, known from the length alone",
         {IPCFrame(std::string(17, 'x')).substr(0, 4)},
         {},
         true},
        {"a forged length after a good frame", {IPCFrame("ok") + "\xff\xff\xff\xf0" + "Sorvand"}, {"ok"}, true},
        {"a frame not yet whole", {IPCFrame("hello").substr(0, 7)}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CIPCFrameReader reader;
        std::vector<std::string> frames;
        bool tooLong = false;
        for (const std::string& piece : c.pieces)
        {
            reader.Append(piece.data(), piece.size());
            // One piece can complete several frames or none, so the reader is drained until it
            // says WAITING. Take has to remove the frame, or Next would report it again and the
            // loop would not end.
            for (;;)
            {
                const CIPCFrameReader::State state = reader.Next(16);
                if (state == CIPCFrameReader::State::WAITING) break;
                if (state == CIPCFrameReader::State::TOO_LONG)
                {
                    tooLong = true;
                    break;
                }
                frames.push_back(reader.Take());
            }
            // The break above leaves only the inner loop. After a length over the limit no later
            // piece is fed in, because the start of the next frame is no longer known.
            if (tooLong) break;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(tooLong, c.tooLong);
    }
    EXPECT_EQ(IPCFrame("abc"), std::string("\0\0\0\3abc", 7));
}
