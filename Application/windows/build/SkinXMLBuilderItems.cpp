// Skin windows: the item nodes of a skin.xml window, group, row template, tooltip or alarm node, read
// into items (CSkinXMLBuilder).
#include "windows/build/SkinXMLBuilder.h"
#include "windows/items/ItemButton.h"
#include "windows/lists/ItemCalendar.h"
#include "windows/items/ItemEdit.h"
#include "windows/items/ItemGroup.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemList.h"
#include "windows/items/ItemMonth.h"
#include "windows/items/ItemText.h"
#include "windows/items/ItemTime.h"
#include "windows/items/ItemYear.h"
#include "windows/build/SkinXMLCalendar.h"
#include "windows/build/SkinXMLEventList.h"
#include "windows/build/SkinXMLLists.h"
#include "windows/build/SkinXMLTodoList.h"
#include "windows/shell/WindowContainer.h"
#include "core/Action.h"
#include "core/Log.h"
#include "core/Util.h"
#include "platform/Process.h"

#include <wx/intl.h>

#include <memory>

namespace
{
/// The item kinds of the walk, in the order their names are compared.
enum ItemKind
{
    // These values index KIND_NAMES, so a new kind needs its name at the same position there and a
    // case in the switch of ReadItems. KIND_COUNT must stay last, because it sizes the array and
    // bounds the search in KindOf.
    KIND_IMAGE,
    KIND_MONTH,
    KIND_YEAR,
    KIND_CALENDAR,
    KIND_LIST,
    KIND_EVENTLIST,
    KIND_TODOLIST,
    KIND_CALENDARLIST,
    KIND_BUTTON,
    KIND_GROUP,
    KIND_SCROLLGROUP,
    KIND_TIME,
    KIND_TEXT,
    KIND_EDIT,
    KIND_COUNT
};

// The names stand in the order of ItemKind. A name left out would still compile, since the array
// has a fixed size: the last entries would then be null pointers, which KindOf would hand to
// IsSameAs.
const wxChar* const KIND_NAMES[KIND_COUNT] = {
    wxS("image"),       wxS("month"),    wxS("year"),         wxS("calendar"), wxS("list"),
    wxS("eventlist"),   wxS("todolist"), wxS("calendarlist"), wxS("button"),   wxS("group"),
    wxS("scrollgroup"), wxS("time"),     wxS("text"),         wxS("edit"),
};

/// The kind a node name stands for (case ignored), -1 for none.
int KindOf(const wxString& name)
{
    // Whole names are compared, so "calendar" does not catch "calendarlist": "CalendarList" passes
    // over index 3 and gives 7, KIND_CALENDARLIST. Row templates such as "header" have no entry
    // and give -1, which ends in the default case of ReadItems.
    for (int kind = 0; kind < KIND_COUNT; ++kind)
        if (name.IsSameAs(KIND_NAMES[kind], false)) return kind;
    return -1;
}

/// The button's action attributes (the file spells double-clicks "dblck") and the slot each sets; a
/// later attribute of a slot replaces an earlier one.
const struct
{
    const wxChar* attribute;
    // Several attributes may share one slot, since older and longer spellings are both accepted;
    // ReadItems goes through the rows from top to bottom.
    int slot;
} BUTTON_ACTIONS[] = {
    {wxS("action"), CItemButton::LEFT_CLICK},
    {wxS("leftaction"), CItemButton::LEFT_CLICK},
    {wxS("dblcklaction"), CItemButton::LEFT_DCLICK},
    {wxS("leftdblcklaction"), CItemButton::LEFT_DCLICK},
    {wxS("holdaction"), CItemButton::LEFT_HOLD},
    {wxS("leftholdaction"), CItemButton::LEFT_HOLD},
    {wxS("rightaction"), CItemButton::RIGHT_CLICK},
    {wxS("rightdblcklaction"), CItemButton::RIGHT_DCLICK},
    {wxS("rightholdaction"), CItemButton::RIGHT_HOLD},
    {wxS("middleaction"), CItemButton::MIDDLE_CLICK},
    {wxS("middledblcklaction"), CItemButton::MIDDLE_DCLICK},
    {wxS("middleholdaction"), CItemButton::MIDDLE_HOLD},
};

/// On only when the attribute's integer is exactly 1, as "1" or "0" for the item's key.
wxString ExactlyOne(const wxString& text) { return CUtil::StringToInt(text) == 1 ? wxS("1") : wxS("0"); }

/// On when the attribute's integer is not 0, as "1" or "0" for the item's key.
} // namespace

