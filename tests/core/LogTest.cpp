// Tests of the log: line format per level, the mask, "%" in arguments, LogTime, threads, the marker of
// functions not built yet.
#include "core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/tokenzr.h>

#include <map>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{
using LogCapture = ::Test::LogCapture;

// A line must match from end to end: clock time, a bracketed time whose hours may take more than
// two digits, then the message, which is the only captured group.
const std::regex LINE_FORMAT(R"(^\d\d:\d\d:\d\d: \[\d+:\d\d:\d\d\.\d\d\d\] (.*)$)");

/// Sends the process's standard error into a file for the scope.
class ScopedStandardError
{
public:
    // The dup in the initializer list runs before the body redirects descriptor 2, so m_Saved
    // still refers to the original stream.
    explicit ScopedStandardError(const wxString& path) : m_Path(path), m_Saved(dup(STDERR_FILENO))
    {
        // Text buffered before this point belongs to the old target and would otherwise land in
        // the file.
        fflush(stderr);
        const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        // Descriptor 2 now keeps the file open, so the extra descriptor can go.
        close(fd);
    }
    ~ScopedStandardError()
    {
        // The flush must come before the switch back, or text still buffered would reach the
        // restored stream instead of the file.
        fflush(stderr);
        dup2(m_Saved, STDERR_FILENO);
        close(m_Saved);
    }
    std::string Text() const
    {
        fflush(stderr);
        return ::Test::ReadFile(m_Path);
    }

private:
    wxString m_Path;
    int m_Saved;
};

// Strips the time fields: "10:20:30: [0:00:01.234] ERROR: e 1" gives "ERROR: e 1". A line of
// another shape comes back marked as malformed, so the caller's comparison fails and shows it.
std::string Message(const std::string& line)
{
    std::smatch match;
    return std::regex_match(line, match, LINE_FORMAT) ? match[1].str() : "<malformed: " + line + ">";
}

/// Functions of the kinds the program marks as waiting: constructor, const member with a template
/// return type, static member, member template.
class CWaiting
{
public:
    CWaiting() { SORVANDINE_NOT_BUILT_YET(); }
    std::map<int, wxString> Table() const
    {
        SORVANDINE_NOT_BUILT_YET();
        return {};
    }
    static bool Check(const wxString&, int)
    {
        SORVANDINE_NOT_BUILT_YET();
        return false;
    }
    template <typename T> void Take(T) { SORVANDINE_NOT_BUILT_YET(); }
};
} // namespace

TEST(Log, EachLevelWritesItsPrefixWhenItsBitIsSet)
{
    struct Case
    {
        int mask;
        std::vector<std::string> expected;
    };
    // The last row shows that levels are separate bits, not a threshold: with LOG_ERROR alone,
    // warnings and information are left out. Information and verbose lines carry no prefix.
    const Case cases[] = {
        {LOG_DEFAULT_MASK, {"ERROR: e 1", "WARNING: w 2", "i 3"}},
        {LOG_DEFAULT_MASK | LOG_VERBOSE, {"ERROR: e 1", "WARNING: w 2", "i 3", "v 4"}},
        {LOG_DEFAULT_MASK | LOG_VERBOSE | LOG_DEBUG, {"ERROR: e 1", "WARNING: w 2", "i 3", "v 4", "DEBUG: d 5"}},
        {LOG_ERROR, {"ERROR: e 1"}},
    };
    for (const Case& c : cases)
    {
        // A new capture for each mask keeps the lines of the previous case out of this comparison.
        LogCapture capture;
        SetLogMask(c.mask);
        LogError(wxS("e %d"), 1);
        LogWarning(wxS("w %d"), 2);
        LogInfo(wxS("i %d"), 3);
        LogVerbose(wxS("v %d"), 4);
        LogDebug(wxS("d %d"), 5);
        std::vector<std::string> messages;
        for (const std::string& line : capture.Lines()) messages.push_back(Message(line));
        EXPECT_EQ(messages, c.expected) << "mask " << c.mask;
    }
}

TEST(Log, PercentInAnArgumentIsWrittenUnchanged)
{
    LogCapture capture;
    // The argument must not be formatted a second time, because its own "%s" and "%d" have no
    // values to go with them.
    LogInfo(wxS("%s"), wxS("100% sure %s %d"));
    // In the format itself "%%" shrinks to "%", so "%%d" comes out as the text "%d" and takes no
    // argument.
    LogError(wxS("a %%d literal and %s"), wxString::FromUTF8("Ünïcode"));
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Message(lines[0]), "100% sure %s %d");
    EXPECT_EQ(Message(lines[1]), "ERROR: a %d literal and Ünïcode");
}

