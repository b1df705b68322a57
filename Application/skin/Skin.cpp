// Skin model: the loaded skin's named entries and variables.
#include "skin/Skin.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/filename.h>

CSkin::CSkin(const wxString& name) : m_Name(name) {}
CSkin::~CSkin() = default;

wxString CSkin::Get(const wxString& name, const wxString& key) const
{
    for (const auto* entries : {&m_Elements, &m_Colors})
    {
        auto entry = entries->find(name);
        if (entry == entries->end()) continue;
        auto value = entry->second.find(key.Lower());
        return value == entry->second.end() ? wxString() : value->second;
    }
    LogError(wxS("CSkin::Get(): Unknown element or color: %s"), name);
    return wxEmptyString;
}

void CSkin::Set(const wxString& name, const wxString& key, const wxString& value)
{
    for (auto* entries : {&m_Elements, &m_Colors})
    {
        auto entry = entries->find(name);
        if (entry == entries->end()) continue;
        entry->second[key.Lower()] = value;
        return;
    }
    LogError(wxS("CSkin::Set(): Unknown element or color: %s"), name);
}

void CSkin::AddNamedEntry(const wxString& name, bool isColor) { (isColor ? m_Colors : m_Elements)[name]; }

wxString CSkin::GetVariable(const wxString& windowId, const wxString& name) const
{
    // A copy of a window ("Window.2") shares the definitions of the original.
    wxString id = windowId;
    const int dot = id.Find('.', true);
    long copy;
    if (dot != wxNOT_FOUND && id.Mid(dot + 1).ToLong(&copy)) id = id.Left(dot);
    auto window = m_Variables.find(id);
    if (window == m_Variables.end()) return wxEmptyString;
    auto variable = window->second.find(name);
    if (variable == window->second.end()) return wxEmptyString;
    // The user's values are kept by the window id as given, so each copy may carry its own.
    const wxString stored = CConfig::GetVariable(m_Name, windowId, name);
    return stored.empty() ? variable->second.defaultValue : stored;
}

void CSkin::AddVariable(const wxString& windowId, const wxString& name, const wxString& defaultValue,
                        const wxString& description, const wxArrayString& values, bool hidden)
{
    Variable& variable = m_Variables[windowId][name];
    variable.defaultValue = defaultValue;
    variable.description = description;
    variable.values = values;
    variable.hidden = hidden;
}

void CSkin::CreateImage(const wxMemoryBuffer& data, const wxString& fileName, const wxString& elementName)
{
    SORVANDINE_NOT_BUILT_YET();
    wxMemoryInputStream stream(data.GetData(), data.GetDataLen());
    const wxString extension = wxFileName(fileName.BeforeFirst('?')).GetExt();
    wxImage image;
    wxImageHandler* handler = wxImage::FindHandler(extension, wxBITMAP_TYPE_ANY);
    if (!handler || !image.LoadFile(stream, handler->GetType()))
    {
        LogWarning(wxS("Unable to create the image: %s"), elementName);
        return;
    }
    if (!image.HasAlpha()) image.InitAlpha();
    m_Elements[elementName][wxS("type")] = wxS("bitmap");
}

bool CSkin::Read(bool) { return false; }

CSkinInfo* CSkin::GetInfo() { return nullptr; }

const wxArrayString* CSkin::GetLanguages() const { return nullptr; }

void CSkin::CopyVariables(CSkinVariableMap& target) const
{
    for (const auto& window : m_Variables)
        for (const auto& entry : window.second)
        {
            CSkinVariable& copy = target[window.first][entry.first];
            copy = CSkinVariable();
            copy.hidden = entry.second.hidden;
            copy.name = entry.first;
            copy.defaultValue = entry.second.defaultValue;
            copy.values = CUtil::ArrayToString(entry.second.values);
            copy.description = entry.second.description;
        }
}

void CSkin::LoadScripts(lua_State*) { SORVANDINE_NOT_BUILT_YET(); }

void CSkin::ReadCategories() { SORVANDINE_NOT_BUILT_YET(); }
