// Dialogs: the options dialog's Skins page: the installed skins (and, in the advanced mode, their windows),
// the active windows with their own settings, the skin information view, and what OK stores of them.
#include "dialogs/DialogOptions.h"

#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "core/Log.h"
#include "core/Util.h"
#include "dialogs/DialogSkinSettings.h"
#include "dialogs/HtmlWindow.h"
#include "dialogs/HyperLink.h"
#include "dialogs/ResourceImage.h"
#include "dialogs/TreeData.h"
#include "skin/SkinArchiveFSHandler.h"
#include "skin/SkinInfo.h"
#include "skin/SkinManager.h"
#include "skin/SkinVariable.h"
#include "windows/shell/SkinContext.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace
{
/// The pictures of both trees' image lists, in index order.
enum SkinTreeImage
{
    IMAGE_SKIN,     ///< a skin.xml skin
    IMAGE_INI_SKIN, ///< a legacy INI skin
    IMAGE_ALARM,
    IMAGE_TOOLTIP,
    IMAGE_TRAYICON,
    IMAGE_WINDOW,
};
// The position of a path here is its index in the image list, so the order must match
// SkinTreeImage entry by entry. A new picture needs a new enum value at the same place, otherwise
// the items after it show the wrong icon.
const wxChar* const SKIN_TREE_PICTURES[] = {wxS("res/icon-skin.png"),     wxS("res/icon-skin2.png"),
                                            wxS("res/icon-alarm.png"),    wxS("res/icon-tooltip.png"),
                                            wxS("res/icon-trayicon.png"), wxS("res/icon-window.png")};
constexpr int TREE_PICTURE_SIZE = 14;

/// The window ids that have a group of their own, each holding at most one window.
const wxString ALARM_WINDOW = wxS("Alarm");
const wxString TOOLTIP_WINDOW = wxS("Tooltip");
const wxString TRAY_WINDOW = wxS("TrayIcon");

/// Where "Get more skins..." leads.
const wxString SKINS_WEB_PAGE = wxS("http://www.sorvandine.invalid/skins");

/// The tray's mouse-action keys, and the older key a double left click was stored under before.
const wxChar* const MOUSE_ACTION_KEYS[] = {wxS("LeftClickAction"),         wxS("MiddleClickAction"),
                                           wxS("RightClickAction"),        wxS("DoubleLeftClickAction"),
                                           wxS("DoubleMiddleClickAction"), wxS("DoubleRightClickAction")};
const wxString OLD_DOUBLE_CLICK_KEY = wxS("DoubleClickAction");

/// Every picture at its place; a picture that cannot be read leaves its place empty, so the others
/// keep their indexes.
wxImageList* MakeTreeImages()
{
    auto* images = new wxImageList(TREE_PICTURE_SIZE, TREE_PICTURE_SIZE, true);
    for (const wxChar* entry : SKIN_TREE_PICTURES)
    {
        wxImage picture = CResourceImage::Load(entry);
        if (!picture.IsOk())
        {
            picture.Create(TREE_PICTURE_SIZE, TREE_PICTURE_SIZE);
            picture.InitAlpha();
            std::fill(picture.GetAlpha(), picture.GetAlpha() + TREE_PICTURE_SIZE * TREE_PICTURE_SIZE, 0);
        }
        else if (picture.GetWidth() != TREE_PICTURE_SIZE || picture.GetHeight() != TREE_PICTURE_SIZE)
            picture.Rescale(TREE_PICTURE_SIZE, TREE_PICTURE_SIZE, wxIMAGE_QUALITY_HIGH);
        // Each pass reaches this line with a picture of exactly the list's size, whichever branch
        // it took, so list index and array position stay equal.
        images->Add(wxBitmap(picture));
    }
    return images;
}

/// Whether the screenshot is a picture inside the skin's own file or folder, as the skin reader makes it:
/// the skin's archive entry or a path below the skin's folder, with no step back up. Anything else
/// (another file, a web address) is not shown.
bool ScreenshotInsideSkin(const CSkinInfo& info)
{
    const wxString& shot = info.Screenshot;
    if (shot.empty() || info.Path.empty()) return false;
    // The two accepted beginnings. For a skin at skins/Demo/skin.xml whose name needs no escaping
    // they are "file:skins/Demo/skin.xml#zip:/" and "skins/Demo/". StartsWith puts what follows
    // the matching one into rest, and only that remainder is examined further.
    const wxString archive = wxS("file:") + CUtil::EscapeFileName(info.Path) + wxS("#zip:/");
    const wxString folder = CUtil::EscapeFileName(wxFileName(info.Path).GetPath()) + wxS("/");
    wxString rest;
    if (!shot.StartsWith(archive, &rest) && !shot.StartsWith(folder, &rest)) return false;
    // The '\0' turns off wxSplit's escape character, so the text is cut at slashes alone.
    // "img/shot.png" passes; "img/../../shot.png" fails on "..", and "img//shot.png" on its empty
    // part. A "#" or ":" in a part would start another archive step or protocol.
    for (const wxString& part : wxSplit(rest, '/', '\0'))
        if (part.empty() || part == wxS("..") || part.Contains(wxS("#")) || part.Contains(wxS(":"))) return false;
    return true;
}

// Gives null for an invalid id as well as for an item without CTreeData, such as a group or a
// skin, so callers must test the result. The data belongs to the tree and goes with its item;
// don't keep the pointer across a deletion.
CTreeData* DataOf(const wxTreeCtrl* tree, const wxTreeItemId& item)
{
    return item.IsOk() ? dynamic_cast<CTreeData*>(tree->GetItemData(item)) : nullptr;
}

/// The children of item, in order.
std::vector<wxTreeItemId> ChildrenOf(const wxTreeCtrl* tree, const wxTreeItemId& item)
{
    // The ids are gathered before the caller starts working, so relabelling or adding items in its
    // loop can't disturb the walk through the cookie.
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk(); child = tree->GetNextChild(item, cookie))
        children.push_back(child);
    return children;
}
} // namespace

