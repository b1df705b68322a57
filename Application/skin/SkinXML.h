// Skin model: CSkinXML, a skin read from its "skin.xml" description, in a folder or a ".zvskin" archive.
// It owns the parsed document (included files spliced in) and the lists of nodes that the element,
// colour, category and window readers create things from.
#pragma once

#include "skin/Skin.h"

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CElement;
class CElementBitmap;
class CColor;
class wxFSFile;
class wxInputStream;

/// Nodes of the skin's document in walk order; the document owns them.
using CXmlNodeList = std::vector<wxXmlNode*>;

class CSkinXML : public CSkin
{
public:
    /// How deep items may nest (groups and list rows inside each other); the items below are left out
    /// with an error.
    static constexpr int MAX_ITEM_NESTING = 64;

    /// skinFile: the ".zvskin" archive when zipped, else the folder skin's "skin.xml". Nothing is read yet.
    CSkinXML(const wxString& skinFile, const wxString& name, bool zipped);
    ~CSkinXML() override;

    /// Parses "skin.xml" and walks it: includes are spliced in, windows registered, variables,
    /// themes and languages read, and the element, colour, script and category nodes listed. False
    /// (with the reason logged) when the skin is unusable; a missing or low version only warns. The
    /// toolkit's own messages go to the program log meanwhile.
    bool Read(bool infoOnly) override;
    /// A new description: the texts of the root's "info" node, the screenshot's
    /// location, the flags, the window ids and default window ids in document order, a copy of the
    /// variables and the archive's add-ons. Only meaningful after a successful Read.
    std::unique_ptr<CSkinInfo> GetInfo() override;
    /// The languages the skin names, in document order (may be empty); owned by the skin.
    const wxArrayString* GetLanguages() const override;
    /// Creates the drawing elements of the element nodes in order and adds each without replacing: of
    /// two elements of one name the first stays (the second is logged). Nodes of other names are passed
    /// over. Font sizes are scaled by the skin's FontScale setting. Always true.
    bool ReadElements() override;
    /// Creates the named colours of the colour nodes in order; a later colour replaces an earlier one
    /// of the same name. Nodes not named "color" are passed over. Always true.
    bool ReadColors() override;
    /// Adds the appearance layers of every category node to the skin's categories under the node's
    /// "id"; a category without a usable layer adds nothing.
    void ReadCategories() override;
    /// Runs the source text of every script the skin lists, in order, in L; a script that does not
    /// open, does not compile (a precompiled chunk never does) or fails when run is logged and the next
    /// one runs. The scripts see the state's standard library.
    void LoadScripts(lua_State* L) override;

    // The windows and items of the description (CSkin::CreateWindow, CreateTooltip, CreateAlarm,
    // SetupTrayIcon, ReadItems and the list readers) are made by CSkinXMLBuilder (windows/build).

    /// The attribute's value (also when empty) when the node has it, else defaultValue; variable
    /// references expanded either way. Attribute names are case-sensitive.
    wxString GetAttribute(const wxXmlNode* node, const wxString& name, const wxString& defaultValue) const;
    /// Replaces the references "%name%" in text by the variable's value for the current window, else the
    /// global one. An unknown reference stays as written, except that a text ending in one loses its
    /// last "%".
    void ExpandVariables(wxString& text) const;
    /// The first direct child element whose name equals name ignoring case, or null.
    static wxXmlNode* FindChild(const wxXmlNode* node, const wxString& name);

    /// New layers (the caller takes them over) from the children of node named "appearance", in
    /// document order; one without an "element" is skipped with a warning.
    CAppearanceArray ReadAppearances(const wxXmlNode* node) const;
    /// Applies the node's "opacity" (unless written empty) and its non-empty "hue", "saturation",
    /// "value", "brightness" and "contrast" to the bitmap; what the node leaves out keeps its value.
    void ReadBitmapEffects(CElementBitmap* bitmap, const wxXmlNode* node) const;

    /// Where a file of the skin lies for the toolkit's virtual file system. relativePath is relative to
    /// the skin's root ("/" or "\\" separated); an absolute path, a drive or scheme prefix, or a ".." that
    /// climbs above the root is refused with a warning and gives an empty text.
    wxString GetFileURL(const wxString& relativePath) const;
    /// Opens a file of the skin for reading (read in place, archives included); null when it is refused
    /// (see GetFileURL) or cannot be opened.
    std::unique_ptr<wxFSFile> OpenFile(const wxString& relativePath) const;
    /// Names of the entries of the skin archive that end in ".zvskin-addon", in archive order; empty for
    /// folder skins and for archives whose file name does not end in ".zvskin".
    wxArrayString GetAddons() const;

