// Application core: CAction, a parsed action string (a script function and its arguments) that
// items, hot keys, the command line and the single-instance channel run.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CAction
{
public:
    CAction() = default;
    CAction(const CAction&) = default;
    CAction& operator=(const CAction&) = default;

    /// Name of the script function to call.
    wxString Name;
    /// The arguments as written, quotes removed.
    wxArrayString Arguments;
    /// One value per argument, handed to the function: parsing makes them equal to the arguments; a
    /// skin window replaces each by the value of its variable of that name just before it runs.
    wxArrayString Values;
};
