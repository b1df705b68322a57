// Dialogs: the layout handler that builds a hot-key field where a dialog layout names the class
// "CHotkeyControl".
#pragma once

#include <wx/xrc/xmlres.h>

/// Builds `<object class="CHotkeyControl">` (with the usual id, position, size, style and tooltip of
/// a control); a layout may also name the field as a subclass of a text control without it.
class CHotkeyControlXmlHandler : public wxXmlResourceHandler
{
public:
    CHotkeyControlXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CHotkeyControlXmlHandler);
};
