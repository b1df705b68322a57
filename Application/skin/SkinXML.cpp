// Skin model: the skin.xml reader: opening the description (folder or archive, read in place through
// the virtual file system), the walk over its nodes, includes, window registration, variables and their
// expansion, languages, scripts, the skin's description and its add-ons.
//
// A skin is downloaded data: every file it names goes through ResolvePath, which keeps it inside the
// skin, and an include chain can neither loop nor nest without bound.
#include "skin/SkinXML.h"
#include "skin/SkinArchiveFSHandler.h"
#include "skin/SkinInfo.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "data/LuaCall.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

extern "C"
{
#include <lua.h>
}

#include <algorithm>
#include <cwchar>
#include <string>

namespace
{
/// How many includes may be open inside each other (a longer chain is refused as an error).
constexpr size_t MAX_INCLUDE_DEPTH = 16;

const wxString SKIN_FILE_NAME = wxS("skin.xml");
const wxString ARCHIVE_SUFFIX = wxS(".zvskin");
const wxString ADDON_EXTENSION = wxS(".zvskin-addon");

bool IsElement(const wxXmlNode* node) { return node->GetType() == wxXML_ELEMENT_NODE; }

/// Appends the element children of node (in order) to list.
void AppendChildren(const wxXmlNode* node, CXmlNodeList& list)
{
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (IsElement(child)) list.push_back(child);
}

/// The whole stream as bytes.
std::string ReadAll(wxInputStream& stream)
{
    std::string bytes;
    char buffer[16384];
    while (stream.CanRead())
    {
        stream.Read(buffer, sizeof buffer);
        const size_t read = stream.LastRead();
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    return bytes;
}
} // namespace

CSkinXML::CSkinXML(const wxString& skinFile, const wxString& name, bool zipped)
    : CSkin(name), m_SkinFile(skinFile), m_Zipped(zipped)
{
}

CSkinXML::~CSkinXML() = default;

// ---- Files of the skin -------------------------------------------------------------------------

bool CSkinXML::ResolvePath(const wxString& relativePath, wxString& resolved)
{
    // Skins written on Windows separate with backslashes; the file system reads them as "/" anyway.
    wxString path = relativePath;
    path.Replace(wxS("\\"), wxS("/"));
    if (path.StartsWith(wxS("/"))) return false;
    // "C:/..." or "file:/...": a drive or a scheme is no place inside the skin.
    if (path.BeforeFirst('/').Contains(wxS(":"))) return false;
    std::vector<wxString> parts;
    for (const wxString& part : wxSplit(path, '/', '\0'))
    {
        if (part.empty() || part == wxS(".")) continue;
        if (part == wxS(".."))
        {
            if (parts.empty()) return false; // above the skin's root
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    resolved.clear();
    for (const wxString& part : parts)
    {
        if (!resolved.empty()) resolved += wxS("/");
        resolved += part;
    }
    return true;
}

wxString CSkinXML::GetFileURL(const wxString& relativePath) const
{
    wxString resolved;
    if (!ResolvePath(relativePath, resolved))
    {
        LogWarning(wxS("CSkinXML::GetFileURL(): The file \"%s\" lies outside the skin and is not opened."),
                   relativePath);
        return wxEmptyString;
    }
    if (m_Zipped)
        return wxS("file:") + CUtil::EscapeFileName(m_SkinFile) + wxS("#zip:/") + CUtil::EscapeFileName(resolved);
    const wxString folder = wxFileName(m_SkinFile).GetPath(wxPATH_GET_VOLUME);
    return CUtil::EscapeFileName(folder) + wxS("/") + CUtil::EscapeFileName(resolved);
}

std::unique_ptr<wxFSFile> CSkinXML::OpenFile(const wxString& relativePath) const
{
    const wxString location = GetFileURL(relativePath);
    if (location.empty()) return nullptr;
    CToolkitLogScope toolkitLog;
    CSkinArchiveFSHandler::Register();
    wxFileSystem fileSystem;
    return std::unique_ptr<wxFSFile>(fileSystem.OpenFile(location, wxFS_READ));
}

wxArrayString CSkinXML::GetAddons() const
{
    wxArrayString addons;
    if (!m_SkinFile.EndsWith(ARCHIVE_SUFFIX)) return addons;
    CToolkitLogScope toolkitLog;
    wxFFileInputStream file(m_SkinFile);
    if (!file.IsOk()) return addons;
    wxZipInputStream zip(file);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
    {
        const wxString name = entry->GetName(wxPATH_UNIX);
        if (name.EndsWith(ADDON_EXTENSION)) addons.Add(name);
    }
    return addons;
}

// ---- Reading -----------------------------------------------------------------------------------

bool CSkinXML::Read(bool)
{
    CToolkitLogScope toolkitLog;
    LogInfo(wxS("Reading skin %s"), wxFileName(m_SkinFile).GetAbsolutePath());
    // A second Read starts over: the lists point into the document about to be replaced.
    m_ElementNodes.clear();
    m_ColorNodes.clear();
    m_ScriptNodes.clear();
    m_CategoryNodes.clear();
    m_Windows.clear();
    m_WindowIds.clear();
    m_TooltipNode = m_TrayIconNode = m_AlarmNode = nullptr;
    m_Languages.clear();
    m_OpenIncludes.clear();

    std::unique_ptr<wxFSFile> file = OpenFile(SKIN_FILE_NAME);
    if (!file || !file->GetStream())
    {
        LogError(wxS("Unable to open skin.xml from file: %s"), wxFileName(m_SkinFile).GetAbsolutePath());
        return false;
    }
    if (!m_Document.Load(*file->GetStream(), wxS("UTF-8")))
    {
        LogError(wxS("Unable to read the file: skin.xml"));
        return false;
    }
    file.reset();

    bool error = false;
    ParseNodes(m_Document.GetRoot(), error);
    if (error) return false;

    const wxXmlNode* root = m_Document.GetRoot();
    if (!root)
    {
        LogWarning(wxS("The xml-file doesn't have any nodes."));
        return false;
    }
    if (!root->GetName().IsSameAs(wxS("skin"), false))
    {
        LogWarning(wxS("Unable to find \"skin\"-node from the xml-file."));
        return false;
    }
    if (CUtil::StringToDouble(GetAttribute(root, wxS("version"), wxS("0.0"))) < 1.0)
        LogWarning(wxS("The skin-node doesn't have the version (or it's incorrect)."));
    return true;
}

void CSkinXML::ParseNodes(wxXmlNode* first, bool& error)
{
    for (wxXmlNode* node = first; node && !error; node = node->GetNext())
    {
        if (!IsElement(node)) continue;
        const wxString name = node->GetName().Lower();
        wxString include;
        if (name == wxS("include"))
        {
            if (!ReadInclude(node, include))
            {
                error = true;
                return;
            }
        }
        else if (name == wxS("elements"))
            AppendChildren(node, m_ElementNodes);
        else if (name == wxS("colors"))
            AppendChildren(node, m_ColorNodes);
        else if (name == wxS("scripts"))
            AppendChildren(node, m_ScriptNodes);
        else if (name == wxS("categories"))
            AppendChildren(node, m_CategoryNodes);
        else if (name == wxS("tooltip"))
            m_TooltipNode = node;
        else if (name == wxS("trayicon"))
            m_TrayIconNode = node;
        else if (name == wxS("alarm"))
            m_AlarmNode = node;
        else if (name == wxS("window"))
        {
            if (!RegisterWindow(node))
            {
                error = true;
                return;
            }
        }
        else if (name == wxS("variables"))
            ReadVariables(node);
        else if (name == wxS("themes"))
            ReadThemes(node);
        else if (name == wxS("languages"))
            ReadLanguages(node);

        // Recognised or not, the children come next: nodes take effect at any depth.
        if (!include.empty()) m_OpenIncludes.push_back(include);
        ParseNodes(node->GetChildren(), error);
        if (!include.empty()) m_OpenIncludes.pop_back();
    }
}

bool CSkinXML::ReadInclude(wxXmlNode* node, wxString& resolved)
{
    const wxString file = GetAttribute(node, wxS("file"), wxEmptyString);
    if (ResolvePath(file, resolved))
    {
        if (std::find(m_OpenIncludes.begin(), m_OpenIncludes.end(), resolved) != m_OpenIncludes.end())
        {
            LogError(wxS("CSkinXML::ParseNodes(): The file \"%s\" includes itself (through: %s)."), file,
                     wxJoin(wxArrayString(m_OpenIncludes.size(), m_OpenIncludes.data()), ','));
            return false;
        }
        if (m_OpenIncludes.size() >= MAX_INCLUDE_DEPTH)
        {
            LogError(wxS("CSkinXML::ParseNodes(): Includes nest deeper than %i files at the file \"%s\"."),
                     static_cast<int>(MAX_INCLUDE_DEPTH), file);
            return false;
        }
    }
    std::unique_ptr<wxFSFile> stream = OpenFile(file);
    if (!stream || !stream->GetStream())
    {
        LogError(wxS("Failed to load the file \"%s\"."), file);
        return false;
    }
    LogInfo(wxS("Reading file %s"), file);
    wxXmlDocument included;
    if (!included.Load(*stream->GetStream(), wxS("UTF-8")) || !included.GetRoot())
    {
        LogError(wxS("Failed to parse the file \"%s\"."), file);
        return false;
    }
    // The included root becomes the only child of the include node, owned by the main document.
    while (wxXmlNode* child = node->GetChildren())
    {
        node->RemoveChild(child);
        delete child;
    }
    node->AddChild(included.DetachRoot());
    return true;
}

bool CSkinXML::RegisterWindow(wxXmlNode* node)
{
    const wxString id = GetAttribute(node, wxS("id"), wxEmptyString);
    if (id.empty())
    {
        LogError(wxS("Window doesn't have any id."));
        return false;
    }
    if (id.Contains(wxS("/")))
    {
        LogError(wxS("Window \"%s\" contains an illegal character."), id);
        return false;
    }
    if (m_Windows.count(id))
    {
        LogError(wxS("Window with id \"%s\" already exists."), id);
        return false;
    }
    m_Windows[id] = node;
    m_WindowIds.Add(id);
    return true;
}

void CSkinXML::ReadVariables(const wxXmlNode* node)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child)) continue;
        const wxString name = GetAttribute(child, wxS("name"), wxEmptyString);
        const wxString defaultValue = GetAttribute(child, wxS("default"), wxEmptyString);
        const wxString window = GetAttribute(child, wxS("window"), wxEmptyString);
        const wxString values = GetAttribute(child, wxS("values"), wxEmptyString);
        const wxString description = GetAttribute(child, wxS("description"), wxEmptyString);
        // Lenient like every number of a skin: the leading digits count, none is 0.
        const wxString hiddenText = GetAttribute(child, wxS("hidden"), wxS("0"));
        const bool hidden = CUtil::StringToInt(hiddenText) != 0;
        LogDebug(wxS("Variable: %s: %s"), name, defaultValue);
        if (name.empty()) continue;
        AddVariable(window, name, defaultValue, description, values, hidden);
    }
}