// The values are stored as the text GetAttribute returns; nothing is converted to numbers here, so
// a position may be an expression. Which of the two forms is read depends on "x1" alone.
void CSkinXMLBuilder::ReadItemPosition(const wxXmlNode* node, CItem* item)
{
    // The name is set before everything else because the warnings of the callers identify the item
    // by it.
    item->Id = GetAttribute(node, wxS("id"), wxEmptyString);
    const wxString x1 = GetAttribute(node, wxS("x1"), wxEmptyString);
    // A node without "x1" is read in the size form even when it has "x2" or "y2", which are then
    // not looked at. In the corner form, in turn, "x", "y", "w" and "h" are passed over.
    if (!x1.empty())
    {
        // The corner form: both corners, each with its own origin.
        item->Set(wxS("x1"), x1);
        item->Set(wxS("y1"), GetAttribute(node, wxS("y1"), wxEmptyString));
        item->Set(wxS("x2"), GetAttribute(node, wxS("x2"), wxEmptyString));
        item->Set(wxS("y2"), GetAttribute(node, wxS("y2"), wxEmptyString));
        item->Set(wxS("origin1"), GetAttribute(node, wxS("origin1"), wxS("TOP-LEFT")));
        item->Set(wxS("origin2"), GetAttribute(node, wxS("origin2"), wxS("TOP-LEFT")));
    }
    else
    {
        // The size form: one corner, the size, and one origin for both corners.
        item->Set(wxS("x1"), GetAttribute(node, wxS("x"), wxS("0")));
        // In this form x="10" y="5" w="100" h="20" sets x1 to 10, y1 to 5, w to 100 and h to 20,
        // with both origins at TOP-LEFT. The item's x2 and y2 are not set.
        item->Set(wxS("y1"), GetAttribute(node, wxS("y"), wxS("0")));
        // A missing width or height reaches the item as empty text and not as 0, unlike a missing
        // "x" or "y".
        item->Set(wxS("w"), GetAttribute(node, wxS("w"), wxEmptyString));
        item->Set(wxS("h"), GetAttribute(node, wxS("h"), wxEmptyString));
        const wxString origin = GetAttribute(node, wxS("origin"), wxS("TOP-LEFT"));
        item->Set(wxS("origin1"), origin);
        item->Set(wxS("origin2"), origin);
    }
    item->Set(wxS("visible"), GetAttribute(node, wxS("visible"), wxS("1")));
}

// All attributes are set whatever the result is; a false result only tells the caller that the
// item has nothing to show, and leaves it to the caller to drop the item.
bool CSkinXMLBuilder::ReadItemAttributes(CWindowContainer*, const wxXmlNode* node, CItemImage* item)
{
    ReadItemPosition(node, item);
    const wxString element = GetAttribute(node, wxS("element"), wxEmptyString);
    item->Set(wxS("element"), element);
    item->Set(wxS("scaling"), GetAttribute(node, wxS("scaling"), wxS("STRETCH")));
    item->Set(wxS("frame"), GetAttribute(node, wxS("frame"), wxS("0")));
    const wxString margins = GetAttribute(node, wxS("margins"), wxS("0,0,0,0"));
    // Exactly four numbers are needed, with no padding: "3,3" gives two values, so the warning is
    // logged and the item keeps the margins it was constructed with. The text itself is passed on,
    // not the parsed numbers.
    if (CUtil::StringToIntArray(margins).size() == 4)
        item->Set(wxS("margins"), margins);
    else
        LogWarning(wxS("Unable to parse the margins for the item \"%s\"."), item->Id);
    item->Set(wxS("tooltip"), GetAttribute(node, wxS("tooltip"), wxEmptyString));
    // Only 1 turns these two on: "2" or "-1" gives "0". When the attributes are missing, the
    // minimum size flag is on and the maximum size flag is off.
    item->Set(wxS("minsizefromimage"), ExactlyOne(GetAttribute(node, wxS("minsizefromimage"), wxS("1"))));
    item->Set(wxS("maxsizefromimage"), ExactlyOne(GetAttribute(node, wxS("maxsizefromimage"), wxS("0"))));
    item->Set(wxS("align"), GetAttribute(node, wxS("align"), wxS("TOP-LEFT")));
    // The cast looks at the object's real type, because a button arrives here as a plain
    // CItemImage pointer.
    return !element.empty() || dynamic_cast<CItemButton*>(item) != nullptr;
}

