// Tests of the services' addresses and their overrides for tests: only the origin can change, and only
// to a scheme and a host.
#include "SorvandineExports.h"
#include "SyncEndpoints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace
{
// Converts to UTF-8 bytes, so that addresses and notes can be compared with plain literals and
// printed when a check fails.
std::string Text(const wxString& text) { return std::string(text.utf8_str()); }

// Builds endpoints from a map in place of the process's environment. The lookup and the pointers
// it returns refer into the caller's map, which for a braced argument is gone once the declaration
// ends, so they may be used only during construction.
CSyncEndpoints EndpointsWith(const std::map<std::string, std::string>& environment)
{
    return CSyncEndpoints(
        [&](const char* name) -> const char*
        {
            const auto found = environment.find(name);
            // Like getenv, a name that is not set gives null, while one set to an empty text gives
            // a pointer to that empty text. The tests below use both.
            return found == environment.end() ? nullptr : found->second.c_str();
        });
}
} // namespace

TEST(SyncEndpoints, AnOverrideMustBeASchemeAndAHost)
{
    // A port may follow the host, but not even a lone slash may come after it. The scheme must be
    // http or https in lower case, and a space or line break anywhere spoils the text.
    const std::pair<const char*, bool> cases[] = {
        {"https://127.0.0.1:8443", true},
        {"http://localhost:8080", true},
        {"https://fake.example", true},
        {"https://fake.example/", false},
        {"https://fake.example/path", false},
        {"https://fake.example?x=1", false},
        {"https://fake.example#top", false},
        {"https://", false},
        {"ftp://fake.example", false},
        {"HTTPS://fake.example", false},
        {"fake.example", false},
        {"https://fake example", false},
        {"https://fake.example\r\nX-Injected: 1", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(CSyncEndpoints::IsOrigin(text), valid) << text;
}

// Every address built with and without the overrides: only the origin differs, everything after it is
// the same byte for byte.
TEST(SyncEndpoints, OnlyTheOriginOfEachAddressChanges)
{
    const CSyncEndpoints real = EndpointsWith({});
    // The three origins differ from one another, so an address built on the wrong service's
    // override fails its case.
    const CSyncEndpoints fake = EndpointsWith({{"SORVANDINE_GOOGLE_URL", "https://127.0.0.1:4443"},
                                               {"SORVANDINE_RTM_URL", "http://127.0.0.1:8080"},
                                               {"SORVANDINE_RTM_AUTH_URL", "https://localhost:4443"}});
    struct Case
    {
        const char* name;
        // Run on both objects, so the two addresses compared come from the same call with the same
        // arguments.
        std::function<wxString(const CSyncEndpoints&)> build;
        const char* real;
        const char* fakeOrigin;
    } cases[] = {
        {"login", [](const CSyncEndpoints& e) { return e.GetGoogleLoginUrl(); },
         "https://www.google.com/accounts/ClientLogin", "https://127.0.0.1:4443"},
        {"calendar list",
         [](const CSyncEndpoints& e) { return e.GetGoogleCalendarListUrl(wxS("someone@example.com")); },
         "https://www.google.com/calendar/feeds/someone@example.com", "https://127.0.0.1:4443"},
        {"REST call",
         [](const CSyncEndpoints& e) { return e.GetRtmRestUrl(wxS("?api_key=k&method=rtm.lists.getList&api_sig=0f")); },
         "https://api.rememberthemilk.com/services/rest/?api_key=k&method=rtm.lists.getList&api_sig=0f",
         "http://127.0.0.1:8080"},
        {"authorization page",
         [](const CSyncEndpoints& e) { return e.GetRtmAuthUrl(wxS("?api_key=k&frob=f&perms=delete&api_sig=1a")); },
         "https://www.rememberthemilk.com/services/auth/?api_key=k&frob=f&perms=delete&api_sig=1a",
         "https://localhost:4443"},
    };
    for (const Case& test : cases)
    {
        const std::string realUrl = Text(test.build(real));
        const std::string fakeUrl = Text(test.build(fake));
        EXPECT_EQ(realUrl, test.real) << test.name;
        // A search from the end limited to position 0 is a test for a prefix. It must stop the
        // test on failure, because the substr below throws if the address is shorter than the
        // origin.
        ASSERT_EQ(fakeUrl.rfind(test.fakeOrigin, 0), 0u) << test.name << ": " << fakeUrl;
        const size_t realOrigin = realUrl.find('/', realUrl.find("://") + 3);
        EXPECT_EQ(fakeUrl.substr(std::string(test.fakeOrigin).size()), realUrl.substr(realOrigin)) << test.name;
    }
}

// What the endpoints tell the log: a warning for every override in effect and for the CA file, an
// error for one refused (the real origin stays).
TEST(SyncEndpoints, OverridesInEffectAreNotedAndBadOnesRefused)
{
    // An empty value counts as no override: although IsOrigin refuses an empty text, no error is
    // noted.
    const CSyncEndpoints none = EndpointsWith({{"SORVANDINE_GOOGLE_URL", ""}});
    EXPECT_TRUE(none.GetNotes().empty());
    EXPECT_TRUE(none.GetCaBundle().empty());

    // The path makes the first value invalid, the second is valid, and the authorization page has
    // no override, so each service is seen to be decided separately.
    const CSyncEndpoints set = EndpointsWith({{"SORVANDINE_GOOGLE_URL", "https://127.0.0.1:1/feeds"},
                                              {"SORVANDINE_RTM_URL", "http://127.0.0.1:2"},
                                              {"SORVANDINE_CA_BUNDLE", "/tmp/fakes/ca.pem"}});
    EXPECT_EQ(Text(set.GetOrigin(SyncService::GOOGLE)), "https://www.google.com");
    EXPECT_EQ(Text(set.GetOrigin(SyncService::RTM)), "http://127.0.0.1:2");
    EXPECT_EQ(Text(set.GetOrigin(SyncService::RTM_AUTH)), "https://www.rememberthemilk.com");
    EXPECT_EQ(set.GetCaBundle(), "/tmp/fakes/ca.pem");
    // The notes are indexed below, so a wrong count has to end the test here. They come in a fixed
    // order: Google, RTM, then the CA file.
    ASSERT_EQ(set.GetNotes().size(), 3u);
    EXPECT_EQ(set.GetNotes()[0].level, LOG_ERROR);
    EXPECT_NE(Text(set.GetNotes()[0].text).find("SORVANDINE_GOOGLE_URL is ignored"), std::string::npos);
    EXPECT_EQ(set.GetNotes()[1].level, LOG_WARNING);
    EXPECT_NE(Text(set.GetNotes()[1].text).find("http://127.0.0.1:2"), std::string::npos);
    EXPECT_EQ(set.GetNotes()[2].level, LOG_WARNING);
    EXPECT_NE(Text(set.GetNotes()[2].text).find("/tmp/fakes/ca.pem"), std::string::npos);
}

// The process reads its environment once: the test program set only SORVANDINE_CA_BUNDLE (to the fake
// services' authority), so the real origins stand and every transfer gets that file.
TEST(SyncEndpoints, TheProcessesEndpointsComeFromItsEnvironment)
{
    const CSyncEndpoints& endpoints = CSyncEndpoints::Get();
    EXPECT_EQ(&endpoints, &CSyncEndpoints::Get());
    const char* bundle = std::getenv("SORVANDINE_CA_BUNDLE");
    // Stops before the comparison below would read a string through a null pointer.
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(endpoints.GetCaBundle(), bundle);
    EXPECT_EQ(Text(endpoints.GetGoogleLoginUrl()), "https://www.google.com/accounts/ClientLogin");
    // The one note is the CA file's. An origin override left in the environment of the test run,
    // valid or not, would add another and fail here.
    ASSERT_EQ(endpoints.GetNotes().size(), 1u);
    EXPECT_EQ(endpoints.GetNotes()[0].level, LOG_WARNING);
}