void CSkinXML::ReadThemes(const wxXmlNode* node)
{
    // Themes are read (their references expanded) but change nothing yet.
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child)) continue;
        GetAttribute(child, wxS("name"), wxEmptyString);
        GetAttribute(child, wxS("default"), wxEmptyString);
        GetAttribute(child, wxS("window"), wxEmptyString);
    }
}

void CSkinXML::ReadLanguages(const wxXmlNode* node)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child)) continue;
        const wxString name = GetAttribute(child, wxS("name"), wxEmptyString);
        if (!name.empty()) m_Languages.Add(name);
    }
}

// ---- Attributes and variables -------------------------------------------------------------------

wxString CSkinXML::GetAttribute(const wxXmlNode* node, const wxString& name, const wxString& defaultValue) const
{
    wxString value;
    if (!node || !node->GetAttribute(name, &value)) value = defaultValue;
    ExpandVariables(value);
    return value;
}

wxString CSkinXML::LookUpVariable(const wxString& name) const
{
    wxString value = GetVariable(m_CurrentWindowId, name);
    if (value.empty() && !m_CurrentWindowId.empty()) value = GetVariable(wxEmptyString, name);
    return value;
}

void CSkinXML::ExpandVariables(wxString& text) const
{
    if (text.Freq('%') < 2) return;
    const wxArrayString pieces = wxSplit(text, '%', '\0');
    const size_t count = pieces.size();
    wxString result = pieces[0];
    size_t i = 1;
    while (i + 1 < count)
    {
        const wxString value = LookUpVariable(pieces[i]);
        if (!value.empty())
        {
            result += value;
            result += pieces[i + 1];
            i += 2;
        }
        else
        {
            // Not a reference: the "%" stays, and the next piece may start one.
            result += wxS("%");
            result += pieces[i];
            i += 1;
        }
    }
    if (i < count && !pieces[i].empty())
    {
        result += wxS("%");
        result += pieces[i];
    }
    text = result;
}

