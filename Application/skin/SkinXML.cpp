// Skin model: the skin.xml reader: opening the description (folder or archive, read in place through
// the virtual file system), the walk over its nodes, includes, window registration, variables and their
// expansion, languages, scripts, the skin's description and its add-ons.
//
// A skin is downloaded data: every file it names goes through ResolvePath, which keeps it inside the
// skin (and, in a folder, its real path must stay there too); an include chain can neither loop nor nest
// without bound; no file is read beyond CSkin::MAX_FILE_BYTES, a skin's includes and nodes are counted
// against limits before a document is built, and a request to end stops the reading at once.
#include "skin/SkinXML.h"
#include "skin/SkinArchiveFSHandler.h"
#include "skin/SkinInfo.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "data/LuaCall.h"
#include "platform/FileAccess.h"
#include "platform/Process.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <expat.h>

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
/// How many include nodes one skin may read in all: a few files that include each other several times
/// over would otherwise be read millions of times.
constexpr size_t MAX_INCLUDES = 256;
/// How many element nodes one skin may have, over all its files (a real skin has hundreds).
constexpr size_t MAX_NODES = 50000;
/// How deep the nodes of one file may nest. The walks over the document do not use the stack for it; the
/// toolkit frees a document recursively, which this depth leaves far from the stack's end.
constexpr int MAX_NESTING = 16384;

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

/// The nodes of a text, counted by expat before the toolkit builds a document of it: the count stops at the
/// first node beyond a limit (or at a request to end), so a text that would make too big or too deep a
/// tree is never built.
class NodeCensus
{
public:
    /// Counts the element nodes of the text; false when they exceed nodeLimit, nest deeper than
    /// MAX_NESTING or the program is ending (why says which). Text that is no well-formed XML counts as
    /// far as it goes: the toolkit's reading refuses it afterwards.
    bool Count(const std::string& text, size_t nodeLimit, wxString& why)
    {
        m_Limit = nodeLimit;
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (!parser)
        {
            why = wxS("there is too little memory to read it");
            return false;
        }
        m_Parser = parser;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &NodeCensus::Start, &NodeCensus::End);
        // Counted in any encoding the declaration names: single bytes are enough to see the nodes.
        XML_SetUnknownEncodingHandler(parser, &NodeCensus::AnyEncoding, nullptr);
        constexpr size_t CHUNK = 1 << 20;
        bool stopped = false;
        for (size_t at = 0; at <= text.size() && !m_Over && !stopped; at += CHUNK)
        {
            const size_t length = std::min(CHUNK, text.size() - at);
            const bool last = at + length >= text.size();
            if (XML_Parse(parser, text.data() + at, static_cast<int>(length), last) == XML_STATUS_ERROR) break;
            stopped = Platform::TerminationRequested();
            if (last) break;
        }
        XML_ParserFree(parser);
        if (stopped)
            why = wxS("the program is ending");
        else if (m_Deepest > MAX_NESTING)
            why = wxString::Format(wxS("its nodes nest deeper than %d levels"), MAX_NESTING);
        else if (m_Over)
            why = wxString::Format(wxS("the skin has more than %lu nodes"), static_cast<unsigned long>(MAX_NODES));
        return why.empty();
    }
    size_t Nodes() const { return m_Nodes; }

private:
    static void XMLCALL Start(void* data, const XML_Char*, const XML_Char**)
    {
        auto* census = static_cast<NodeCensus*>(data);
        ++census->m_Nodes;
        census->m_Deepest = std::max(census->m_Deepest, ++census->m_Depth);
        if (census->m_Nodes > census->m_Limit || census->m_Depth > MAX_NESTING)
        {
            census->m_Over = true;
            XML_StopParser(census->m_Parser, XML_FALSE);
        }
    }
    static void XMLCALL End(void* data, const XML_Char*) { --static_cast<NodeCensus*>(data)->m_Depth; }
    static int XMLCALL AnyEncoding(void*, const XML_Char*, XML_Encoding* info)
    {
        for (int i = 0; i < 256; ++i) info->map[i] = i;
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }

    XML_Parser m_Parser = nullptr;
    size_t m_Limit = 0, m_Nodes = 0;
    int m_Depth = 0, m_Deepest = 0;
    bool m_Over = false;
};
} // namespace

