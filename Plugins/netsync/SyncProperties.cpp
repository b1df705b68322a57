// Online calendars: the property helpers of the online plug-ins.
#include "SyncProperties.h"

void AddXProperty(icalcomponent* component, const wxString& name, const wxString& value)
{
    if (!component) return;
    icalproperty* property = icalproperty_new(ICAL_X_PROPERTY);
    icalproperty_set_x_name(property, name.utf8_str());
    icalproperty_set_value(property, icalvalue_new_x(value.utf8_str()));
    icalcomponent_add_property(component, property);
}

void AddTextProperty(icalcomponent* component, int kind, const wxString& text)
{
    if (!component) return;
    icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
    if (!property) return;
    icalproperty_set_value(property, icalvalue_new_text(text.utf8_str()));
    icalcomponent_add_property(component, property);
}

void AddDateTimeProperty(icalcomponent* component, int kind, const icaltimetype& time)
{
    if (!component) return;
    icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
    if (!property) return;
    icalproperty_set_value(property, icalvalue_new_datetime(time));
    icalcomponent_add_property(component, property);
}