// Builds the page in a fixed order: controls from the layout, skin information, the active-windows
// tree from the configuration, event bindings, and last the skins tree through OnToggleAdvanced.
// If the layout lacks a needed part it returns early with the handlers unbound; the other methods
// test the tree pointers for that case.
void CDialogOptions::CreateSkinsPage()
{
    wxPanel* page = wxXmlResource::Get()->LoadPanel(this, wxS("SkinsPanel"));
    if (!page)
    {
        LogError(wxS("CDialogOptions::CreateSkinsPage(): The layout has no panel SkinsPanel"));
        // An empty panel takes the page's slot, so m_Pages holds a window here even when the
        // layout could not be loaded.
        m_Pages[PAGE_SKINS] =
            new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
        return;
    }
    m_Pages[PAGE_SKINS] = page;
    // wxDynamicCast gives null when a control is missing or of another class. The two trees, the
    // Advanced button and the row are required and checked together below; the add, remove and
    // settings buttons are optional, so each use of them tests the pointer.
    m_SkinTree = wxDynamicCast(page->FindWindow(ID_SKINS_TREE), wxTreeCtrl);
    m_ActiveTree = wxDynamicCast(page->FindWindow(ID_SKINS_ACTIVE_TREE), wxTreeCtrl);
    m_AddWindowButton = wxDynamicCast(page->FindWindow(ID_SKINS_ADD), wxButton);
    m_RemoveWindowButton = wxDynamicCast(page->FindWindow(ID_SKINS_REMOVE), wxButton);
    m_AdvancedButton = wxDynamicCast(page->FindWindow(ID_SKINS_TOGGLE_ADVANCED), wxButton);
    m_SkinSettingsButton = wxDynamicCast(page->FindWindow(ID_SKINS_SETTINGS), wxButton);
    // The first item of the page's sizer must itself be a sizer, otherwise GetSizer gives null and
    // the check below rejects the page. size_t(0) selects the overload taking an index; a plain 0
    // would also fit those taking a pointer.
    if (page->GetSizer() && page->GetSizer()->GetItemCount() > 0)
        m_SkinsRow = page->GetSizer()->GetItem(size_t(0))->GetSizer();
    // Three items are the minimum because OnToggleAdvanced shows and hides the row's items 1 and 2
    // by index.
    if (!m_SkinTree || !m_ActiveTree || !m_AdvancedButton || !m_SkinsRow || m_SkinsRow->GetItemCount() < 3)
    {
        // A page that cannot show the active windows must not store them: OK leaves them as they are.
        LogError(wxS("CDialogOptions::CreateSkinsPage(): The layout SkinsPanel lacks the skin trees"));
        m_SkinTree = m_ActiveTree = nullptr;
        return;
    }

    // The information view takes the place the layout keeps for it (or goes below the trees).
    m_SkinInfoView =
        new CHtmlWindow(page, ID_SKINS_INFO, wxDefaultPosition, wxSize(-1, 160), wxHW_SCROLLBAR_AUTO | wxBORDER_THEME);
    // Replace, searching nested sizers too, puts the view in the placeholder's sizer item but
    // doesn't delete the placeholder, hence the Destroy. When there is no placeholder, the view is
    // inserted at index 1, right after the row of trees.
    wxWindow* place = page->FindWindow(wxS("SkinInfoView"));
    if (place && page->GetSizer()->Replace(place, m_SkinInfoView, true))
        place->Destroy();
    else
        page->GetSizer()->Insert(1, m_SkinInfoView, 2, wxEXPAND | wxALL, 4);
    if (wxWindow* linkPlace = page->FindWindow(ID_SKINS_LINK_PLACE))
        if (wxSizer* row = linkPlace->GetContainingSizer())
            row->Insert(0, new CHyperLink(linkPlace->GetParent(), wxID_ANY, _("Get more skins..."), SKINS_WEB_PAGE), 0,
                        wxALL | wxALIGN_CENTER_VERTICAL, 2);

    // This must come before the active windows are read below, since GetWindowVariables looks the
    // skins up in m_SkinInfos. Names already in the map keep their entry. An entry may be null,
    // and the readers of the map check for that.
    if (m_Services.skins)
        for (const wxString& name : m_Services.skins->GetSkinNames())
            if (!m_SkinInfos.count(name)) m_SkinInfos[name] = m_Services.skins->GetSkinInfo(name);

    // AssignImageList makes the tree the owner of its list, so each tree needs a list of its own;
    // one shared list would be deleted twice.
    m_SkinTree->AssignImageList(MakeTreeImages());
    m_ActiveTree->AssignImageList(MakeTreeImages());
    m_RightArrow = CResourceImage::Load(wxS("res/arrow-right.png"));
    m_LeftArrow = CResourceImage::Load(wxS("res/arrow-left.png"));
    if (m_RemoveWindowButton && m_LeftArrow.IsOk()) m_RemoveWindowButton->SetBitmap(wxBitmap(m_LeftArrow));
    if (m_AddWindowButton && m_RightArrow.IsOk()) m_AddWindowButton->SetBitmap(wxBitmap(m_RightArrow));

    // The tree has exactly three levels: root, the four groups, and windows. The handlers tell a
    // group from a window by whether its parent is this root.
    const wxTreeItemId root = m_ActiveTree->AddRoot(wxS("ROOT"));
    m_AlarmGroup = m_ActiveTree->AppendItem(root, _("Alarm"), IMAGE_ALARM);
    m_TooltipGroup = m_ActiveTree->AppendItem(root, _("Tooltip"), IMAGE_TOOLTIP);
    m_TrayGroup = m_ActiveTree->AppendItem(root, _("TrayIcon"), IMAGE_TRAYICON);
    m_WindowsGroup = m_ActiveTree->AppendItem(root, _("Windows"), IMAGE_WINDOW);

    if (const CConfig* config = Settings())
        for (const std::unique_ptr<CActiveWindow>& active : config->ActiveWindows)
        {
            if (!active) continue;
            const wxString& skin = active->skin;
            const wxString& name = active->name;
            auto data = std::make_unique<CTreeData>();
            // The name is split into id and number because the skin declares its variables by id
            // alone, while the settings read below are stored under the full name. A window with
            // id Clock and instance 2 in skin Demo gets the label "Demo - Clock.2"; instance 0
            // adds no suffix.
            CUtil::SplitNameNumber(name, data->window, &data->instance);
            data->skin = skin;
            data->scale = config->WindowScale.Get(skin, name);
            data->visible = config->WindowVisible.Get(skin, name);
            data->growUpwards = config->GrowUpwards.Get(skin, name);
            // With false, stored values replace the skin's defaults, so the item starts with what
            // the user last saved.
            data->variables = GetWindowVariables(skin, name, false);
            data->mouseActions = GetMouseActions(skin, name);
            data->calendarFilter = CUtil::StringToArray(config->CalendarFilter.Get(skin, name), wxS(";"));
            data->includedCategories = CUtil::StringToArray(config->IncludedCategories.Get(skin, name), wxS(";"));
            data->excludedCategories = CUtil::StringToArray(config->ExcludedCategories.Get(skin, name), wxS(";"));
            const wxTreeItemId group = ActiveGroupOf(name);
            wxString label = skin + wxS(" - ") + wxGetTranslation(data->window);
            if (data->instance) label += wxString::Format(wxS(".%i"), data->instance);
            // release() passes the data to the tree, which deletes it together with the item.
            m_ActiveTree->AppendItem(group, label, m_ActiveTree->GetItemImage(group), -1, data.release());
        }
    for (const wxTreeItemId& group : {m_AlarmGroup, m_TooltipGroup, m_TrayGroup, m_WindowsGroup})
        m_ActiveTree->Expand(group);

    // The controls sit inside the page, but their command and tree events travel up to the dialog,
    // where these bindings catch them by id.
    Bind(wxEVT_BUTTON, &CDialogOptions::OnToggleAdvanced, this, ID_SKINS_TOGGLE_ADVANCED);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnSkinSettings, this, ID_SKINS_SETTINGS);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnAddWindow, this, ID_SKINS_ADD);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnRemoveWindow, this, ID_SKINS_REMOVE);
    Bind(wxEVT_TREE_SEL_CHANGED, &CDialogOptions::OnSkinTreeSelection, this, ID_SKINS_TREE);
    Bind(wxEVT_TREE_SEL_CHANGED, &CDialogOptions::OnSkinTreeSelection, this, ID_SKINS_ACTIVE_TREE);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CDialogOptions::OnActiveWindowActivated, this, ID_SKINS_ACTIVE_TREE);
    // The Delete key in the active windows does what the remove button does.
    Bind(
        wxEVT_TREE_KEY_DOWN,
        [this](wxTreeEvent& event)
        {
            if (event.GetKeyCode() != WXK_DELETE)
            {
                // Keys other than Delete are passed on, so the tree still handles them itself.
                event.Skip();
                return;
            }
            wxCommandEvent remove(wxEVT_BUTTON, ID_SKINS_REMOVE);
            OnRemoveWindow(remove);
        },
        ID_SKINS_ACTIVE_TREE);

    // The toggle negates the flag again: the page opens in the stored mode, its skins tree filled.
    const CConfig* config = Settings();
    // With a stored true, this sets false and the toggle turns it into true. Without a
    // configuration it sets true, and the page opens in the simple mode.
    m_AdvancedSkin = !(config && config->AdvancedSkin);
    wxCommandEvent toggle(wxEVT_BUTTON, ID_SKINS_TOGGLE_ADVANCED);
    OnToggleAdvanced(toggle);
}

