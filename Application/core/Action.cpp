// Application core: action strings: parsing "Name(arg, 'arg', "arg")" into a CAction and back.
#include "core/Action.h"
#include "core/Log.h"
#include "core/Util.h"

#include <memory>

namespace
{
/// One argument as it ends: trimmed, one pair of enclosing quotes removed, trailing blanks trimmed.
wxString CleanArgument(wxString argument)
{
    argument.Trim(true).Trim(false);
    if (argument.length() >= 2)
    {
        const wxUniChar first = argument[0];
        const wxUniChar last = argument.Last();
        if ((first == '"' && last == '"') || (first == '\'' && last == '\''))
            argument = argument.Mid(1, argument.length() - 2);
    }
    argument.Trim(true);
    return argument;
}
} // namespace

std::unique_ptr<CAction> CUtil::ParseAction(const wxString& text)
{
    if (text.empty()) return nullptr;

    const int open = text.Find('(');
    if (open == wxNOT_FOUND)
    {
        LogError(wxS("Parse error in action \"%s\"."), text);
        return nullptr;
    }

    auto action = std::make_unique<CAction>();
    action->Name = text.Left(open);
    action->Name.Trim(true);

    // Every "," or ")" outside quotes ends an argument, also after the first ")"; whatever follows
    // the last separator is dropped.
    const wxString rest = text.Mid(open + 1);
    bool inDouble = false, inSingle = false;
    size_t start = 0;
    size_t position = 0;
    for (wxString::const_iterator it = rest.begin(); it != rest.end(); ++it, ++position)
    {
        const wxUniChar c = *it;
        if (c == '"' && !inSingle)
            inDouble = !inDouble;
        else if (c == '\'' && !inDouble)
            inSingle = !inSingle;
        else if ((c == ',' || c == ')') && !inDouble && !inSingle)
        {
            action->Arguments.Add(CleanArgument(rest.Mid(start, position - start)));
            start = position + 1;
        }
    }
    if (inDouble || inSingle)
    {
        LogError(wxS("Parse error in action \"%s\"."), text);
        return nullptr;
    }
    action->Values = action->Arguments;
    return action;
}

wxString CUtil::ActionToString(const CAction* action)
{
    if (!action) return wxEmptyString;
    wxString text = action->Name + wxS("(");
    for (size_t i = 0; i < action->Arguments.size(); ++i)
    {
        if (i) text += wxS(",");
        text += wxS("'") + action->Arguments[i] + wxS("'");
    }
    return text + wxS(")");
}

std::unique_ptr<CAction> CUtil::CloneAction(const CAction* action)
{
    return action ? std::make_unique<CAction>(*action) : nullptr;
}