// One walk handles one sibling chain; deeper levels come back in through the group and row
// template readers. The function owns the list it is given and hands it to the window at most
// once; on the early return below, the list is destroyed with the parameter.
void CSkinXMLBuilder::ReadItems(CWindowContainer* window, CItemGroup* group, wxXmlNode* first,
                                std::unique_ptr<CItemList> list)
{
    // Groups and row templates nest through this function: a skin nesting them without bound would run
    // the stack out, here and in every walk over the items later.
    struct DepthScope
    {
        // A reference to the builder's own counter, so that nested calls on the same builder add
        // up. The destructor takes the step back on every way out, including the early return and
        // an exception.
        int& depth;
        explicit DepthScope(int& d) : depth(d) { ++depth; }
        ~DepthScope() { --depth; }
    } scope(m_ItemDepth);
    // The counter has already been raised for this call, so the outermost walk runs at 1 and
    // exactly MAX_ITEM_NESTING levels are read. With a limit of 3, the fourth nested call would be
    // the first to return here.
    if (m_ItemDepth > MAX_ITEM_NESTING)
    {
        LogError(wxS("CSkinXML::ReadItems(): Items nest deeper than %d levels in the window \"%s\": the items "
                     "below that depth are left out."),
                 MAX_ITEM_NESTING, GetCurrentWindowId());
        // Only this chain is given up: the walks above it go on with their next siblings.
        return;
    }
    // Where a finished item goes: into the group when one is given, else into the window.
    const auto addToParent = [&](std::unique_ptr<CItem> item)
    {
        // The group wins when both are given, and callers inside a group still pass the window
        // because the items are constructed with it. With neither, the item is destroyed when the
        // lambda ends.
        if (group)
            group->AddItem(std::move(item));
        else if (window)
            window->AddItem(std::move(item));
    };
    bool listAdded = false;
    for (wxXmlNode* node = first; node; node = node->GetNext())
    {
        // This leaves the loop and not the function, so that the list is still handed over below.
        // CreateTooltip has already given the window a plain pointer to that list, which would
        // dangle if the list were destroyed here.
        if (Platform::TerminationRequested()) break; // start-up stops once the window is made
        // Text between the nodes is no item; a comment is an unknown one.
        if (node->GetType() != wxXML_ELEMENT_NODE)
        {
            if (node->GetType() == wxXML_COMMENT_NODE) LogWarning(wxS("Unknown item \"%s\"."), node->GetName());
            continue;
        }
        const wxString& name = node->GetName();
        switch (KindOf(name))
        {
        case KIND_IMAGE:
        {
            auto image = std::make_unique<CItemImage>(this, window);
            // An image without an element is dropped without a warning, unlike the month, year,
            // time and text items below.
            if (ReadItemAttributes(window, node, image.get())) addToParent(std::move(image));
            break;
        }
        case KIND_BUTTON:
        {
            auto button = std::make_unique<CItemButton>(this, window);
            // The result can be ignored because it is true for a button, with or without an
            // element.
            ReadItemAttributes(window, node, button.get());
            // The order of the table decides, not the order in the skin file: with both "action"
            // and "leftaction" given, "leftaction" is set last and stays. An empty "leftaction" is
            // skipped and so does not clear what "action" set.
            for (const auto& action : BUTTON_ACTIONS)
            {
                const wxString text = GetAttribute(node, action.attribute, wxEmptyString);
                if (!text.empty()) button->SetAction(action.slot, CUtil::ParseAction(text));
            }
            addToParent(std::move(button));
            break;
        }
        // Kinds whose item classes come later: each is constructed and read in its own case here.
        case KIND_MONTH:
        {
            auto month = std::make_unique<CItemMonth>(this, window);
            ReadItemPosition(node, month.get());
            const wxString element = GetAttribute(node, wxS("element"), wxEmptyString);
            month->Set(wxS("element"), element);
            month->Set(wxS("color"), GetAttribute(node, wxS("color"), wxS("255,255,255,255")));
            month->Set(wxS("showmonth"), GetAttribute(node, wxS("showmonth"), wxS("0")));
            month->Set(wxS("align"), GetAttribute(node, wxS("align"), wxS("BOTTOM-RIGHT")));
            month->Set(wxS("effect"), GetAttribute(node, wxS("effect"), wxS("NORMAL")));
            month->Set(wxS("effectcolor"), GetAttribute(node, wxS("effectcolor"), wxS("0,0,0,255")));
            // Abbreviated only for an odd number.
            const bool odd = CUtil::StringToInt(GetAttribute(node, wxS("abbreviate"), wxS("0"))) % 2 != 0;
            // The remainder is compared with 0 and not with 1 because it is negative for negative
            // odd numbers: "-1" gives -1 and counts as odd. So "1" and "3" abbreviate, "0" and "2"
            // do not.
            month->Set(wxS("abbreviate"), odd ? wxS("1") : wxS("0"));
            // Without an element the finished item is not handed on, and its unique_ptr deletes it
            // at the end of the case.
            if (element.empty())
                LogWarning(wxS("The month with id \"%s\" doesn't have an element."), month->Id);
            else
                addToParent(std::move(month));
            break;
        }
        case KIND_YEAR:
        {
            // Read like the month, with the same defaults, but without "abbreviate".
            auto year = std::make_unique<CItemYear>(this, window);
            ReadItemPosition(node, year.get());
            const wxString element = GetAttribute(node, wxS("element"), wxEmptyString);
            year->Set(wxS("element"), element);
            year->Set(wxS("color"), GetAttribute(node, wxS("color"), wxS("255,255,255,255")));
            year->Set(wxS("showmonth"), GetAttribute(node, wxS("showmonth"), wxS("0")));
            year->Set(wxS("align"), GetAttribute(node, wxS("align"), wxS("BOTTOM-RIGHT")));
            year->Set(wxS("effect"), GetAttribute(node, wxS("effect"), wxS("NORMAL")));
            year->Set(wxS("effectcolor"), GetAttribute(node, wxS("effectcolor"), wxS("0,0,0,255")));
            if (element.empty())
                LogWarning(wxS("The year with id \"%s\" doesn't have an element."), year->Id);
            else
                addToParent(std::move(year));
            break;
        }
        case KIND_TIME:
        {
            auto time = std::make_unique<CItemTime>(this, window);
            ReadItemPosition(node, time.get());
            const wxString element = GetAttribute(node, wxS("element"), wxEmptyString);
            time->Set(wxS("element"), element);
            time->Set(wxS("color"), GetAttribute(node, wxS("color"), wxS("255,255,255,255")));
            time->Set(wxS("align"), GetAttribute(node, wxS("align"), wxS("BOTTOM-RIGHT")));
            time->Set(wxS("effect"), GetAttribute(node, wxS("effect"), wxS("NORMAL")));
            // The default is the strftime code for the time of day in the form of the current
            // locale.
            time->SetFormat(GetAttribute(node, wxS("format"), wxS("%X")));
            // The default zone name is translated, so SetTimeZone gets a text that depends on the
            // program's language when the attribute is missing.
            const wxString zone = GetAttribute(node, wxS("timezone"), _("Local"));
            // Any number but 0 turns this on, so "2" counts as on here, while ExactlyOne would
            // take it as off.
            time->SetTimeZone(zone, CUtil::StringToInt(GetAttribute(node, wxS("dst"), wxS("1"))) != 0);
            time->Set(wxS("remainder"), GetAttribute(node, wxS("remainder"), wxS("60")));
            time->Set(wxS("cx"), GetAttribute(node, wxS("cx"), wxS("0")));
            time->Set(wxS("cy"), GetAttribute(node, wxS("cy"), wxS("0")));
            time->Set(wxS("antialias"), CUtil::FlagText(GetAttribute(node, wxS("antialias"), wxS("1"))));
            time->Set(wxS("effectcolor"), GetAttribute(node, wxS("effectcolor"), wxS("0,0,0,255")));
            if (element.empty())
                LogWarning(wxS("The time with id \"%s\" doesn't have an element."), time->Id);
            else
                addToParent(std::move(time));
            break;
        }
        case KIND_TEXT:
        {
            auto text = std::make_unique<CItemText>(this, window);
            ReadItemPosition(node, text.get());
            const wxString element = GetAttribute(node, wxS("element"), wxEmptyString);
            text->Set(wxS("element"), element);
            text->Set(wxS("color"), GetAttribute(node, wxS("color"), wxS("255,255,255,255")));
            text->Set(wxS("align"), GetAttribute(node, wxS("align"), wxS("BOTTOM-RIGHT")));
            text->Set(wxS("effect"), GetAttribute(node, wxS("effect"), wxS("NORMAL")));
            // An empty text is no reason to drop the item or to warn; only a missing element is.
            text->Set(wxS("text"), GetAttribute(node, wxS("text"), wxEmptyString));
            text->Set(wxS("lines"), GetAttribute(node, wxS("lines"), wxS("0")));
            text->Set(wxS("effectcolor"), GetAttribute(node, wxS("effectcolor"), wxS("0,0,0,255")));
            if (element.empty())
                LogWarning(wxS("The text with id \"%s\" doesn't have an element."), text->Id);
            else
                addToParent(std::move(text));
            break;
        }
        case KIND_EDIT:
        {
            // The field's own keys take effect once its control exists, so its setters are used here.
            auto edit = std::make_unique<CItemEdit>(this, window);
            ReadItemPosition(node, edit.get());
            edit->SetText(GetAttribute(node, wxS("text"), wxEmptyString));
            edit->SetInfoText(GetAttribute(node, wxS("infotext"), wxEmptyString));
            const wxString action = GetAttribute(node, wxS("action"), wxEmptyString);
            // The setter is called only for a non-empty attribute, so a field without one keeps
            // the action state it was constructed with; the same holds for "changeaction".
            if (!action.empty()) edit->SetAction(CUtil::ParseAction(action));
            const wxString change = GetAttribute(node, wxS("changeaction"), wxEmptyString);
            if (!change.empty()) edit->SetUpdateAction(CUtil::ParseAction(change));
            edit->SetTextColor(GetAttribute(node, wxS("textcolor"), wxS("0,0,0")));
            edit->SetInfoColor(GetAttribute(node, wxS("infocolor"), wxS("0,0,0")));
            edit->SetBgColor(GetAttribute(node, wxS("bgcolor"), wxS("255,255,255")));
            edit->SetElement(GetAttribute(node, wxS("element"), wxEmptyString));
            // The field joins its parent even when "element" is empty, unlike the text item above.
            addToParent(std::move(edit));
            break;
        }
        // The reader gets this builder and not a new one: nested items must come back through the
        // same m_ItemDepth for the nesting limit to work. The last argument is what separates a
        // "scrollgroup" from a "group".
        case KIND_GROUP: addToParent(SkinXMLLists::ReadGroup(*this, window, node, false)); break;
        case KIND_SCROLLGROUP: addToParent(SkinXMLLists::ReadGroup(*this, window, node, true)); break;
        case KIND_CALENDAR: addToParent(ReadCalendarNode(*this, window, node)); break;
        case KIND_LIST: addToParent(SkinXMLLists::ReadGeneralList(*this, window, node)); break;
        case KIND_CALENDARLIST: addToParent(SkinXMLLists::ReadCalendarList(*this, window, node)); break;
        case KIND_EVENTLIST: addToParent(SkinXMLEventList::ReadEventList(*this, window, node)); break;
        case KIND_TODOLIST: addToParent(SkinXMLTodoList::ReadTodoList(*this, window, node)); break;
        default:
            // The rows themselves are not read here: for a tooltip or alarm, ReadListTemplates has
            // done that before this walk. The node only marks the list's place among the items, so
            // image, header, item, text gives the window image, list, text. Without a list, such
            // nodes are passed over silently.
            if (name.IsSameAs(wxS("item"), false) || name.IsSameAs(wxS("header"), false))
            {
                // The tooltip's or alarm's list joins the window (which then owns it) at its first row
                // template.
                if (list && window && !listAdded)
                {
                    listAdded = true;
                    // The list goes to the window directly, not through addToParent. Moving the
                    // pointer hands over ownership but leaves the object where it is, so a plain
                    // pointer taken earlier stays valid. The moved-from pointer is null
                    // afterwards, which also keeps later rows from adding it again.
                    window->AddItem(std::move(list));
                }
            }
            else if (!name.IsSameAs(wxS("appearance"), false) && !name.IsSameAs(wxS("separator"), false) &&
                     !name.IsSameAs(wxS("background"), false))
                LogWarning(wxS("Unknown item \"%s\"."), name);
        }
    }
    // A walk cut short never reached the row template: the list is the window's all the same.
    if (list && !listAdded && window) window->AddItem(std::move(list));
}