// The id is compared exactly and with regard to case; whatever matches none of the three special
// ids belongs to the Windows group.
wxTreeItemId CDialogOptions::ActiveGroupOf(const wxString& windowId) const
{
    if (windowId == ALARM_WINDOW) return m_AlarmGroup;
    if (windowId == TOOLTIP_WINDOW) return m_TooltipGroup;
    if (windowId == TRAY_WINDOW) return m_TrayGroup;
    return m_WindowsGroup;
}

// Switches the mode and rebuilds the skins tree from nothing, because only the advanced mode lists
// windows below the skins. The previous selection is not carried over: the skin of the first
// configured active window is selected instead.
void CDialogOptions::OnToggleAdvanced(wxCommandEvent&)
{
    if (!m_SkinTree) return;
    m_AdvancedSkin = !m_AdvancedSkin;
    m_SkinsRow->Show(size_t(1), m_AdvancedSkin);
    m_SkinsRow->Show(size_t(2), m_AdvancedSkin);
    if (m_SkinSettingsButton) m_SkinSettingsButton->Show(m_AdvancedSkin);
    m_AdvancedButton->SetLabel(m_AdvancedSkin ? _("<<< Simple") : _("Advanced >>>"));
    // Showing or hiding sizer items doesn't move anything by itself; the new layout takes effect
    // here.
    m_Pages[PAGE_SKINS]->Layout();

    wxTreeItemId root = m_SkinTree->GetRootItem();
    // A tree can have only one root. The first call, from CreateSkinsPage, adds it; later calls
    // keep it and empty it.
    if (root.IsOk())
        m_SkinTree->DeleteChildren(root);
    else
        root = m_SkinTree->AddRoot(wxS("ROOT"));
    const CConfig* config = Settings();
    // Stays empty when there is no configuration, no active window or a null first entry. No skin
    // is then preselected, unless one has an empty name.
    const wxString activeSkin = config && !config->ActiveWindows.empty() && config->ActiveWindows[0]
                                    ? config->ActiveWindows[0]->skin
                                    : wxString();
    wxTreeItemId chosen;
    const wxArrayString names = m_Services.skins ? m_Services.skins->GetSkinNames() : wxArrayString();
    for (const wxString& name : names)
    {
        auto found = m_SkinInfos.find(name);
        // The names are asked for again on every toggle, while the information was gathered once
        // when the page was made. A skin without an entry in the map is left out of the tree.
        if (found == m_SkinInfos.end()) continue;
        const CSkinInfo* info = found->second.get();
        if (!info)
        {
            LogDebug(wxS("Skin %s doesn't have any info -> Ignored."), name);
            continue;
        }
        const wxTreeItemId skinItem =
            m_SkinTree->AppendItem(root, name, (info->Flags & SKIN_INFO_INI) ? IMAGE_INI_SKIN : IMAGE_SKIN);
        if (m_AdvancedSkin)
        {
            // The item shows the translated name, so the data keeps the untranslated id for
            // AddActiveWindow. The skin is not stored here; it is read later from the text of the
            // parent item.
            auto addWindow = [this, &skinItem](const wxString& id, int image)
            {
                auto data = std::make_unique<CTreeData>();
                data->window = id;
                m_SkinTree->AppendItem(skinItem, wxGetTranslation(id), image, -1, data.release());
            };
            if (info->Flags & SKIN_INFO_ALARM) addWindow(ALARM_WINDOW, IMAGE_ALARM);
            if (info->Flags & SKIN_INFO_TOOLTIP) addWindow(TOOLTIP_WINDOW, IMAGE_TOOLTIP);
            if (info->Flags & SKIN_INFO_TRAYICON) addWindow(TRAY_WINDOW, IMAGE_TRAYICON);
            for (const wxString& id : info->WindowIds) addWindow(id, IMAGE_WINDOW);
        }
        if (name == activeSkin) chosen = skinItem;
    }
    // Sorts the skins only. The windows below each one keep the order in which they were added:
    // alarm, tooltip, tray icon, then the skin's WindowIds.
    m_SkinTree->SortChildren(root);
    if (chosen.IsOk())
    {
        m_SkinTree->SelectItem(chosen);
        m_SkinTree->EnsureVisible(chosen);
    }
    // Called directly as well as through the selection event, because no item may have been
    // selected above and the buttons still need their state.
    UpdateSkinInfo();
    UpdateSkinButtons();
}

