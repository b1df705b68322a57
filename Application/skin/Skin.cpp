// Skin model: CSkin's element, colour and variable tables and its built-in tray picture.
#include "skin/Skin.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "skin/Color.h"
#include "skin/Element.h"
#include "skin/SkinInfo.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

namespace
{
/// The resource archive beside the program and the tray picture inside it: 31 frames, one per day.
const wxString RESOURCE_ARCHIVE = wxS("resources.zrc");
// Appended to the archive's file address: in the toolkit's virtual file system the # separates the
// archive from the handler and the entry inside it.
const wxString TRAY_ICON_ENTRY = wxS("#zip:/res/trayicon.png");
// More than one frame makes the picture a strip, so its pictures are frames 1 to 31 and frame 0
// stays empty.
constexpr int TRAY_ICON_FRAMES = 31;
} // namespace

const wxString CSkin::DEFAULT_TRAY_ICON = wxS("default.trayicon");

CSkin::CSkin(const wxString& name) : m_Name(name) {}

CSkin::~CSkin()
{
    m_Elements.clear();
    m_Colors.clear();
    DeleteVariables(m_Variables);
}

// The plain skin loads nothing: the readers report false, and the info and language getters give
// null, which callers must test for.
bool CSkin::Read(bool) { return false; }
bool CSkin::ReadElements() { return false; }
bool CSkin::ReadColors() { return false; }
void CSkin::ReadCategories() {}
void CSkin::SetupTrayIcon(CTrayIcon*) {}
std::unique_ptr<CSkinInfo> CSkin::GetInfo() { return nullptr; }
const wxArrayString* CSkin::GetLanguages() const { return nullptr; }
wxString CSkin::GetName() const { return m_Name; }
void CSkin::LoadScripts(lua_State*) {}

// An empty name gives null silently, an unknown one with a warning. The table keeps ownership, so
// the pointer dies once AddElement replaces that element.
CElement* CSkin::GetElement(const wxString& name) const
{
    if (name.empty()) return nullptr;
    const auto found = m_Elements.find(name);
    if (found != m_Elements.end()) return found->second.get();
    LogWarning(wxS("The element cannot be found \"%s\"."), name);
    return nullptr;
}

// Takes ownership whatever the outcome: an element that is turned down is destroyed on return.
bool CSkin::AddElement(std::unique_ptr<CElement> owned, bool replace)
{
    if (!owned)
    {
        LogWarning(wxS("The element is NULL."));
        return false;
    }
    // Indexing creates an empty slot for a new name, so a filled slot means the name is taken. The
    // refusal below happens only for a filled slot and so leaves no empty entry behind.
    std::unique_ptr<CElement>& slot = m_Elements[owned->GetName()];
    if (slot && !replace)
    {
        // The first definition stays; the new one goes.
        LogWarning(wxS("The element already exists \"%s\"."), owned->GetName());
        return false;
    }
    slot = std::move(owned);
    return true;
}

// Decodes a picture held in memory into an element. A failed decode returns before the table is
// touched, so an element already under that name survives.
void CSkin::CreateImage(const wxMemoryBuffer& data, const wxString& fileName, const wxString& elementName)
{
    wxImage image;
    {
        // A damaged picture is reported through the program log, never in a toolkit message box.
        const CToolkitLogScope toolkitLog;
        // The stream reads the caller's buffer in place, so the data must outlive this block.
        wxMemoryInputStream stream(data.GetData(), data.GetDataLen());
        wxString why;
        if (!CUtil::DecodePicture(stream, CUtil::GetImageType(fileName), MAX_FILE_BYTES, image, why))
        {
            LogWarning(wxS("Unable to create the image: %s (%s)"), elementName, why);
            return;
        }
    }
    // The element expects a source picture with alpha. InitAlpha makes the pixels opaque, except
    // those of a mask colour, which become transparent.
    if (!image.HasAlpha()) image.InitAlpha();
    // The element keeps the decoded picture, so a script that changes one of its values later gets
    // frames cut from it again instead of an element without a picture.
    auto element = std::make_unique<CElementBitmap>(elementName);
    element->SetSourceImage(image);
    AddElement(std::move(element), true);
}

// Unlike AddElement without replace, a later colour of the same name takes the place of the
// earlier one.
bool CSkin::AddColor(std::unique_ptr<CColor> owned)
{
    if (!owned)
    {
        LogWarning(wxS("The color is NULL."));
        return false;
    }
    const wxString name = owned->GetName();
    m_Colors[name] = std::move(owned);
    return true;
}

