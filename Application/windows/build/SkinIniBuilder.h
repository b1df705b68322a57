// Skin windows: CSkinIniBuilder, a legacy INI skin that also converts the sections that make items (clocks,
// pictures, buttons and the fixed calendar, list, alarm and tooltip parts) into its five item sets, and
// makes the windows of clones of a set. The reader in skin/ reads the file, its variables, elements and
// profiles; this builder, above the items it makes, converts the rest.
#pragma once

#include "skin/SkinIni.h"
#include "windows/build/SkinWindowMaker.h"
#include "windows/shell/Item.h"

#include <memory>
#include <vector>

class CAppearance;
class CItemCalendar;
class CItemGroupItem;
class CItemList;
class wxColour;

class CSkinIniBuilder : public CSkinIni, public CSkinWindowMaker
{
public:
    using CSkinIni::CSkinIni;
    /// Deletes the items of every set.
    ~CSkinIniBuilder() override;

    /// A new window of clones of the "Calendar", "Event List" or "Todo List" set; the window id may carry
    /// an instance suffix. Null with a warning for any other id.
    std::unique_ptr<CWindowContainer> CreateWindow(const wxString& windowId) override;
    /// A new tooltip window when the tooltip set holds exactly its two items, else null.
    std::unique_ptr<CWindowTooltip> CreateTooltip() override;
    /// A new alarm window of clones of the alarm set, also when the set is empty.
    std::unique_ptr<CWindowAlarm> CreateAlarm() override;
    /// Gives the tray icon this skin and the tray element.
    void SetupTrayIcon(CTrayIcon* trayIcon) override;

    /// The items converted into a set, in order (owned by the skin).
    std::vector<CItem*> GetItems(ItemSet set) const;

protected:
    void ConvertBackground(wxFileConfig& ini) override;
    void ConvertYear(wxFileConfig& ini) override;
    void ConvertMonth(wxFileConfig& ini) override;
    void ConvertDays(wxFileConfig& ini) override;
    void ConvertToday(wxFileConfig& ini) override;
    void ConvertWeekdays(wxFileConfig& ini) override;
    void ConvertEvent(wxFileConfig& ini) override;
    void ConvertWeekNumbers(wxFileConfig& ini) override;
    void ConvertTodo(wxFileConfig& ini) override;
    void ConvertToolTip(wxFileConfig& ini) override;
    void ConvertMessageBox(wxFileConfig& ini) override;
    void ConvertEventList(wxFileConfig& ini) override;
    void ConvertTime(wxFileConfig& ini) override;
    void ConvertImage(wxFileConfig& ini) override;
    void ConvertButton(wxFileConfig& ini) override;

private:
    /// Gives the list a header row and layer copied from the event list's (group and template 0).
    void AddHeaderTemplate(CItemList* list);
    /// Registers a picture element of the tooltip's balloon in the colour: frames 1 to 4 with the tail at
    /// the bottom left, bottom right, top left and top right, for the corner the tip opens at.
    void CreateBalloonElement(const wxString& elementName, const wxColour& colour);
    /// The element of a calendar part: a bitmap from its "...BitmapName" key when its rasterizer is "BITMAP",
    /// else a font from its "...Font" key. False when nothing was made.
    bool CreatePartElement(wxFileConfig& ini, const wxString& prefix, const wxString& elementName, int components,
                           int separation);
    /// The last days item of the Calendar set; null (with the warning) when there is none.
    CItemCalendar* FindDays(const wxChar* warning) const;
    /// Gives the item to a set, or drops it for SET_NONE.
    void AddToSet(ItemSet set, std::unique_ptr<CItem> item);
    /// Deletes the items of a set.
    void ClearSet(ItemSet set);

    /// The event list's header layer and row: owned by the event list, used only while the skin reads (a
    /// task list converted later gets a copy).
    CAppearance* m_HeaderLayer = nullptr;
    CItemGroupItem* m_HeaderRow = nullptr;
    std::vector<std::unique_ptr<CItem>> m_Sets[SET_COUNT];
};
