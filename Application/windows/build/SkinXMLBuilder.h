// Skin windows: CSkinXMLBuilder, a skin.xml skin that also builds what its description holds: the windows
// of its "window" nodes, the tooltip and alarm windows, the tray picture, and every item node read into
// items, groups and lists. The reader in skin/ reads and holds the description; this builder, above the
// windows it makes, turns it into windows.
#pragma once

#include "skin/SkinXML.h"
#include "windows/build/SkinWindowMaker.h"

#include <functional>
#include <memory>

class CItem;
class CItemGroup;
class CItemGroupItem;
class CItemImage;
class CItemList;

class CSkinXMLBuilder : public CSkinXML, public CSkinWindowMaker
{
public:
    using CSkinXML::CSkinXML;

    /// A new window (not shown) for a registered window id, which may carry an instance suffix
    /// ("Main.2"): the node's size, threshold, update rate (-1 keeps the window's own) and create-time
    /// action, then its items, read with that id as the window scope of variables. Null (logged) for an id
    /// with "/" or one the skin does not define (exact case). The scope ends on every way out.
    std::unique_ptr<CWindowContainer> CreateWindow(const wxString& windowId) override;
    /// A new tooltip window with the "tooltip" node's threshold, offset (exactly two numbers,
    /// else a warning) and text margins, and its items; null when the skin has no such node.
    std::unique_ptr<CWindowTooltip> CreateTooltip() override;
    /// A new alarm window with the "alarm" node's size and threshold, and its items; null
    /// (logged) when the skin has no such node.
    std::unique_ptr<CWindowAlarm> CreateAlarm() override;
    /// Gives the tray icon this skin and the element of the "trayicon" node (even an empty one), or the
    /// built-in tray picture when there is no such node.
    void SetupTrayIcon(CTrayIcon* trayIcon) override;
    /// Walks the node chain from first and makes one item per item node, in document order: into the group
    /// when one is given, else into the window; a list's row templates are read for the list given. A chain
    /// nested deeper than MAX_ITEM_NESTING is left out with an error; a request to end cuts the walk short.
    void ReadItems(CWindowContainer* window, CItemGroup* group, wxXmlNode* first, std::unique_ptr<CItemList> list);
    /// A new list row template: named by the node's "id" (default empty), with the node's children read as
    /// its items, positioned relative to the row.
    std::unique_ptr<CItemGroupItem> CreateGroupItem(CWindowContainer* window, wxXmlNode* node);
    /// Reads a list node into list: its position attributes, then its sub-nodes (ReadListTemplates).
    void ReadListNode(CWindowContainer* window, wxXmlNode* node, CItemList* list, const wxArrayString& templateNames,
                      bool categories, const std::function<void(wxXmlNode*)>& other = {});
    /// Reads the sub-nodes of node into list, in document order (for a list node, or a tooltip or alarm
    /// node whose children are its list's parts). A sub-node named templateNames[i] (case ignored) becomes
    /// row template i and its "appearance" children the list's appearance group i; "separator" gives the
    /// separator picture and its "padding"; "category" (when categories is on) adds its layers to the list's
    /// category store by its "id". Any other sub-node goes to other when given (the kinds' own sub-nodes,
    /// such as "progressbar") and is otherwise passed over.
    void ReadListTemplates(CWindowContainer* window, wxXmlNode* node, CItemList* list,
                           const wxArrayString& templateNames, bool categories,
                           const std::function<void(wxXmlNode*)>& other = {});
    /// The picture item of a list's "progressbar" sub-node when it names an element, else null (nothing
    /// logged).
    std::unique_ptr<CItemImage> ReadProgressBar(CWindowContainer* window, const wxXmlNode* node);
    /// Sets the item's name, position expressions and visibility from the node's position attributes.
    void ReadItemPosition(const wxXmlNode* node, CItem* item);
    /// Reads the position and picture attributes into item; true when it is usable: it names an
    /// element, or it is a button (which runs its actions without a picture).
    bool ReadItemAttributes(CWindowContainer* window, const wxXmlNode* node, CItemImage* item);

private:
    /// How deep ReadItems is nested now (groups and row templates inside each other).
    int m_ItemDepth = 0;
};