// A colour defined by the skin wins over reading the text as a colour value; empty text skips the
// lookup.
wxColour CSkin::GetColor(const wxString& text) const
{
    if (!text.empty())
    {
        const auto found = m_Colors.find(text);
        if (found != m_Colors.end()) return found->second->GetColour();
    }
    return CUtil::StringToColour(text);
}

void CSkin::Set(const wxString& name, const wxString& key, const wxString& value)
{
    // Elements are tried first, so an element hides a colour of the same name.
    if (CElement* element = GetElement(name))
    {
        element->Set(key, value);
        return;
    }
    const auto color = m_Colors.find(name);
    if (color != m_Colors.end())
    {
        color->second->Set(key, value);
        return;
    }
    LogWarning(wxS("CSkin::Set(): Unknown element or color: %s"), name);
}

wxString CSkin::Get(const wxString& name, const wxString& key) const
{
    if (const CElement* element = GetElement(name)) return element->Get(key);
    const auto color = m_Colors.find(name);
    if (color != m_Colors.end()) return color->second->Get(key);
    LogWarning(wxS("CSkin::Get(): Unknown element or color: %s"), name);
    return wxEmptyString;
}

// For "Main.2" the definition is sought under "Main" and the user's value under "Main.2". Without
// a definition the result is empty, even if a value is stored.
wxString CSkin::GetVariable(const wxString& windowId, const wxString& name) const
{
    // Every instance of a window ("Main.2") shares the definitions of "Main" ...
    wxString base;
    CUtil::SplitNameNumber(windowId, base, nullptr);
    const CSkinVariable* variable = FindVariable(base, name);
    if (!variable) return wxEmptyString;
    // ... while the user's values are kept by the id as given, so each instance may carry its own.
    const wxString stored = CConfig::GetVariable(m_Name, windowId, name);
    // An empty stored value counts as none, so the default shows again.
    return stored.empty() ? variable->value : stored;
}

// The id is used as given while GetVariable looks under the base name, so definitions belong under
// "Main", not "Main.2".
void CSkin::AddVariable(const wxString& windowId, const wxString& name, const wxString& defaultValue,
                        const wxString& description, const wxString& values, bool hidden)
{
    auto variable = std::make_unique<CSkinVariable>();
    variable->hidden = hidden;
    variable->name = name;
    variable->value = defaultValue;
    variable->values = values;
    variable->description = description;
    // Defining the same name again destroys the earlier variable, and pointers from FindVariable
    // to it with it.
    m_Variables[windowId][name] = std::move(variable);
}

const CSkinVariable* CSkin::FindVariable(const wxString& windowId, const wxString& name) const
{
    const auto window = m_Variables.find(windowId);
    if (window == m_Variables.end()) return nullptr;
    const auto variable = window->second.find(name);
    return variable == window->second.end() ? nullptr : variable->second.get();
}

// Copies each variable so that both maps own their own. Entries found only in the target stay;
// those of the same name are replaced.
void CSkin::CopyVariables(const CSkinVariableMap& source, CSkinVariableMap& target)
{
    for (const auto& window : source)
    {
        CSkinWindowVariables& copies = target[window.first];
        for (const auto& variable : window.second)
            copies[variable.first] = std::make_unique<CSkinVariable>(*variable.second);
    }
}

void CSkin::DeleteVariables(CSkinVariableMap& variables) { variables.clear(); }

wxString CSkin::CreateDefaultTrayIcon()
{
    wxFileName archive(CProgramPaths::Get(PATH_RESOURCES) + RESOURCE_ARCHIVE);
    archive.MakeAbsolute();
    auto element = std::make_unique<CElementBitmap>(DEFAULT_TRAY_ICON);
    // Only the path is escaped; the entry is added afterwards so that its # still works as the
    // separator. Nothing is read until the first GetImage.
    element->SetFile(wxS("file:") + CUtil::EscapeFileName(archive.GetFullPath()) + TRAY_ICON_ENTRY);
    element->SetFrameCount(TRAY_ICON_FRAMES);
    // An element already under this name is kept, and the name returned then refers to that one.
    AddElement(std::move(element), false);
    return DEFAULT_TRAY_ICON;
}