    /// The path a skin-relative name stands for, "/" separated, without "." parts and with each ".."
    /// applied; false for an absolute path, a path that starts with a drive or scheme ("C:", "file:")
    /// or one whose ".." climbs above the root.
    static bool ResolvePath(const wxString& relativePath, wxString& resolved);

    /// Makes id the current window (the window scope of variable expansion) for its lifetime, as while
    /// the window of that id (instance suffix included) is being created.
    class CurrentWindow
    {
    public:
        CurrentWindow(CSkinXML& skin, const wxString& windowId);
        ~CurrentWindow();
        CurrentWindow(const CurrentWindow&) = delete;
        CurrentWindow& operator=(const CurrentWindow&) = delete;

    private:
        CSkinXML& m_Skin;
        wxString m_Previous;
    };

    // What the walk found, for the readers of elements, colours, categories and windows.
    const CXmlNodeList& GetElementNodes() const { return m_ElementNodes; }
    const CXmlNodeList& GetColorNodes() const { return m_ColorNodes; }
    const CXmlNodeList& GetScriptNodes() const { return m_ScriptNodes; }
    const CXmlNodeList& GetCategoryNodes() const { return m_CategoryNodes; }
    /// The "window" node of that id (exact case), or null.
    wxXmlNode* GetWindowNode(const wxString& id) const;
    /// The ids of the registered windows in document order.
    const wxArrayString& GetWindowIds() const { return m_WindowIds; }
    /// The last "tooltip", "trayicon" and "alarm" nodes met, or null.
    wxXmlNode* GetTooltipNode() const { return m_TooltipNode; }
    wxXmlNode* GetTrayIconNode() const { return m_TrayIconNode; }
    wxXmlNode* GetAlarmNode() const { return m_AlarmNode; }
    const wxString& GetCurrentWindowId() const { return m_CurrentWindowId; }
    const wxString& GetSkinFile() const { return m_SkinFile; }
    bool IsZipped() const { return m_Zipped; }

protected:
    /// Walks first and its following siblings depth-first in document order; sets error on the first
    /// error and stops there.
    void ParseNodes(wxXmlNode* first, bool& error);

private:
    /// Splices the file of an "include" node in as its only child; false (logged) when it fails (also
    /// beyond the skin's number of includes). On success resolved is the file's skin-relative path.
    bool ReadInclude(wxXmlNode* node, wxString& resolved);
    /// The whole stream (the skin's file of that name) as bytes; false (logged) when it holds more than
    /// MAX_FILE_BYTES or the program is asked to end meanwhile.
    static bool ReadSkinFile(wxInputStream& stream, const wxString& name, std::string& bytes);
    /// Builds document from the text of the skin's file of that name once its nodes were counted within
    /// the skin's limits (logged when not); false when they are not, or the text is no XML.
    bool LoadDocument(const std::string& bytes, const wxString& name, wxXmlDocument& document);
    bool RegisterWindow(wxXmlNode* node);
    /// A new element for an element node, or null for a node of another name.
    std::unique_ptr<CElement> CreateElement(const wxXmlNode* node, int fontScale) const;
    /// A new colour for a "color" node.
    std::unique_ptr<CColor> CreateColor(const wxXmlNode* node) const;
    void ReadVariables(const wxXmlNode* node);
    void ReadThemes(const wxXmlNode* node);
    void ReadLanguages(const wxXmlNode* node);
    /// A variable's value for the current window, else the global one; empty when neither is set.
    wxString LookUpVariable(const wxString& name) const;

    wxString m_CurrentWindowId;
    wxString m_SkinFile;
    wxXmlDocument m_Document;
    CXmlNodeList m_ElementNodes;
    CXmlNodeList m_ColorNodes;
    CXmlNodeList m_ScriptNodes;
    CXmlNodeList m_CategoryNodes;
    std::map<wxString, wxXmlNode*> m_Windows; ///< window id (case-sensitive) -> "window" node
    wxArrayString m_WindowIds;                ///< the keys of m_Windows in document order
    wxXmlNode* m_TooltipNode = nullptr;
    wxXmlNode* m_TrayIconNode = nullptr;
    wxXmlNode* m_AlarmNode = nullptr;
    bool m_Zipped;
    wxArrayString m_Languages;
    /// Skin-relative paths of the includes being walked, outermost first: catches an include cycle.
    std::vector<wxString> m_OpenIncludes;
    /// The include nodes and element nodes read by this Read so far.
    size_t m_IncludesRead = 0;
    size_t m_NodesRead = 0;
};
