// Dialogs: the layout handler of the hot-key field.
#include "dialogs/HotkeyControlXmlHandler.h"
#include "dialogs/HotkeyControl.h"

wxIMPLEMENT_DYNAMIC_CLASS(CHotkeyControlXmlHandler, wxXmlResourceHandler);

CHotkeyControlXmlHandler::CHotkeyControlXmlHandler() { AddWindowStyles(); }

wxObject* CHotkeyControlXmlHandler::DoCreateResource()
{
    XRC_MAKE_INSTANCE(field, CHotkeyControl)
    // The field captures keys: whatever "value" the layout gives would be dropped at the first one.
    field->Create(m_parentAsWindow, GetID(), wxString(), GetPosition(), GetSize(), GetStyle(), wxDefaultValidator,
                  GetName());
    SetupWindow(field);
    return field;
}

bool CHotkeyControlXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, wxS("CHotkeyControl")); }
