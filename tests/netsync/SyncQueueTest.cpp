// Tests of the queues of CSyncCalendarHandler, of SyncLog and of the property helpers.
#include "SyncProperties.h"
#include "SyncTestHost.h"
#include "SyncTestSupport.h"

#include <malloc.h>

using namespace SyncTest;

namespace
{
/// A handler of the base class with the calendar id "Work".
std::unique_ptr<CSyncCalendarHandler> QueueHandler(bool offline)
{
    // The handler is made with a null first argument, so these tests work on its queues alone.
    auto handler = std::make_unique<CSyncCalendarHandler>(nullptr, L"Work", L"Sync Probe");
    // Set before the first call, because it decides whether each request also leaves a record in
    // the offline queue.
    handler->queueOffline = offline;
    return handler;
}

// The list holds bare pointers and owns nothing, so the caller's components must outlive the call
// that reads it. Null elements are kept, which one case relies on.
wxArrayPtrVoid QueueList(std::initializer_list<icalcomponent*> components)
{
    wxArrayPtrVoid list;
    for (icalcomponent* component : components) list.Add(component);
    return list;
}
} // namespace

// What the host's calls leave in the two queues, in order.
TEST(SyncQueue, TheHostsRequestsBecomeRecordsInOrder)
{
    // Both live until the end of the test because the cases' lambdas capture them by reference.
    Component a = Event("a"), b = Event("b");
    struct Case
    {
        const char* name;
        bool offline;
        std::function<void(CSyncCalendarHandler&)> calls;
        // What Drain must return for each queue, oldest first, in its own notation: "reload", or
        // the type with the UID, such as "add:a".
        std::vector<std::string> online;
        std::vector<std::string> offlineQueue;
    } cases[] = {
        {"an empty list queues nothing",
         true,
         [](CSyncCalendarHandler& h)
         {
             h.AddComponents(wxArrayPtrVoid());
             h.RemoveComponents(wxArrayPtrVoid());
         },
         {},
         {}},
        {"without the offline copy its queue stays empty",
         false,
         [&](CSyncCalendarHandler& h)
         {
             h.Reload();
             h.AddComponents(QueueList({a.get()}));
             // Removing "b", which was never added, still queues a record: the queue doesn't look
             // for a matching addition.
             h.RemoveComponents(QueueList({b.get()}));
         },
         {"reload", "add:a", "remove:b"},
         {}},
        {"two reloads stay two",
         true,
         [](CSyncCalendarHandler& h)
         {
             h.Reload();
             h.Reload();
         },
         {"reload", "reload"},
         {"reload", "reload"}},
        {"an addition then a removal of one item keep both, in order",
         true,
         [&](CSyncCalendarHandler& h)
         {
             h.AddComponents(QueueList({a.get(), b.get()}));
             h.RemoveComponents(QueueList({a.get()}));
         },
         {"add:a", "add:b", "remove:a"},
         {"add:a", "add:b", "remove:a"}},
        {"a null element queues nothing",
         true,
         [&](CSyncCalendarHandler& h) {
             // The null comes first, so the case also shows that the loop goes on to "a" after
             // skipping it.
             h.AddComponents(QueueList({nullptr, a.get()}));
         },
         {"add:a"},
         {"add:a"}},
        {"an addition without a component queues nothing, a reload needs none",
         false,
         [](CSyncCalendarHandler& h)
         {
             h.PushOperation(true, SYNC_ADD, nullptr);
             h.PushOperation(true, SYNC_REMOVE, nullptr);
             h.PushOperation(true, SYNC_RELOAD, nullptr);
         },
         {"reload"},
         {}},
        {"a record put back goes to the head",
         false,
         [&](CSyncCalendarHandler& h)
         {
             h.AddComponents(QueueList({a.get(), b.get()}));
             // The pop takes "add:a" and leaves "add:b". The null put back changes nothing, and
             // the real record then returns to the head, giving a, b. Appending it at the tail
             // would give b, a.
             SyncOperationPtr first = h.PopOperation(true);
             h.PushFrontOperation(true, nullptr);
             h.PushFrontOperation(true, std::move(first));
         },
         {"add:a", "add:b"},
         {}},
    };
    for (const Case& test : cases)
    {
        auto handler = QueueHandler(test.offline);
        test.calls(*handler);
        // The length and HasOperation are checked before Drain, which empties the queue it reads.
        EXPECT_EQ(handler->GetQueueLength(true), test.online.size()) << test.name;
        EXPECT_EQ(handler->HasOperation(true, SYNC_RELOAD),
                  std::count(test.online.begin(), test.online.end(), "reload") > 0)
            << test.name;
        EXPECT_EQ(Drain(*handler, true), test.online) << test.name;
        EXPECT_EQ(Drain(*handler, false), test.offlineQueue) << test.name;
        // An empty queue gives null rather than blocking. Drain's loop ends on the same result.
        EXPECT_EQ(handler->PopOperation(true), nullptr) << test.name;
    }
}

// Each queue gets a clone of its own: the caller's component and the two records never share one.
TEST(SyncQueue, EveryRecordOwnsAClonePrivateToIt)
{
    // With the offline copy on, one addition makes two records, so their components can be
    // compared.
    auto handler = QueueHandler(true);
    Component item = Event("a", "Before");
    handler->AddComponents(QueueList({item.get()}));
    // The change comes after queuing: a record that shared the caller's component would now show
    // the new summary.
    icalcomponent_set_summary(item.get(), "Changed by the caller");
    SyncOperationPtr online = handler->PopOperation(true);
    SyncOperationPtr offline = handler->PopOperation(false);
    ASSERT_TRUE(online && offline);
    EXPECT_NE(online->component, item.get());
    EXPECT_NE(offline->component, item.get());
    EXPECT_NE(online->component, offline->component);
    EXPECT_EQ(SummaryOf(online->component), "Before");
    EXPECT_EQ(SummaryOf(offline->component), "Before");
    item.reset(); // the caller frees its own: the records' copies stay whole
    EXPECT_EQ(GetComponentUid(online->component), "a");
}

