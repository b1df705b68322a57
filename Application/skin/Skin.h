// Skin model: CSkin, one loaded skin. Owns what a reader produces that is not a window: the drawing
// elements and named colours, the variables and the skin-wide appearance categories. The readers derive
// from it; windows, items and scripts look its elements, colours and variables up by name.
#pragma once

#include "skin/Appearance.h"
#include "skin/SkinVariable.h"

#include <wx/arrstr.h>
#include <wx/buffer.h>
#include <wx/colour.h>
#include <wx/string.h>

#include <memory>
#include <unordered_map>

class CColor;
class CElement;
class CSkinContext;
class CSkinInfo;
class CTrayIcon;
struct lua_State;

class CSkin
{
public:
    /// The most bytes one file of a skin is read to (its description, an included file, a script, a
    /// picture, an INI skin's file): a skin is downloaded data, and an archive may hold a file that unpacks
    /// to gigabytes. A larger file is refused as a whole.
    static constexpr size_t MAX_FILE_BYTES = 8 * 1024 * 1024;

    /// The name the skin manager lists the skin by; never changes.
    explicit CSkin(const wxString& name);
    /// Deletes every element, colour, variable and appearance layer.
    virtual ~CSkin();
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;

    // ---- What a reader provides. The base is a skin without a description: it reads nothing. Windows are
    // ---- made by the builders (CSkinWindowMaker: CSkin::CreateWindow, CreateTooltip, CreateAlarm).
    /// Reads the description (infoOnly: only what GetInfo needs). Base: false.
    virtual bool Read(bool infoOnly);
    /// Creates the elements the description names. Base: false.
    virtual bool ReadElements();
    /// Creates the named colours; false when the skin has none (the result is not checked). Base: false.
    virtual bool ReadColors();
    /// Fills the appearance categories (once the script state exists). Base: nothing.
    virtual void ReadCategories();
    /// Gives the tray icon the skin's tray picture and actions. Base: nothing.
    virtual void SetupTrayIcon(CTrayIcon* trayIcon);

    /// The services of the window set the skin is loaded for, which the windows it makes work with (null:
    /// none, the windows work alone). The skin only carries it; it is defined and used by the windows.
    void SetContext(const CSkinContext* context) { m_Context = context; }
    const CSkinContext* GetContext() const { return m_Context; }

    // ---- Elements and colours
    /// The element of exactly that name; null for an empty name (silently) or a missing one (a warning).
    virtual CElement* GetElement(const wxString& name) const;
    /// Takes the element. An element of the same name stays (the new one goes, false) unless replace is
    /// set (the old one goes). Null: a warning and false.
    virtual bool AddElement(std::unique_ptr<CElement> element, bool replace);
    /// Decodes the bytes (type from fileName's extension, else detected) into the bitmap element
    /// elementName, replacing any element of that name. Bytes that do not decode: a warning, no change.
    virtual void CreateImage(const wxMemoryBuffer& data, const wxString& fileName, const wxString& elementName);
    /// Takes the colour, replacing one of the same name silently. Null: a warning and false.
    virtual bool AddColor(std::unique_ptr<CColor> color);
    /// The adjusted value of the colour of that name; for any other text the text read as "r,g,b[,a]"
    /// (missing components 255, so "" is opaque white).
    virtual wxColour GetColor(const wxString& text) const;

    // ---- Description
    /// A new description of the skin, or null. Base: null.
    virtual std::unique_ptr<CSkinInfo> GetInfo();
    /// The languages the skin's texts come in (owned by the skin), or null. Base: null.
    virtual const wxArrayString* GetLanguages() const;
    virtual wxString GetName() const;
    /// Runs the skin's scripts in the script state. Base: nothing (no scripts).
    virtual void LoadScripts(lua_State* L);

    // ---- Values by name (what the scripts' element functions call)
    /// Sets the key on the element of that name, else on the colour of that name; a warning when it is
    /// neither.
    virtual void Set(const wxString& name, const wxString& key, const wxString& value);
    /// The key's value on the element, else on the colour; "" with a warning when it is neither.
    virtual wxString Get(const wxString& name, const wxString& key) const;

    // ---- Variables
    /// The window's value of a variable: the user's non-empty value from the settings (by this skin's
    /// name and the window id as given), else the definition's default; "" when the variable is not
    /// defined. The definition is looked up without the instance suffix: "Main.2" uses "Main"'s.
    wxString GetVariable(const wxString& windowId, const wxString& name) const;
    /// Defines (or redefines) a variable of the window id as given ("" for skin-wide ones).
    void AddVariable(const wxString& windowId, const wxString& name, const wxString& defaultValue,
                     const wxString& description, const wxString& values, bool hidden);
    /// The definition of a variable for exactly that window id, or null.
    const CSkinVariable* FindVariable(const wxString& windowId, const wxString& name) const;
    const CSkinVariableMap& GetVariables() const { return m_Variables; }
    /// Adds to target a copy of every record of source, under the same window id and name.
    static void CopyVariables(const CSkinVariableMap& source, CSkinVariableMap& target);
    /// Deletes every record of the map.
    static void DeleteVariables(CSkinVariableMap& variables);

    /// The built-in tray picture "res/trayicon.png" of the resource archive as the element
    /// "default.trayicon" (31 frames, frame n showing day n); a second call keeps the first element.
    /// Returns the element's name.
    wxString CreateDefaultTrayIcon();

    /// The skin-wide appearance categories; items pass the skin as the fallback of their lookups.
    CAppearanceList& GetCategories() { return m_Categories; }
    const CAppearanceList& GetCategories() const { return m_Categories; }

    /// The name of the built-in tray picture element.
    static const wxString DEFAULT_TRAY_ICON;

protected:
    const wxString m_Name;
    CSkinVariableMap m_Variables;
    CAppearanceList m_Categories;
    std::unordered_map<wxString, std::unique_ptr<CElement>> m_Elements;
    std::unordered_map<wxString, std::unique_ptr<CColor>> m_Colors;
    const CSkinContext* m_Context = nullptr;
};
