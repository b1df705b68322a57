// Dialogs: helpers the event and task editors share (their own files only).
#pragma once

#include <libical/ical.h>
#include <wx/datetime.h>
#include <wx/string.h>

class CComponentStore;
class CComponentTemplate;
class wxDatePickerCtrl;
class wxTimePickerCtrl;

namespace EditorDetail
{
/// The local time of the first property of the kind and whether it is a DATE; false when there is none.
bool ReadTime(icalcomponent* component, icalproperty_kind kind, wxDateTime& out, bool& dateOnly);
/// Shows a local time in a date and a time control (nothing for an invalid time).
void ShowTime(wxDatePickerCtrl* date, wxTimePickerCtrl* time, const wxDateTime& value);
/// The local time the controls show; with dateOnly the day's midnight. Invalid without a date.
wxDateTime ControlTime(const wxDatePickerCtrl* date, const wxTimePickerCtrl* time, bool dateOnly);
/// The same local time a calendar day later or earlier.
wxDateTime NextDay(const wxDateTime& day);
wxDateTime PreviousDay(const wxDateTime& day);
} // namespace EditorDetail