// A handler destroyed with records queued frees them with their components.
TEST(SyncQueue, TheDestructorFreesEveryQueuedRecord)
{
    // The text is large so that the clones outweigh other allocations: 500 additions in two queues
    // hold at least 2 * 500 * 4000 = 4,000,000 bytes, while the limit after destruction is 100 *
    // 4000 = 400,000.
    const std::string description(4000, 'x');
    Component item = Event("big");
    icalcomponent_set_description(item.get(), description.c_str());
    const auto inUse = [] { return mallinfo2().uordblks; };
    if (inUse() == 0) GTEST_SKIP() << "the allocator keeps no statistics (a sanitizer's)";
    // Measured once the item and its description exist, so neither counts as growth.
    const size_t before = inUse();
    {
        // The inner scope destroys the handler, with its queues still full, before the last
        // measurement.
        auto handler = QueueHandler(true);
        for (int i = 0; i < 500; ++i) handler->AddComponents(QueueList({item.get()}));
        // Proves that the clones were really allocated. Without this check the final one would
        // also pass if nothing had been queued.
        EXPECT_GT(inUse(), before + 2 * 500 * description.size());
    }
    // What stays in use is well under the size of one queue's clones.
    EXPECT_LT(inUse(), before + 100 * description.size());
}

// The hosts' log gets every line as it is: a "%" in an argument or in the calendar id stays.
TEST(SyncQueue, SyncLogWritesPercentSignsAsTheyAre)
{
    CHostRecorder::Get().Reset();
    CSyncCalendarHandler handler(nullptr, L"50% done", L"Sync Probe");
    // The argument holds "%s%n" and the next call's holds "%d". If the finished line were used as
    // a format again, these would be read as conversions instead of staying in the text.
    SyncLog(&handler, LOG_INFO, L"Downloading: %s", L"https://h/feed?q=100%25&x=%s%n");
    SyncLog(&handler, LOG_WARNING, L"Unable to find component: %hs (%i)", "uid-%d", 7);
    // Without a handler there is no calendar id to put in front, so the line stands alone.
    SyncLog(nullptr, LOG_DEBUG, L"%s", L"no prefix %");
    const std::vector<HostCall> lines = CHostRecorder::Get().Calls(HostCall::LOG);
    // Stops the test here if a line is missing, since the checks below index the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "50% done: Downloading: https://h/feed?q=100%25&x=%s%n");
    EXPECT_EQ(lines[0].mode, LOG_INFO);
    EXPECT_EQ(lines[1].text, "50% done: Unable to find component: uid-%d (7)");
    EXPECT_EQ(lines[1].mode, LOG_WARNING);
    EXPECT_EQ(lines[2].text, "no prefix %");
}

// The mask is a set of bits, one for each level, and not a threshold. The second mask shows it:
// debug is wanted while info, which the first mask let through, is not.
TEST(SyncQueue, SyncLogWantedFollowsTheHostsMask)
{
    CHostRecorder::Get().Reset();
    CHostRecorder::Get().SetLogMask(LOG_ERROR | LOG_WARNING | LOG_INFO);
    EXPECT_TRUE(SyncLogWanted(LOG_INFO));
    EXPECT_FALSE(SyncLogWanted(LOG_DEBUG));
    EXPECT_FALSE(SyncLogWanted(99)); // any other level is debug
    CHostRecorder::Get().SetLogMask(LOG_ERROR | LOG_DEBUG);
    EXPECT_TRUE(SyncLogWanted(LOG_DEBUG));
    EXPECT_FALSE(SyncLogWanted(LOG_INFO));
    // The recorder is one object for the whole process, so a narrowed mask left behind would reach
    // later tests.
    CHostRecorder::Get().Reset();
}

// The values are checked in the component's serialized text, so encoding, escaping and line ends
// are covered together.
TEST(SyncQueue, ThePropertyHelpersAddTheirValuesAsUtf8)
{
    Component event = Event("p");
    AddXProperty(event.get(), wxS("X-SORVANDINE-GOOGLE-EDIT"), wxString::FromUTF8("Työ|https://h/e/1"));
    AddTextProperty(event.get(), ICAL_LOCATION_PROPERTY, wxString::FromUTF8("Café, 2nd floor"));
    AddDateTimeProperty(event.get(), ICAL_DTEND_PROPERTY, icaltime_from_string("20240301T113000Z"));
    // libical owns the returned buffer and reuses it later, so the text is copied at once and not
    // freed.
    const std::string text = icalcomponent_as_ical_string(event.get());
    // The line is 43 bytes long, below the 75 at which iCalendar lines are folded. A longer value
    // could be split and not be found in one piece.
    EXPECT_NE(text.find("X-SORVANDINE-GOOGLE-EDIT:Työ|https://h/e/1\r\n"), std::string::npos) << text;
    // The comma in a TEXT value is escaped, hence the backslash in the expected line.
    EXPECT_NE(text.find("LOCATION:Café\\, 2nd floor\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DTEND:20240301T113000Z\r\n"), std::string::npos) << text;
}