wxXmlNode* CSkinXML::FindChild(const wxXmlNode* node, const wxString& name)
{
    if (!node) return nullptr;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (IsElement(child) && child->GetName().IsSameAs(name, false)) return child;
    return nullptr;
}

wxXmlNode* CSkinXML::GetWindowNode(const wxString& id) const
{
    auto window = m_Windows.find(id);
    return window == m_Windows.end() ? nullptr : window->second;
}

CSkinXML::CurrentWindow::CurrentWindow(CSkinXML& skin, const wxString& windowId)
    : m_Skin(skin), m_Previous(skin.m_CurrentWindowId)
{
    m_Skin.m_CurrentWindowId = windowId;
}

CSkinXML::CurrentWindow::~CurrentWindow() { m_Skin.m_CurrentWindowId = m_Previous; }

// ---- Scripts, description, languages ------------------------------------------------------------

void CSkinXML::LoadScripts(lua_State* L)
{
    if (!L) return;
    for (const wxXmlNode* node : m_ScriptNodes)
    {
        const wxString file = GetAttribute(node, wxS("file"), wxEmptyString);
        if (file.empty()) continue;
        std::string source;
        {
            std::unique_ptr<wxFSFile> stream = OpenFile(file);
            if (!stream || !stream->GetStream())
            {
                LogError(wxS("Unable to open file \"%s\""), file);
                continue;
            }
            source = ReadAll(*stream->GetStream());
        }
        // The chunk name is the name the skin gives (the multi-byte form of this platform is UTF-8).
        const wxScopedCharBuffer chunkName = file.utf8_str();
        if (Lua_LoadText(L, source.data(), source.size(), chunkName.data()) != 0)
        {
            LogError(wxS("Unable to load script \"%s\"\n%s"), file, CUtil::FromUTF8(lua_tostring(L, -1)));
            lua_pop(L, 1);
            continue;
        }
        Lua_CallTop(L, wxS("Unable to parse script \"") + file + wxS("\": "));
    }
}