// Serves both trees. A selection among the active windows changes only the buttons, since
// UpdateSkinInfo looks at the skins tree alone.
void CDialogOptions::OnSkinTreeSelection(wxTreeEvent& event)
{
    event.Skip();
    UpdateSkinInfo();
    UpdateSkinButtons();
}

void CDialogOptions::UpdateSkinButtons()
{
    if (!m_SkinTree) return;
    wxArrayTreeItemIds active;
    const size_t chosen = m_ActiveTree->GetSelections(active);
    if (m_AddWindowButton) m_AddWindowButton->Enable(m_SkinTree->GetSelection().IsOk());
    if (m_RemoveWindowButton) m_RemoveWindowButton->Enable(chosen > 0);
    // Settings need exactly one selected item, and it must be a window, not a group. The test for
    // 1 comes first, so active[0] is read only when it exists.
    if (m_SkinSettingsButton)
        m_SkinSettingsButton->Enable(chosen == 1 &&
                                     m_ActiveTree->GetItemParent(active[0]) != m_ActiveTree->GetRootItem());
}

// Builds the HTML as text without touching any control. What comes from the skin goes through
// EscapeHtml before it is added, so a "<" or a quote in an author's name can't break the markup; a
// new field must do the same. A screenshotWidth of 0 or less leaves out the width attribute.
wxString CDialogOptions::SkinInfoPage(const wxString& name, const CSkinInfo& info, int screenshotWidth)
{
    wxString page = wxS("<html><body bgcolor=\"#FFFFFF\"><center><font size=+2><b>") + CUtil::EscapeHtml(name) +
                    wxS("<br></b></font>");
    if (!info.Version.empty()) page += _("Version") + wxS(" ") + CUtil::EscapeHtml(info.Version) + wxS("<br>");
    page += wxS("</center><table cellpadding=0 cellspacing=0 width=\"100%\"><tr><td width=\"80%\" valign=top>");
    if (!info.Author.empty())
    {
        page += wxS("<b>") + CUtil::EscapeHtml(_("Author")) + wxS(": </b>");
        // The address is shown only as the link behind the author's name, so a skin with an email
        // but no author shows neither.
        if (!info.Email.empty())
            page += wxS("<a href=\"") + CUtil::EscapeHtml(wxS("mailto:") + info.Email) + wxS("\">") +
                    CUtil::EscapeHtml(info.Author) + wxS("</a><br>");
        else
            page += CUtil::EscapeHtml(info.Author) + wxS("<br>");
    }
    if (!info.Homepage.empty())
        page += wxS("<b>") + CUtil::EscapeHtml(_("Homepage")) + wxS(": </b><a href=\"") +
                CUtil::EscapeHtml(info.Homepage) + wxS("\">") + CUtil::EscapeHtml(info.Homepage) + wxS("</a><br>");
    if (!info.AddonNames.empty())
    {
        page += wxS("<b>") + CUtil::EscapeHtml(_("Addons")) + wxS(": </b><br><ul>");
        for (const wxString& addon : info.AddonNames) page += wxS("<li>") + CUtil::EscapeHtml(addon) + wxS("</li>");
        page += wxS("</ul><br>");
    }
    // Translation comes before escaping: the catalogue is searched for the comment as the skin
    // wrote it, and an escaped text would not be found.
    page += wxS("<br>") + CUtil::EscapeHtml(wxGetTranslation(info.Comment));
    if (ScreenshotInsideSkin(info))
        page += wxS("</td><td valign=top><img src=\"") + CUtil::EscapeHtml(info.Screenshot) + wxS("\"") +
                (screenshotWidth > 0 ? wxString::Format(wxS(" width=%d"), screenshotWidth) : wxString()) + wxS(">");
    else if (info.Author.empty() && info.Homepage.empty() && info.AddonNames.empty())
        page += wxS("<tr><td width=\"100%\" valign=top><center><font color=\"red\">") +
                CUtil::EscapeHtml(_("This is an old Sorvandine skin. Some of the features might not be supported.")) +
                wxS("<br></font></td></tr><tr></td>");
    page += wxS("</td></tr></table></body></html>");
    return page;
}

