// iCalendar file plug-in: reading, parsing and writing one calendar file whole.
#include "IcsFile.h"
#include "platform/FileAccess.h"

#include <wx/ffile.h>
#include <wx/log.h>

namespace
{
/// The PRODID of every VCALENDAR this plug-in creates, with the plug-in's major and minor version.
constexpr const char* PRODID_FORMAT = "-//Sorvandine/IcsFilePlugin V%i.%i//EN";
} // namespace

CIcsFile::CIcsFile() : m_Root(icalcomponent_new(ICAL_XROOT_COMPONENT)) {}

CIcsFile::~CIcsFile() { icalcomponent_free(m_Root); }

bool CIcsFile::Read(const wxString& path)
{
    std::string text;
    {
        wxLogNull quiet; // the caller reports a file that cannot be read
        wxFFile file(path, wxS("rb"));
        if (!file.IsOpened()) return false;
        const wxFileOffset length = file.Length();
        if (length < 0) return false;
        text.resize(static_cast<size_t>(length));
        if (length > 0 && file.Read(&text[0], text.size()) != text.size()) return false;
    }
    Parse(text);
    return true;
}

void CIcsFile::Parse(const std::string& text)
{
    icalcomponent_free(m_Root);
    icalcomponent* parsed = text.empty() ? nullptr : icalparser_parse_string(text.c_str());
    if (parsed && icalcomponent_isa(parsed) == ICAL_XROOT_COMPONENT)
        m_Root = parsed; // the parser puts two or more top-level components into an XROOT
    else
    {
        m_Root = icalcomponent_new(ICAL_XROOT_COMPONENT);
        if (parsed) icalcomponent_add_component(m_Root, parsed);
    }
}

std::string CIcsFile::ToString() const
{
    std::string text;
    for (icalcomponent* comp = icalcomponent_get_first_component(m_Root, ICAL_ANY_COMPONENT); comp;
         comp = icalcomponent_get_next_component(m_Root, ICAL_ANY_COMPONENT))
    {
        char* part = icalcomponent_as_ical_string_r(comp);
        if (part) text += part;
        free(part);
    }
    return text;
}

bool CIcsFile::Write(const wxString& path) const
{
    const std::string text = ToString();
    return Platform::WriteFileCommitted(path, text.data(), text.size());
}

icalcomponent* NewCalendarComponent()
{
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    const wxString prodid = wxString::Format(PRODID_FORMAT, PLUGIN_VERSION_MAJOR, PLUGIN_VERSION_MINOR);
    icalcomponent_add_property(calendar, icalproperty_new_prodid(prodid.utf8_str()));
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_method(ICAL_METHOD_PUBLISH));
    return calendar;
}
