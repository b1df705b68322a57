// Tests of the online calendar plug-in: the calendar service of the fake services
// (tests/fakes/routes_google.py), driven through their control port: accounts and calendars, events
// made, changed and deleted at the service, session redirects, faults of the feed, and what the service
// recorded (its events, and every departure of a request from the form the plug-in must send).
#pragma once

#include "FakeServices.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace SyncTest
{
/// The text of the first JSON member "name" whose value is a string (escapes read, \uXXXX as UTF-8);
/// "<none>" when there is none.
inline std::string JsonText(const std::string& json, const std::string& name, size_t from = 0)
{
    const std::string key = "\"" + name + "\": \"";
    const size_t at = json.find(key, from);
    if (at == std::string::npos) return "<none>";
    std::string out;
    for (size_t i = at + key.size(); i < json.size() && json[i] != '"'; ++i)
    {
        if (json[i] != '\\' || i + 1 >= json.size())
        {
            out += json[i];
            continue;
        }
        const char escaped = json[++i];
        if (escaped == 'n')
            out += '\n';
        else if (escaped == 'r')
            out += '\r';
        else if (escaped == 't')
            out += '\t';
        else if (escaped == 'u' && i + 4 < json.size())
        {
            const unsigned code = static_cast<unsigned>(std::strtoul(json.substr(i + 1, 4).c_str(), nullptr, 16));
            i += 4;
            if (code < 0x80)
                out += static_cast<char>(code);
            else if (code < 0x800)
            {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
            else
            {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        else
            out += escaped;
    }
    return out;
}

class CGoogleFake
{
public:
    explicit CGoogleFake(CFakeServices& fakes) : m_Fakes(fakes) {}

    /// An account with calendars (JSON objects: {"title": "Work", "offset": "+02:00"}); the account's token.
    std::string AddAccount(const std::string& email, const std::string& password,
                           const std::vector<std::string>& calendars)
    {
        std::string list;
        for (const std::string& calendar : calendars) list += (list.empty() ? "" : ", ") + calendar;
        return JsonText(Post("/google/account", "{\"email\": " + CFakeServices::Json(email) + ", \"password\": " +
                                                    CFakeServices::Json(password) + ", \"calendars\": [" + list + "]}"),
                        "token");
    }
    /// An event made at the service (members of routes_google.py's /google/event, without braces); the reply
    /// with its "event" (the service's short id), "id" (its entry id, the UID it has in the program) and "edit".
    std::string AddEvent(const std::string& members) { return Post("/google/event", "{" + members + "}"); }
    /// A change made at the service: a new version of the event.
    void Change(const std::string& event, const std::string& members)
    {
        Post("/google/change", "{\"event\": " + CFakeServices::Json(event) + ", " + members + "}");
    }
    void Delete(const std::string& event) { Post("/google/delete", "{\"event\": " + CFakeServices::Json(event) + "}"); }
    void Session(const std::string& id) { Post("/google/session", "{\"id\": " + CFakeServices::Json(id) + "}"); }
    void Redirect(bool on) { Post("/google/redirect", on ? "{\"on\": true}" : "{\"on\": false}"); }
    void FeedFault(const std::string& kind, int count = 1)
    {
        Post("/google/feed-fault",
             "{\"kind\": " + CFakeServices::Json(kind) + ", \"count\": " + std::to_string(count) + "}");
    }
    /// The service's events (all, or those with the title) as JSON.
    std::string Events(const std::string& title = "") const
    {
        std::string reply;
        m_Fakes.Control("GET", title.empty() ? "/google/events" : "/google/events?title=" + Escaped(title), "", &reply);
        return reply;
    }
    /// Every departure of a request from what the plug-in must send, one a line.
    std::string Violations() const
    {
        std::string reply;
        m_Fakes.Control("GET", "/google/violations", "", &reply);
        return reply;
    }

private:
    std::string Post(const std::string& path, const std::string& body)
    {
        std::string reply;
        m_Fakes.Control("POST", path, body, &reply);
        return reply;
    }
    static std::string Escaped(const std::string& text)
    {
        static const char hex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text)
        {
            if (std::isalnum(c))
                out += static_cast<char>(c);
            else
            {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
        return out;
    }

    CFakeServices& m_Fakes;
};
} // namespace SyncTest
