// Skin model: CSkin, one loaded skin with its elements, colours and variables.
#pragma once

#include <wx/arrstr.h>
#include <wx/buffer.h>
#include <wx/string.h>
#include <map>

struct lua_State;
class CSkinInfo;

// ---- Variable records as a skin description hands them out (CSkinInfo). Kept in one block with the
// reader operations below until the skin object keeps its variables as these records itself. ----
/// One definition of a skin variable.
struct CSkinVariable
{
    bool hidden = false;
    wxString skin;   ///< empty when created; copied with the record
    wxString window; ///< empty when created; copied with the record
    wxString name;
    wxString defaultValue;
    wxString values; ///< the values the skin offers, as written
    wxString description;
};
/// Window id ("" for the skin's global variables) -> variable name -> definition.
using CSkinVariableMap = std::map<wxString, std::map<wxString, CSkinVariable>>;
// ---- end of the block ----

class CSkin
{
public:
    explicit CSkin(const wxString& name = wxEmptyString);
    virtual ~CSkin();

    wxString GetName() const { return m_Name; }

    /// Value of the key on the element of that name, else on the colour of that name; empty (and an
    /// error logged) when the name is neither.
    wxString Get(const wxString& name, const wxString& key) const;
    /// Sets the key on the element of that name, else on the colour; logs an error when it is neither.
    void Set(const wxString& name, const wxString& key, const wxString& value);

    /// The user's stored value of the window's variable (in the settings, by this skin's name and the
    /// window id as given) when not empty, else its default; empty when the variable is not defined.
    /// "Window.2" uses the definition of "Window".
    wxString GetVariable(const wxString& windowId, const wxString& name) const;
    /// Creates the window's variable or replaces the one of that name.
    void AddVariable(const wxString& windowId, const wxString& name, const wxString& defaultValue,
                     const wxString& description, const wxArrayString& values, bool hidden);

    /// Decodes the image bytes (type from fileName's extension) into a bitmap element elementName. Not
    /// built yet: the element becomes of type "bitmap" but the decoded image is not kept (the skin model
    /// holds no bitmaps yet); bytes that do not decode log a warning.
    virtual void CreateImage(const wxMemoryBuffer& data, const wxString& fileName, const wxString& elementName);
    /// Runs the scripts that the skin's description lists. Not built yet: runs none.
    virtual void LoadScripts(lua_State* L);
    /// Fills the skin's appearance list (categories) from its description. Not built yet: reads nothing.
    virtual void ReadCategories();

    /// Registers an element, or with isColor a colour, of that name: a new one has no keys, one registered
    /// before keeps its keys.
    void AddNamedEntry(const wxString& name, bool isColor);

    // ---- Reading a skin and describing it: what the skin manager asks of every reader. The skin.xml
    // reader (CSkinXML) overrides these; kept in one block for the merge with the skin object's rewrite,
    // which declares the whole set of reader operations. ----
    /// Reads the skin's description; false when the skin is unusable. The base has none: false.
    virtual bool Read(bool infoOnly);
    /// A new description of the skin, owned by the caller; null when the skin cannot describe itself.
    virtual CSkinInfo* GetInfo();
    /// The languages the skin names (owned by the skin), or null when it keeps no list.
    virtual const wxArrayString* GetLanguages() const;
    /// Adds a copy of every variable definition of the skin to target, under the same window id and name.
    void CopyVariables(CSkinVariableMap& target) const;
    // ---- end of the block ----

protected:
    struct Variable
    {
        wxString defaultValue;
        wxString description;
        wxArrayString values;
        bool hidden = false;
    };
    using KeyMap = std::map<wxString, wxString>;

    wxString m_Name;
    std::map<wxString, KeyMap> m_Elements;
    std::map<wxString, KeyMap> m_Colors;
    std::map<wxString, std::map<wxString, Variable>> m_Variables; ///< window id -> name -> variable
};