// Shows the skin of the selected item in the skins tree. With nothing selected or a skin missing
// from the map, the view keeps its last page; a null entry blanks it. The screenshot gets 2/5 of
// the view's width but at least 120 pixels: a view 500 wide gives 200, one 200 wide would give 80
// and so gets 120.
void CDialogOptions::UpdateSkinInfo()
{
    if (!m_SkinTree || !m_SkinInfoView) return;
    wxTreeItemId item = m_SkinTree->GetSelection();
    if (!item.IsOk()) return;
    // A window item stands for its skin. Skin items carry the untranslated name, which is the key
    // into m_SkinInfos.
    if (m_SkinTree->GetItemParent(item) != m_SkinTree->GetRootItem()) item = m_SkinTree->GetItemParent(item);
    const wxString name = m_SkinTree->GetItemText(item);
    auto found = m_SkinInfos.find(name);
    if (found == m_SkinInfos.end()) return;
    if (!found->second)
    {
        m_SkinInfoView->SetPage(wxS("<html><body></body></html>"));
        return;
    }
    // A screenshot inside a skin archive is read through the skin archives' own handler.
    CSkinArchiveFSHandler::Register();
    // A screenshot at its own size would squeeze the description into a narrow column: it gets two fifths
    // of the view, its height in proportion.
    m_SkinInfoView->SetPage(
        SkinInfoPage(name, *found->second, std::max(120, m_SkinInfoView->GetClientSize().x * 2 / 5)));
}

