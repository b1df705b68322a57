// Skin model: CSkinIni, a legacy skin of one INI file beside the bitmaps it names. It converts the file on
// load into what a skin.xml skin has (elements named "ini....", appearance layers, items) and owns the five
// item sets the converters fill; every window request clones the items of one set into a new window.
// The sections that make items and the windows are converted and made by CSkinIniBuilder (windows/build);
// this reader alone reads the skin's information, its variables, elements and profiles.
#pragma once

#include "skin/Skin.h"

#include <wx/dynarray.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

class CAction;
class wxFileConfig;

class CSkinIni : public CSkin
{
public:
    /// The windows (and their item sets) a legacy skin can make.
    enum ItemSet
    {
        SET_CALENDAR,   ///< the "Calendar" window
        SET_TODO_LIST,  ///< the "Todo List" window
        SET_EVENT_LIST, ///< the "Event List" window
        SET_ALARM,      ///< the alarm window
        SET_TOOLTIP,    ///< the tooltip window: exactly its background picture, then its list
        SET_COUNT,
        SET_NONE = -1 ///< the item is not kept
    };

    /// path: the INI file; nothing is read yet.
    CSkinIni(const wxString& path, const wxString& name);
    ~CSkinIni() override;

    /// Lists the file's sections and converts them (infoOnly: only reads what GetInfo needs; the sections
    /// that make items are converted by the builder only). Defines the
    /// variables "Visible_month", "Eventlist_width" and "Todolist_width" either way. True when some section
    /// was handled (infoOnly: a "Sorvandine" or "Background" section).
    bool Read(bool infoOnly) override;
    /// The built-in tray picture becomes the tray element; always true. Every other element is made by Read.
    bool ReadElements() override;
    /// Profiles fill the categories during Read: nothing more to do.
    void ReadCategories() override {}
    // The windows (CSkin::CreateWindow, CreateTooltip, CreateAlarm, SetupTrayIcon) are made by
    // CSkinIniBuilder.
    /// A new description: flags, the windows the information read found, the variables.
    std::unique_ptr<CSkinInfo> GetInfo() override;

    // ---- Value conversions shared by the section converters
    /// The Align value of a legacy align code (column in the low bits, row 16 centre, 32 bottom);
    /// TOP-LEFT for any unknown code.
    static int ConvertAlign(int code);
    /// Registers a bitmap (components 10: a digit strip) of the file named relative to the INI file's folder
    /// under elementName, without replacing. False when the name is empty or leaves the skin's folder.
    bool CreateBitmapElement(const wxString& bitmapName, int components, int separation, const wxString& elementName);
    /// Registers a font element from a legacy font text ("height/width/.../family/Face"), sized by the
    /// skin's FontScale. False (nothing made) for a text without "/".
    bool CreateFontElement(const wxString& fontText, const wxString& elementName);
    /// The colour text "r,g,b,a" of a hexadecimal legacy colour written blue, green, red; black when the
    /// text is no number.
    static wxString HexToColour(const wxString& text);
    /// A new action for a legacy command; null with a warning for an unknown one.
    static std::unique_ptr<CAction> ConvertCommand(const wxString& command);
    /// The origin of a numbered section's position: negative coordinates count from the right or bottom.
    static int OriginFromSigns(int x, int y);

    /// The font elements of the tooltip list and of the event list's items.
    static const wxString TOOLTIP_FONT;
    static const wxString EVENT_LIST_ITEM_FONT;
    /// The script functions the list and alarm parts run: the new event and new task editors from the strip
    /// above a list, and dismissing every due alarm from the alarm window.
    static const wxString SHOW_EVENT_DIALOG;
    static const wxString SHOW_TODO_DIALOG;
    static const wxString DISMISS_ALL;
    /// Every script function the converted actions of a legacy skin can name, each once. The program's
    /// global scripts define them all.
    static wxArrayString GetActionFunctions();

    /// The number the next time section's element gets ("ini.time.N"); it grows over the whole run.
    static int GetTimeElementCounter();
    const wxFileName& GetPath() const { return m_Path; }

protected:
    // ---- Dispatch
    /// One section by the full table; mainSeen and daysConverted carry over between sections.
    void ConvertSection(wxFileConfig& ini, const wxString& section, bool& mainSeen, bool& daysConverted);
    /// One section by the information table; true when it makes the read succeed.
    bool ReadSectionInfo(wxFileConfig& ini, const wxString& section, bool& mainSeen);
    /// Integer value of a key of the current section (base 10); a missing key or one that does not parse
    /// gives fallback.
    static int ReadInt(wxFileConfig& ini, const wxString& key, int fallback);
    /// The larger of the width key and left + right of the margins key.
    static int ListWidth(wxFileConfig& ini, const wxString& widthKey, const wxString& marginsKey);

    // ---- Fixed parts: the calendar, list, alarm and tooltip sections, and the numbered sections that
    // make items. They make items, so the builder converts them; this reader passes them over.
    virtual void ConvertBackground(wxFileConfig& /*ini*/) {}
    virtual void ConvertYear(wxFileConfig& /*ini*/) {}
    virtual void ConvertMonth(wxFileConfig& /*ini*/) {}
    virtual void ConvertDays(wxFileConfig& /*ini*/) {}
    virtual void ConvertToday(wxFileConfig& /*ini*/) {}
    virtual void ConvertWeekdays(wxFileConfig& /*ini*/) {}
    virtual void ConvertEvent(wxFileConfig& /*ini*/) {}
    virtual void ConvertWeekNumbers(wxFileConfig& /*ini*/) {}
    virtual void ConvertTodo(wxFileConfig& /*ini*/) {}
    virtual void ConvertToolTip(wxFileConfig& /*ini*/) {}
    virtual void ConvertMessageBox(wxFileConfig& /*ini*/) {}
    virtual void ConvertEventList(wxFileConfig& /*ini*/) {}
    virtual void ConvertTime(wxFileConfig& /*ini*/) {}
    virtual void ConvertImage(wxFileConfig& /*ini*/) {}
    virtual void ConvertButton(wxFileConfig& /*ini*/) {}

    // ---- Profiles
    void ConvertProfile(wxFileConfig& ini);

    /// The number of the next time section's element; the counter goes up by one.
    static int NextTimeElement();
    /// The location of a bitmap named relative to the INI file's folder; empty (with a warning) when the
    /// name leaves that folder.
    wxString GetBitmapLocation(const wxString& bitmapName) const;

    wxFileName m_Path;
    int m_DaysIgnoreToday = 0;
    int m_DaysIgnoreEvent = 0;
    int m_DaysX = 0, m_DaysY = 0, m_DaysW = 0, m_DaysH = 0;
    /// Given to the "Calendar" and tooltip windows; -1 lets them size themselves from their items.
    int m_CalendarWidth = -1, m_CalendarHeight = -1;
    int m_EventComponents = 0, m_EventSeparation = 0, m_EventAlign = 0;
    wxString m_EventListFont;
    int m_ListLayerAlign = 1; ///< TOP-LEFT, for the profile layers of the lists
    int m_EventListWidth = -1;
    wxArrayInt m_EventListItemPadding;
    wxArrayInt m_TodoItemPadding;
    int m_TodoWidth = -1;
    int m_IconLayer = 20; ///< layer of the next profile icon
    wxString m_TrayElement;
    bool m_HasTodoList = false;
    bool m_HasEventList = false;
    bool m_HasMessageBox = false;
};
