// Tests of the application core: owned libical components made from iCalendar text.
#pragma once

#include <libical/ical.h>

#include <memory>
#include <string>

namespace CoreTest
{
struct ComponentDeleter
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
/// A component that frees itself.
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

/// The component of an iCalendar text (null when libical cannot read it).
inline Component Parse(const std::string& text) { return Component(icalcomponent_new_from_string(text.c_str())); }

/// A VEVENT with UID {event} and the given content lines (each ending in "\r\n").
inline Component Event(const std::string& lines = "")
{
    return Parse("BEGIN:VEVENT\r\nUID:{event}\r\n" + lines + "END:VEVENT\r\n");
}
} // namespace CoreTest