// Returns copies, so editing them in a settings dialog leaves the shared skin information alone.
// An unknown skin, a null entry or a window without variables gives an empty list. defaultsOnly
// leaves out the stored values; AddActiveWindow uses it for a newly added window.
std::vector<CSkinVariable> CDialogOptions::GetWindowVariables(const wxString& skin, const wxString& window,
                                                              bool defaultsOnly) const
{
    std::vector<CSkinVariable> copies;
    auto info = m_SkinInfos.find(skin);
    if (info == m_SkinInfos.end() || !info->second) return copies;
    wxString windowId;
    int instance = 0;
    // The skin declares variables once per id, but each numbered window stores its own values. For
    // instance 2 of Clock, the declarations are looked up under Clock and the stored values under
    // the full name in window.
    CUtil::SplitNameNumber(window, windowId, &instance);
    auto variables = info->second->Variables.find(windowId);
    if (variables == info->second->Variables.end()) return copies;
    for (const auto& [name, variable] : variables->second)
    {
        // Hidden variables never reach the tree's data from here, so they appear in no settings
        // dialog and WriteSkinsPage doesn't write them back.
        if (!variable || variable->hidden) continue;
        CSkinVariable copy = *variable;
        copy.skin = skin;
        copy.window = window;
        if (!defaultsOnly)
        {
            const wxString stored = CConfig::GetVariable(skin, window, copy.name);
            // An empty stored value counts as not set, and the skin's default remains.
            if (!stored.empty()) copy.value = stored;
        }
        copies.push_back(copy);
    }
    // The skin's variables are kept by name in no particular order: give them one.
    std::sort(copies.begin(), copies.end(),
              [](const CSkinVariable& a, const CSkinVariable& b) { return a.name.CmpNoCase(b.name) < 0; });
    return copies;
}

// Only the tray icon has mouse actions; any other window gets an empty map. WriteSkinsPage writes
// just the keys it finds there, so an empty map leaves the stored actions untouched. That is also
// the case for a tray icon freshly added by AddActiveWindow, which doesn't fill the map.
wxStringToStringHashMap CDialogOptions::GetMouseActions(const wxString& skin, const wxString& window) const
{
    wxStringToStringHashMap actions;
    if (window.CmpNoCase(TRAY_WINDOW) != 0) return actions;
    for (const wxChar* key : MOUSE_ACTION_KEYS) actions[key] = CConfig::GetVariable(skin, window, key);
    const wxString older = CConfig::GetVariable(skin, window, OLD_DOUBLE_CLICK_KEY);
    // A value under the older key wins over the newer one, matching the order in which the tray
    // runs them. The next OK stores it under DoubleLeftClickAction and empties the older key.
    if (!older.empty()) actions[wxS("DoubleLeftClickAction")] = older;
    return actions;
}

// Lists each skin once, with regard to case, in the order of the groups. OpenSkinSettings uses it
// so that the global variables of a skin with several active windows appear only once.
wxArrayString CDialogOptions::CollectActiveSkins() const
{
    wxArrayString skins;
    if (!m_ActiveTree) return skins;
    for (const wxTreeItemId& group : {m_AlarmGroup, m_TooltipGroup, m_TrayGroup, m_WindowsGroup})
        for (const wxTreeItemId& item : ChildrenOf(m_ActiveTree, group))
            if (const CTreeData* data = DataOf(m_ActiveTree, item))
                if (skins.Index(data->skin, true) == wxNOT_FOUND) skins.Add(data->skin);
    return skins;
}

// item must be a window in the skins tree, that is a child of a skin item, because the skin's name
// is taken from its parent. The new window exists only in the active tree until WriteSkinsPage
// stores it.
void CDialogOptions::AddActiveWindow(const wxTreeItemId& item)
{
    const wxString skin = m_SkinTree->GetItemText(m_SkinTree->GetItemParent(item));
    const wxString label = m_SkinTree->GetItemText(item);
    const CTreeData* source = DataOf(m_SkinTree, item);
    const wxString windowId = source && !source->window.empty() ? source->window : label;
    if (!m_SkinInfos.count(skin))
    {
        LogWarning(wxS("Skin \"%s\" was not found from the available skins list"), skin);
        return;
    }
    wxString text = skin + wxS(" - ") + label;
    int instance = 0;
    const wxTreeItemId group = ActiveGroupOf(windowId);
    if (group != m_WindowsGroup)
        m_ActiveTree->DeleteChildren(group); // one alarm, one tooltip, one tray icon
    else
    {
        // Windows of one id are told apart by their numbers, the first one as well once there are two.
        int count = 0;
        // The compared text includes the skin, so equal ids from different skins are numbered
        // separately. With one "Demo - Clock" present, it becomes "Demo - Clock.1" and the new one
        // ".2". If .1 was removed earlier and only .2 is left, that one is renumbered to .1 here.
        // Label and data->instance must change together, since the name stored on OK comes from
        // the data.
        for (const wxTreeItemId& child : ChildrenOf(m_ActiveTree, m_WindowsGroup))
        {
            if (CUtil::CompareNamesWithoutNumber(m_ActiveTree->GetItemText(child), text) != 0) continue;
            ++count;
            m_ActiveTree->SetItemText(child, text + wxString::Format(wxS(".%i"), count));
            if (CTreeData* data = DataOf(m_ActiveTree, child)) data->instance = count;
        }
        if (count)
        {
            instance = count + 1;
            text += wxString::Format(wxS(".%i"), instance);
        }
    }
    auto data = std::make_unique<CTreeData>();
    data->instance = instance;
    data->skin = skin;
    data->window = windowId;
    // The settings are looked up under the id without its number, so a second Clock starts from
    // what is stored for plain Clock. The variables below start from the skin's defaults instead.
    if (const CConfig* config = Settings())
    {
        data->scale = config->WindowScale.Get(skin, windowId);
        data->visible = config->WindowVisible.Get(skin, windowId);
        data->growUpwards = config->GrowUpwards.Get(skin, windowId);
        data->calendarFilter = CUtil::StringToArray(config->CalendarFilter.Get(skin, windowId), wxS(";"));
        data->includedCategories = CUtil::StringToArray(config->IncludedCategories.Get(skin, windowId), wxS(";"));
        data->excludedCategories = CUtil::StringToArray(config->ExcludedCategories.Get(skin, windowId), wxS(";"));
    }
    data->variables = GetWindowVariables(skin, windowId, true);
    m_ActiveTree->AppendItem(group, text, m_ActiveTree->GetItemImage(group), -1, data.release());
    m_ActiveTree->Expand(group);
}

