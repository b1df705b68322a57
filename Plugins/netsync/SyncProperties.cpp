// Online calendars: the property helpers of the online plug-ins.
#include "SyncProperties.h"

#include <cstring>

// The new property is appended without looking for one of the same name, so after a second call
// with that name GetXPropertyText still returns the earlier value.
void AddXProperty(icalcomponent* component, const wxString& name, const wxString& value)
{
    if (!component) return;
    icalproperty* property = icalproperty_new(ICAL_X_PROPERTY);
    icalproperty_set_x_name(property, name.utf8_str());
    icalproperty_set_value(property, icalvalue_new_x(value.utf8_str()));
    // From here the component owns the property, and through it the value, so neither may be freed
    // separately.
    icalcomponent_add_property(component, property);
}

void AddTextProperty(icalcomponent* component, int kind, const wxString& text)
{
    if (!component) return;
    icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
    // libical returns null for a kind it does not know; the component is then left unchanged.
    if (!property) return;
    icalproperty_set_value(property, icalvalue_new_text(text.utf8_str()));
    icalcomponent_add_property(component, property);
}

void AddDateTimeProperty(icalcomponent* component, int kind, const icaltimetype& time)
{
    if (!component) return;
    icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
    if (!property) return;
    // No TZID parameter is added here; a UTC time, such as ParseDateTime gives for a full stamp,
    // needs none because it is written with a trailing "Z".
    icalproperty_set_value(property, icalvalue_new_datetime(time));
    icalcomponent_add_property(component, property);
}

wxString GetXPropertyText(icalcomponent* component, const wxString& name)
{
    if (!component) return wxString();
    // Keeps the converted name alive for the whole loop, since each comparison reads it through
    // data().
    const wxScopedCharBuffer wanted = name.utf8_str();
    // The iteration position is stored in the component itself, so calling this inside another
    // property loop over the same component would disturb that loop.
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_X_PROPERTY))
    {
        const char* propertyName = icalproperty_get_x_name(property);
        if (!propertyName || std::strcmp(propertyName, wanted.data()) != 0) continue;
        icalvalue* value = icalproperty_get_value(property);
        // Read from a file, an X property may carry a value type of its own: its text form then.
        const char* text = !value                                 ? nullptr
                           : icalvalue_isa(value) == ICAL_X_VALUE ? icalvalue_get_x(value)
                                                                  : icalvalue_as_ical_string(value);
        // The text still belongs to libical and is copied into the wxString at once; bytes that
        // are not valid UTF-8 give an empty result.
        return text ? wxString::FromUTF8(text) : wxString();
    }
    return wxString();
}