CSkinInfo* CSkinXML::GetInfo()
{
    CToolkitLogScope toolkitLog;
    auto* info = new CSkinInfo;
    info->Name = GetName();
    info->Path = m_SkinFile;
    // Only the root's own "info" counts (one in an included file is not seen); no expansion here.
    if (const wxXmlNode* about = FindChild(m_Document.GetRoot(), wxS("info")))
    {
        auto text = [about](const wxString& name)
        {
            const wxXmlNode* child = FindChild(about, name);
            return child ? child->GetNodeContent() : wxString();
        };
        info->Version = text(wxS("version"));
        info->Author = text(wxS("author"));
        info->Email = text(wxS("email"));
        info->Homepage = text(wxS("homepage"));
        info->Comment = text(wxS("comment"));
        const wxString screenshot = text(wxS("screenshot"));
        if (!screenshot.empty())
        {
            info->Screenshot = GetFileURL(screenshot);
            info->Screenshot.Replace(wxS("\\"), wxS("/"));
        }
    }
    info->Flags = SKIN_INFO_XML | SKIN_INFO_TRAYICON;
    if (m_TooltipNode) info->Flags |= SKIN_INFO_TOOLTIP;
    if (m_AlarmNode) info->Flags |= SKIN_INFO_ALARM;
    for (const wxString& id : m_WindowIds)
    {
        info->WindowIds.Add(id);
        if (GetAttribute(m_Windows[id], wxS("default"), wxS("0")) == wxS("1")) info->DefaultWindows.Add(id);
    }
    CopyVariables(m_Variables, info->Variables);
    info->AddonNames = GetAddons();
    return info;
}

const wxArrayString* CSkinXML::GetLanguages() const { return &m_Languages; }