void CDialogOptions::OnAddWindow(wxCommandEvent&)
{
    if (!m_SkinTree) return;
    const wxTreeItemId chosen = m_SkinTree->GetSelection();
    if (!chosen.IsOk()) return;
    // A parent other than the root means a single window was chosen, which joins the active ones;
    // a skin item takes the other branch.
    if (m_SkinTree->GetItemParent(chosen) != m_SkinTree->GetRootItem())
        AddActiveWindow(chosen);
    else
    {
        // A whole skin: its windows replace every active window.
        for (const wxTreeItemId& group : {m_AlarmGroup, m_TooltipGroup, m_TrayGroup, m_WindowsGroup})
            m_ActiveTree->DeleteChildren(group);
        for (const wxTreeItemId& window : ChildrenOf(m_SkinTree, chosen)) AddActiveWindow(window);
    }
    UpdateSkinButtons();
}

void CDialogOptions::OnRemoveWindow(wxCommandEvent&)
{
    if (!m_ActiveTree) return;
    wxArrayTreeItemIds chosen;
    m_ActiveTree->GetSelections(chosen);
    const wxTreeItemId root = m_ActiveTree->GetRootItem();
    // Windows first: a group emptied first would take a chosen window with it and leave its id dangling.
    std::vector<wxTreeItemId> groups;
    // With the Windows group and one of its windows both selected, the window is deleted at once
    // and the group only noted, to be emptied in the loop below. The groups themselves stay, as
    // their ids are kept in members.
    for (size_t i = 0; i < chosen.size(); ++i)
        if (const wxTreeItemId item = chosen[i]; m_ActiveTree->GetItemParent(item) == root)
            groups.push_back(item);
        else
            m_ActiveTree->Delete(item);
    for (const wxTreeItemId& group : groups) m_ActiveTree->DeleteChildren(group);
    UpdateSkinButtons();
}

// The settings dialogs are children of this one and are recognised by their name, the label of the
// item they were opened for. A closing dialog can still be among the children for a while; it is
// passed over so that a new one is opened.
wxWindow* CDialogOptions::FindSkinSettings(const wxString& name) const
{
    for (wxWindow* child : GetChildren())
        if (auto* dialog = dynamic_cast<CDialogSkinSettings*>(child))
            if (!dialog->IsClosing() && dialog->GetName() == name) return dialog;
    return nullptr;
}

void CDialogOptions::OnSkinSettings(wxCommandEvent&) { OpenSkinSettings(); }

void CDialogOptions::OnActiveWindowActivated(wxTreeEvent&) { OpenSkinSettings(); }

// Opens a dialog for the selected window, or one with only the global variables when a group,
// several items or nothing is selected. For several items or none the name stays empty, so those
// cases share one dialog. A dialog already open under the name is brought to the front instead.
void CDialogOptions::OpenSkinSettings()
{
    if (!m_ActiveTree) return;
    wxArrayTreeItemIds chosen;
    wxString name;
    wxTreeItemId window;
    int groups = SKIN_SETTINGS_WINDOW;
    if (m_ActiveTree->GetSelections(chosen) == 1)
    {
        name = m_ActiveTree->GetItemText(chosen[0]);
        const wxTreeItemId group = m_ActiveTree->GetItemParent(chosen[0]);
        if (group != m_ActiveTree->GetRootItem() && DataOf(m_ActiveTree, chosen[0]))
        {
            window = chosen[0];
            // The group decides which settings are offered: mouse operations for the tray icon,
            // scale for alarm and tooltip, and the full window settings otherwise.
            if (group == m_TrayGroup)
                groups = SKIN_SETTINGS_OPERATIONS;
            else if (group == m_AlarmGroup || group == m_TooltipGroup)
                groups = SKIN_SETTINGS_SCALE;
        }
    }
    if (wxWindow* open = FindSkinSettings(name))
    {
        open->Show();
        open->Raise();
        open->SetFocus();
        return;
    }
    auto* dialog = new CDialogSkinSettings(this, m_Services.context, name, m_ActiveTree, window);
    std::vector<CSkinVariable> globals;
    // The empty window name asks for the skin's global variables. They are gathered from all
    // active skins, with stored values in place of defaults.
    for (const wxString& skin : CollectActiveSkins())
        for (CSkinVariable& variable : GetWindowVariables(skin, wxEmptyString, false)) globals.push_back(variable);
    dialog->SetGlobalVariables(std::move(globals));
    if (const CTreeData* data = DataOf(m_ActiveTree, window))
    {
        dialog->SetWindowValues(*data, groups);
        dialog->FillGrid(data->skin, data->window);
    }
    else
        dialog->FillGrid(wxEmptyString, wxEmptyString);
    dialog->Show();
}