TEST(Log, LogTimeDescribesTheMomentOrSaysInvalid)
{
    LogCapture capture;
    SetLogMask(LOG_DEFAULT_MASK);
    LogTime(LOG_DEBUG, wxS("Hidden:"), wxDateTime::Now(), false); // debug bit off: nothing
    LogTime(LOG_INFO, wxS("None:"), wxInvalidDateTime, false);
    // 86400 + 3661 = 90061 seconds is one day, one hour, one minute and one second after the
    // epoch. With true as last argument the expected text is in UTC, whatever the zone of the
    // machine.
    LogTime(LOG_INFO, wxS("Epoch:"), wxDateTime(static_cast<time_t>(86400 + 3661)), true);
    // This date lies before 1970, where wxDateTime gives -1 for the ticks. It is built from local
    // time, so its UTC hour depends on the zone; the check below therefore compares only the first
    // 32 characters, up to the space after the date.
    LogTime(LOG_INFO, wxS("Old:"), wxDateTime(1, wxDateTime::Jan, 1960, 12, 0, 0), true);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Message(lines[0]), "None: Invalid time");
    EXPECT_EQ(Message(lines[1]), "Epoch: Ticks: 90061 Date: 02-01-1970 Time: 01:01:01 DST: No");
    EXPECT_EQ(Message(lines[2]).substr(0, 32), "Old: Ticks: -1 Date: 01-01-1960 ");
}

TEST(Log, NothingIsWrittenWithoutAFile)
{
    // Neither the file taken away nor standard error (where lines go before any file is set) gets a line.
    ::Test::TempDir dir;
    // Declared after dir and before capture: destruction runs backwards, so standard error is
    // restored before the directory object goes.
    ScopedStandardError errors(dir / wxS("stderr.txt"));
    LogCapture capture;
    LogError(wxS("kept"));
    SetLogFile(nullptr);
    EXPECT_FALSE(IsLogOpen());
    LogError(wxS("dropped"));
    LogTime(LOG_INFO, wxS("Dropped:"), wxInvalidDateTime, false);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"ERROR: kept"});
    EXPECT_EQ(errors.Text(), "");
}

TEST(Log, EightThreadsWriteWholeLinesOnly)
{
    LogCapture capture;
    constexpr int threads = 8, perThread = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [t]
            {
                // The value of t is copied into each lambda, since the loop changes it while
                // earlier threads run.
                for (int i = 0; i < perThread; ++i) LogWarning(wxS("thread %d line %d %s"), t, i, wxS("payload"));
            });
    // Reading starts after every join, so all 16000 lines have been written by then.
    for (auto& worker : workers) worker.join();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(threads * perThread));
    // Holds the line number expected next from each thread. Lines of different threads may mix
    // freely, but a lost, repeated or swapped line breaks the count of its own thread.
    std::vector<int> next(threads, 0);
    const std::regex body(R"(^WARNING: thread (\d) line (\d+) payload$)");
    for (const std::string& line : lines)
    {
        std::smatch match;
        // The match results point into this string, so it needs a name and must live as long as
        // they are read.
        const std::string message = Message(line);
        ASSERT_TRUE(std::regex_match(message, match, body)) << line;
        const int t = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), next[t]++) << "lines of one thread stay in order";
    }
}

TEST(Log, NotBuiltYetNamesTheFunctionAtDebugLevelOnly)
{
    // Listed in the order of the calls below. The names carry no return type, parameters or
    // template arguments, even for Table and Take.
    const std::vector<std::string> all = {
        "DEBUG: CWaiting::CWaiting: not built yet", "DEBUG: CWaiting::Table: not built yet",
        "DEBUG: CWaiting::Check: not built yet", "DEBUG: CWaiting::Take: not built yet"};
    struct Case
    {
        int mask;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {LOG_DEFAULT_MASK | LOG_VERBOSE | LOG_DEBUG, all},
        {LOG_DEBUG, all},
        {LOG_DEFAULT_MASK | LOG_VERBOSE, {}},
        {LOG_DEFAULT_MASK, {}},
    };
    for (const Case& c : cases)
    {
        // The capture must exist before the object is made, because the constructor already writes
        // the first marker.
        LogCapture capture(c.mask);
        CWaiting waiting;
        waiting.Table();
        CWaiting::Check(wxS("x"), 1);
        waiting.Take(std::vector<int>{1, 2});
        std::vector<std::string> messages;
        for (const std::string& line : capture.Lines()) messages.push_back(Message(line));
        EXPECT_EQ(messages, c.expected) << "mask " << c.mask;
    }
}