bool CSkinXML::ReadSkinFile(wxInputStream& stream, const wxString& name, std::string& bytes)
{
    bytes.clear();
    char buffer[65536];
    for (;;)
    {
        if (Platform::TerminationRequested())
        {
            LogError(wxS("Reading the file \"%s\" of the skin stopped: the program is ending."), name);
            return false;
        }
        stream.Read(buffer, sizeof buffer);
        const size_t read = stream.LastRead();
        if (read == 0) break;
        if (bytes.size() + read > MAX_FILE_BYTES)
        {
            LogError(wxS("The file \"%s\" of the skin is larger than %lu MB: it is not read."), name,
                     static_cast<unsigned long>(MAX_FILE_BYTES / (1024 * 1024)));
            bytes.clear();
            return false;
        }
        bytes.append(buffer, read);
    }
    return true;
}

bool CSkinXML::LoadDocument(const std::string& bytes, const wxString& name, wxXmlDocument& document)
{
    NodeCensus census;
    wxString why;
    if (!census.Count(bytes, MAX_NODES - std::min(MAX_NODES, m_NodesRead), why))
    {
        LogError(wxS("The file \"%s\" of the skin is not read: %s."), name, why);
        return false;
    }
    m_NodesRead += census.Nodes();
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return document.Load(stream, wxS("UTF-8"));
}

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
    // A link inside a folder skin may lead anywhere: what it leads to must lie in the skin as well.
    if (!Platform::LiesInside(folder + wxS("/") + resolved, folder))
    {
        LogWarning(wxS("CSkinXML::GetFileURL(): The file \"%s\" leads outside the skin through a link and is not "
                       "opened."),
                   relativePath);
        return wxEmptyString;
    }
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
    m_IncludesRead = 0;
    m_NodesRead = 0;

    std::string bytes;
    {
        std::unique_ptr<wxFSFile> file = OpenFile(SKIN_FILE_NAME);
        if (!file || !file->GetStream())
        {
            LogError(wxS("Unable to open skin.xml from file: %s"), wxFileName(m_SkinFile).GetAbsolutePath());
            return false;
        }
        if (!ReadSkinFile(*file->GetStream(), SKIN_FILE_NAME, bytes)) return false;
    }
    if (!LoadDocument(bytes, SKIN_FILE_NAME, m_Document))
    {
        LogError(wxS("Unable to read the file: skin.xml"));
        return false;
    }
    bytes = std::string();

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
    // Depth first in document order, with a stack of its own: a skin may nest its nodes thousands deep.
    // Each entry is where the walk goes on once a node's children are done, and whether those children
    // were an included file's.
    std::vector<std::pair<wxXmlNode*, bool>> resume;
    wxXmlNode* node = first;
    while (!error)
    {
        if (!node)
        {
            if (resume.empty()) return;
            node = resume.back().first;
            if (resume.back().second) m_OpenIncludes.pop_back();
            resume.pop_back();
            continue;
        }
        if (!IsElement(node))
        {
            node = node->GetNext();
            continue;
        }
        if (Platform::TerminationRequested())
        {
            LogError(wxS("CSkinXML::ParseNodes(): Reading the skin stopped: the program is ending."));
            error = true;
            return;
        }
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
        if (wxXmlNode* children = node->GetChildren())
        {
            resume.emplace_back(node->GetNext(), !include.empty());
            if (!include.empty()) m_OpenIncludes.push_back(include);
            node = children;
        }
        else
            node = node->GetNext();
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
    if (++m_IncludesRead > MAX_INCLUDES)
    {
        LogError(wxS("CSkinXML::ParseNodes(): The skin includes more than %lu files at the file \"%s\"."),
                 static_cast<unsigned long>(MAX_INCLUDES), file);
        return false;
    }
    std::string bytes;
    {
        std::unique_ptr<wxFSFile> stream = OpenFile(file);
        if (!stream || !stream->GetStream())
        {
            LogError(wxS("Failed to load the file \"%s\"."), file);
            return false;
        }
        LogInfo(wxS("Reading file %s"), file);
        if (!ReadSkinFile(*stream->GetStream(), file, bytes)) return false;
    }
    wxXmlDocument included;
    if (!LoadDocument(bytes, file, included) || !included.GetRoot())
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
            if (!ReadSkinFile(*stream->GetStream(), file, source)) continue;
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

std::unique_ptr<CSkinInfo> CSkinXML::GetInfo()
{
    CToolkitLogScope toolkitLog;
    auto info = std::make_unique<CSkinInfo>();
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