// Stores the page in one of two ways. The advanced mode writes each window in the active tree with
// its own settings; the simple mode derives the windows from the selected skin and writes no
// settings for them. It has to run before ReleaseSkins, because the simple mode needs m_SkinInfos.
void CDialogOptions::WriteSkinsPage()
{
    CConfig* config = Settings();
    if (!config) return;
    config->AdvancedSkin = m_AdvancedSkin;
    // Without its trees the page never showed the active windows: they stay as stored.
    if (!m_SkinTree || !m_ActiveTree) return;

    std::vector<std::unique_ptr<CActiveWindow>> windows;
    auto add = [&windows](const wxString& skin, const wxString& name)
    {
        auto window = std::make_unique<CActiveWindow>();
        window->skin = skin;
        window->name = name;
        windows.push_back(std::move(window));
    };
    if (m_AdvancedSkin)
    {
        for (const wxTreeItemId& group : {m_AlarmGroup, m_TooltipGroup, m_TrayGroup, m_WindowsGroup})
            for (const wxTreeItemId& item : ChildrenOf(m_ActiveTree, group))
            {
                const CTreeData* data = DataOf(m_ActiveTree, item);
                if (!data) continue;
                // The list entry and all settings below use this same name, so they are found
                // again when the page is next built.
                const wxString name = data->FullName();
                add(data->skin, name);
                config->WindowScale.Set(data->skin, name, data->scale);
                config->WindowVisible.Set(data->skin, name, data->visible);
                config->GrowUpwards.Set(data->skin, name, data->growUpwards);
                for (const CSkinVariable& variable : data->variables)
                    CConfig::SetVariable(data->skin, name, variable.name, variable.value);
                for (const auto& [key, action] : data->mouseActions)
                    CConfig::SetVariable(data->skin, name, key, action);
                // The tray runs the older key first: once the double click is stored under its own key, the
                // older one must not overrule it (nor a choice of "None").
                if (data->mouseActions.find(wxS("DoubleLeftClickAction")) != data->mouseActions.end() &&
                    !CConfig::GetVariable(data->skin, name, OLD_DOUBLE_CLICK_KEY).empty())
                    CConfig::SetVariable(data->skin, name, OLD_DOUBLE_CLICK_KEY, wxEmptyString);
                config->CalendarFilter.Set(data->skin, name, CUtil::ArrayToString(data->calendarFilter));
                config->IncludedCategories.Set(data->skin, name, CUtil::ArrayToString(data->includedCategories));
                config->ExcludedCategories.Set(data->skin, name, CUtil::ArrayToString(data->excludedCategories));
            }
    }
    else
    {
        // A selected window counts as its skin here too.
        wxTreeItemId chosen = m_SkinTree->GetSelection();
        if (chosen.IsOk() && m_SkinTree->GetItemParent(chosen) != m_SkinTree->GetRootItem())
            chosen = m_SkinTree->GetItemParent(chosen);
        const wxString skin = chosen.IsOk() ? m_SkinTree->GetItemText(chosen) : wxString();
        auto found = m_SkinInfos.find(skin);
        if (chosen.IsOk() && found != m_SkinInfos.end() && found->second)
        {
            const CSkinInfo& info = *found->second;
            add(skin, ALARM_WINDOW);
            add(skin, TOOLTIP_WINDOW);
            add(skin, TRAY_WINDOW);
            // The skin's default windows are used if it names any, otherwise all its windows. With
            // no defaults and the WindowIds Clock and Calendar, five entries are stored: alarm,
            // tooltip, tray icon and these two.
            for (const wxString& id : info.DefaultWindows.empty() ? info.WindowIds : info.DefaultWindows) add(skin, id);
        }
    }
    // The list holds plain pointers; the objects belong to windows, which lives until this method
    // returns and so outlasts the call.
    std::vector<CActiveWindow*> list;
    for (const auto& window : windows) list.push_back(window.get());
    config->WriteActiveSkins(list);
}

void CDialogOptions::ReleaseSkins()
{
    // Open skin settings dialogs work on the active-windows tree: they go first, keeping nothing.
    for (wxWindow* child : GetChildren())
        if (auto* dialog = dynamic_cast<CDialogSkinSettings*>(child))
            if (!dialog->IsClosing()) dialog->Discard();
    // From here on GetWindowVariables returns empty lists and UpdateSkinInfo leaves the view as it
    // is, as neither finds a skin in the map.
    m_SkinInfos.clear();
}
