// Skin windows: the legacy INI skin's list, alarm and tooltip parts. Each fills one item set with a
// background picture over the whole window, one list inside the text margins with its row templates and
// layers, and invisible buttons over it; the tooltip's background is a balloon drawn here (CSkinIniBuilder).
#include "windows/build/SkinIniBuilder.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "core/Action.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "windows/items/ItemButton.h"
#include "windows/shell/SkinContext.h"
#include "windows/items/ItemGroupItem.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemListAlarm.h"
#include "windows/lists/ItemListEvent.h"
#include "windows/lists/ItemListTodo.h"
#include "windows/lists/ItemListTooltip.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace
{
/// The transparent picture of the resource archive that the alarm's dismiss button tiles.
const wxString RESOURCE_ARCHIVE = wxS("resources.zrc");
const wxString TRANSPARENT_ENTRY = wxS("#zip:/res/transparent.png");

/// The balloon: a body of 50 x 30 with round corners and a tail below it, 50 x 40 in all. The
/// background's margins keep the corners and the tail unscaled.
constexpr int BALLOON_WIDTH = 50;
constexpr int BALLOON_HEIGHT = 40;
constexpr int BALLOON_BODY_HEIGHT = 30;
constexpr double BALLOON_RADIUS = 10.0;
const wxPoint BALLOON_TAIL[] = {wxPoint(10, 29), wxPoint(10, 39), wxPoint(20, 29)};
const int BALLOON_MARGINS[] = {25, 10, 10, 20};

/// Where the tooltip list lies in its window, and the space below each of its item rows.
const wxChar* const TOOLTIP_LIST_PLACE[] = {wxS("5"), wxS("5"), wxS("-5"), wxS("-15")};
constexpr int TOOLTIP_ITEM_SEPARATION = 5;

/// Traces the parts in the order the sections reach them.
void Converting(const wxChar* part) { LogDebug(wxS("CSkinIni: the legacy \"%s\" part is converted."), part); }

wxString IntText(int value) { return wxString::Format(wxS("%i"), value); }

/// Comma-separated integers padded with 0 to count values.
wxArrayInt Numbers(const wxString& text, size_t count)
{
    wxArrayInt values = CUtil::StringToIntArray(text);
    while (values.size() < count) values.Add(0);
    return values;
}

/// Places the item by its two corners: (x1, y1) from the top-left, (x2, y2) from origin2.
void Place(CItem* item, const wxString& x1, const wxString& y1, const wxString& x2, const wxString& y2, int origin2)
{
    item->Set(wxS("x1"), x1);
    item->Set(wxS("y1"), y1);
    item->Set(wxS("x2"), x2);
    item->Set(wxS("y2"), y2);
    item->Set(wxS("origin1"), CUtil::AlignToString(ALIGN_TOP_LEFT));
    item->Set(wxS("origin2"), CUtil::AlignToString(origin2));
}

/// A picture over the whole window, stretched with its margins kept.
std::unique_ptr<CItemImage> Background(CSkin* skin, const wxArrayInt& margins, const wxString& element)
{
    auto image = std::make_unique<CItemImage>(skin, nullptr);
    Place(image.get(), wxS("0"), wxS("0"), wxS("0"), wxS("0"), ALIGN_BOTTOM_RIGHT);
    image->Id = wxS("background");
    image->Set(wxS("scaling"), CUtil::ScalingToString(SCALING_STRETCH));
    image->Set(wxS("margins"), CUtil::IntArrayToString(margins));
    image->Set(wxS("element"), element);
    return image;
}

/// Places a list to fill its window inside the text margins (left, top, right, bottom), reaching shift
/// pixels further left.
void PlaceInMargins(CItem* list, const wxArrayInt& margins, int shift)
{
    Place(list, IntText(margins[0] - shift), IntText(margins[1]), IntText(-margins[2]), IntText(-margins[3]),
          ALIGN_BOTTOM_RIGHT);
    list->Id = wxS("list");
}

/// A text layer of a list's row group.
CAppearance* TextLayer(const wxString& element, const wxString& color)
{
    auto* layer = new CAppearance;
    layer->element = element;
    layer->align = ALIGN_TOP_LEFT;
    layer->color = color;
    return layer;
}

/// A picture in a row at (x, y), filling the rest of the row and aligned in it, drawn as it is.
std::unique_ptr<CItemImage> RowPicture(CSkin* skin, int x, int y, int align, const wxString& id,
                                       const wxString& element)
{
    auto image = std::make_unique<CItemImage>(skin, nullptr);
    Place(image.get(), IntText(x), IntText(std::max(y, 0)), wxS("0"), wxS("0"), ALIGN_BOTTOM_RIGHT);
    image->Set(wxS("align"), CUtil::AlignToString(align));
    image->Set(wxS("scaling"), CUtil::ScalingToString(SCALING_NONE));
    image->Id = id;
    image->Set(wxS("element"), element);
    return image;
}

/// An invisible button over the strip above a list's text, across the whole width, that opens a dialog
/// on a double click.
std::unique_ptr<CItemButton> TopButton(CSkin* skin, int height, const wxString& function)
{
    auto button = std::make_unique<CItemButton>(skin, nullptr);
    Place(button.get(), wxS("0"), wxS("0"), wxS("0"), IntText(height), ALIGN_TOP_RIGHT);
    button->Id = wxS("top.button");
    auto action = std::make_unique<CAction>();
    action->Name = function;
    button->SetAction(CItemButton::LEFT_DCLICK, std::move(action));
    return button;
}

/// A list's row offset: a negative x moves the list's left edge out by as much (shift) and becomes 0.
struct RowOffset
{
    int x = 0, y = 0, shift = 0;
    explicit RowOffset(const wxString& text)
    {
        const wxArrayInt values = Numbers(text, 2);
        x = values[0];
        y = values[1];
        if (x < 0)
        {
            shift = -x;
            x = 0;
        }
    }
};
} // namespace

// ---- The lists -------------------------------------------------------------------------------------------

void CSkinIniBuilder::ConvertEventList(wxFileConfig& ini)
{
    Converting(wxS("EventList"));
    if (CreateBitmapElement(ini.Read(wxS("EventListBitmapName"), wxEmptyString), 1, 0, wxS("ini.eventlist.background")))
    {
        const wxArrayInt margins = Numbers(ini.Read(wxS("EventListBitmapMargins"), wxEmptyString), 4);
        auto background = Background(this, margins, wxS("ini.eventlist.background"));
        m_EventListWidth = margins[0] + margins[2];
        // Measured now, so that the window's width variable knows the picture.
        auto* bitmap = dynamic_cast<CElementBitmap*>(GetElement(wxS("ini.eventlist.background")));
        if (const wxImage* picture = bitmap ? bitmap->GetImage(0) : nullptr)
            m_EventListWidth = std::max(m_EventListWidth, picture->GetWidth());
        AddToSet(SET_EVENT_LIST, std::move(background));
    }
    m_EventListWidth = std::max(m_EventListWidth, ReadInt(ini, wxS("EventListW"), -1));

    const RowOffset offset(ini.Read(wxS("EventListHeaderItemOffset"), wxEmptyString));
    const wxArrayInt textMargins = Numbers(ini.Read(wxS("EventListTextMargins"), wxEmptyString), 4);
    auto list = std::make_unique<CItemListEvent>(this, nullptr);
    PlaceInMargins(list.get(), textMargins, offset.shift);

    m_EventListFont = ini.Read(wxS("EventListFont"), wxEmptyString);
    CreateFontElement(m_EventListFont, EVENT_LIST_ITEM_FONT);
    CAppearance* item =
        TextLayer(EVENT_LIST_ITEM_FONT, HexToColour(ini.Read(wxS("EventListFontColor"), wxEmptyString)));
    item->padding[0] = offset.shift;
    item->padding[3] = ReadInt(ini, wxS("EventListSeparation"), -1);
    m_EventListItemPadding = wxArrayInt(item->padding.begin(), item->padding.end());
    list->GetAppearances().AddAt(CItemListEvent::TEMPLATE_ITEM, item);
    list->SetTemplate(CItemListEvent::TEMPLATE_ITEM, std::make_unique<CItemGroupItem>(this, nullptr));

    CreateFontElement(ini.Read(wxS("EventListHeaderFont"), wxEmptyString), wxS("ini.eventlist.header.font"));
    CAppearance* header = TextLayer(wxS("ini.eventlist.header.font"),
                                    HexToColour(ini.Read(wxS("EventListHeaderFontColor"), wxEmptyString)));
    header->padding[0] = offset.shift;
    header->padding[1] = ReadInt(ini, wxS("EventListHeaderSeparation"), -1);
    list->GetAppearances().AddAt(CItemListEvent::TEMPLATE_HEADER, header);

    auto headerRow = std::make_unique<CItemGroupItem>(this, nullptr);
    if (CreateBitmapElement(ini.Read(wxS("EventListHeaderItemBitmapName"), wxEmptyString), 1, 0,
                            wxS("ini.eventlist.header.image")))
        headerRow->AddItem(RowPicture(this, offset.x, offset.y,
                                      ConvertAlign(ReadInt(ini, wxS("EventListHeaderItemAlign"), 0)),
                                      wxS("header.image"), wxS("ini.eventlist.header.image")));
    // Only a task list converted after this one gets a copy: one converted before keeps no header.
    m_HeaderRow = headerRow.get();
    m_HeaderLayer = header;
    list->SetTemplate(CItemListEvent::TEMPLATE_HEADER, std::move(headerRow));
    AddToSet(SET_EVENT_LIST, std::move(list));

    AddToSet(SET_EVENT_LIST, TopButton(this, textMargins[1], SHOW_EVENT_DIALOG));
}

void CSkinIniBuilder::ConvertTodo(wxFileConfig& ini)
{
    Converting(wxS("Todo"));
    if (CreateBitmapElement(ini.Read(wxS("TodoBitmapName"), wxEmptyString), 1, 0, wxS("ini.todo.background")))
    {
        const wxArrayInt margins = Numbers(ini.Read(wxS("TodoBitmapMargins"), wxEmptyString), 4);
        auto background = Background(this, margins, wxS("ini.todo.background"));
        m_TodoWidth = margins[0] + margins[2];
        auto* bitmap = dynamic_cast<CElementBitmap*>(GetElement(wxS("ini.todo.background")));
        if (const wxImage* picture = bitmap ? bitmap->GetImage(0) : nullptr)
            m_TodoWidth = std::max(m_TodoWidth, picture->GetWidth());
        AddToSet(SET_TODO_LIST, std::move(background));
    }
    m_TodoWidth = std::max(m_TodoWidth, ReadInt(ini, wxS("TodoW"), -1));

    const RowOffset offset(ini.Read(wxS("TodoItemOffset"), wxEmptyString));
    const wxArrayInt textMargins = Numbers(ini.Read(wxS("TodoTextMargins"), wxEmptyString), 4);
    auto list = std::make_unique<CItemListTodo>(this, nullptr);
    PlaceInMargins(list.get(), textMargins, offset.shift);

    CreateFontElement(ini.Read(wxS("TodoFont"), wxEmptyString), wxS("ini.todo.item.font"));
    CAppearance* item =
        TextLayer(wxS("ini.todo.item.font"), HexToColour(ini.Read(wxS("TodoFontColor"), wxEmptyString)));
    item->padding[0] = offset.shift;
    item->padding[3] = ReadInt(ini, wxS("TodoSeparation"), -1);
    m_TodoItemPadding = wxArrayInt(item->padding.begin(), item->padding.end());
    list->GetAppearances().AddAt(TODO_ROW_ITEM, item);

    auto itemRow = std::make_unique<CItemGroupItem>(this, nullptr);
    if (CreateBitmapElement(ini.Read(wxS("TodoItemBitmapName"), wxEmptyString), 1, 0, wxS("ini.todo.image")))
        itemRow->AddItem(RowPicture(this, offset.x, offset.y, ConvertAlign(ReadInt(ini, wxS("TodoItemAlign"), 0)),
                                    wxS("item.image"), wxS("ini.todo.image")));
    list->SetTemplate(TODO_ROW_ITEM, std::move(itemRow));
    // Only an event list converted before this one gives it a header.
    if (m_HeaderLayer) AddHeaderTemplate(list.get());
    AddToSet(SET_TODO_LIST, std::move(list));

    AddToSet(SET_TODO_LIST, TopButton(this, textMargins[1], SHOW_TODO_DIALOG));
}

void CSkinIniBuilder::AddHeaderTemplate(CItemList* list)
{
    if (!list || !m_HeaderLayer || !m_HeaderRow) return;
    auto* layer = new CAppearance;
    layer->element = m_HeaderLayer->element;
    layer->align = m_HeaderLayer->align;
    layer->color = m_HeaderLayer->color;
    layer->padding[3] = m_HeaderLayer->padding[3];
    list->GetAppearances().AddAt(0, layer);
    list->SetTemplate(0, std::make_unique<CItemGroupItem>(*m_HeaderRow));
}

// ---- The alarm window ------------------------------------------------------------------------------------

void CSkinIniBuilder::ConvertMessageBox(wxFileConfig& ini)
{
    Converting(wxS("MessageBox"));
    // The background is made also without a picture: it then draws nothing.
    CreateBitmapElement(ini.Read(wxS("MessageBoxBitmapName"), wxEmptyString), 1, 0, wxS("ini.alarm"));
    AddToSet(SET_ALARM,
             Background(this, Numbers(ini.Read(wxS("MessageBoxBitmapMargins"), wxEmptyString), 4), wxS("ini.alarm")));

    CreateFontElement(ini.Read(wxS("MessageBoxFont"), wxEmptyString), wxS("ini.alarm.font"));
    auto list = std::make_unique<CItemListAlarm>(this, nullptr);
    // The alarm window is made later, from this skin: its settings are the skin's context's.
    const CConfig* config = GetContext() ? GetContext()->Settings() : nullptr;
    list->SetMaxWidth(config ? config->MaxAlarmWidth : -1);
    PlaceInMargins(list.get(), Numbers(ini.Read(wxS("MessageBoxTextMargins"), wxEmptyString), 4), 0);
    CAppearance* layer =
        TextLayer(wxS("ini.alarm.font"), HexToColour(ini.Read(wxS("MessageBoxFontColor"), wxEmptyString)));
    layer->padding[3] = ReadInt(ini, wxS("MessageBoxSeparation"), 0);
    list->GetAppearances().AddAt(CItemListAlarm::TEMPLATE_ITEM, layer);
    list->SetTemplate(CItemListAlarm::TEMPLATE_ITEM, std::make_unique<CItemGroupItem>(this, nullptr));
    AddToSet(SET_ALARM, std::move(list));

    // A transparent button over everything: a click anywhere dismisses the alarms.
    wxFileName archive(CProgramPaths::Get(PATH_RESOURCES) + RESOURCE_ARCHIVE);
    archive.MakeAbsolute();
    auto transparent = std::make_unique<CElementBitmap>(wxS("ini.alarm.button"));
    transparent->SetFile(wxS("file:") + CUtil::EscapeFileName(archive.GetFullPath()) + TRANSPARENT_ENTRY);
    AddElement(std::move(transparent), false);
    auto button = std::make_unique<CItemButton>(this, nullptr);
    Place(button.get(), wxS("0"), wxS("0"), wxS("0"), wxS("0"), ALIGN_BOTTOM_RIGHT);
    button->Id = wxS("dismiss");
    button->Set(wxS("scaling"), CUtil::ScalingToString(SCALING_TILE));
    button->Set(wxS("element"), wxS("ini.alarm.button"));
    auto dismiss = std::make_unique<CAction>();
    dismiss->Name = DISMISS_ALL;
    button->SetAction(CItemButton::LEFT_CLICK, std::move(dismiss));
    AddToSet(SET_ALARM, std::move(button));
}

// ---- The tooltip -----------------------------------------------------------------------------------------

void CSkinIniBuilder::ConvertToolTip(wxFileConfig& ini)
{
    Converting(wxS("ToolTip"));
    // A skin may convert its tooltip twice (the main section, then a "ToolTip" section): the later one
    // replaces the earlier, so the set keeps exactly its background and list.
    ClearSet(SET_TOOLTIP);
    wxColour colour = CUtil::StringToColour(HexToColour(ini.Read(wxS("ToolTipBGColor"), wxEmptyString)));
    colour.Set(colour.Red(), colour.Green(), colour.Blue(), wxALPHA_OPAQUE);
    CreateBalloonElement(wxS("ini.tooltip"), colour);
    AddToSet(SET_TOOLTIP,
             Background(this, wxArrayInt(std::begin(BALLOON_MARGINS), std::end(BALLOON_MARGINS)), wxS("ini.tooltip")));
    CreateFontElement(ini.Read(wxS("ToolTipFont"), wxEmptyString), TOOLTIP_FONT);

    auto list = std::make_unique<CItemListTooltip>(this, nullptr);
    Place(list.get(), TOOLTIP_LIST_PLACE[0], TOOLTIP_LIST_PLACE[1], TOOLTIP_LIST_PLACE[2], TOOLTIP_LIST_PLACE[3],
          ALIGN_BOTTOM_RIGHT);
    list->Id = wxS("list");
    const wxString color = HexToColour(ini.Read(wxS("ToolTipFontColor"), wxEmptyString));
    CAppearance* item = TextLayer(TOOLTIP_FONT, color);
    item->padding[3] = TOOLTIP_ITEM_SEPARATION;
    list->GetAppearances().AddAt(CItemListTooltip::TEMPLATE_ITEM, item);
    list->SetTemplate(CItemListTooltip::TEMPLATE_ITEM, std::make_unique<CItemGroupItem>(this, nullptr));
    list->GetAppearances().AddAt(CItemListTooltip::TEMPLATE_HEADER, TextLayer(TOOLTIP_FONT, color));
    list->SetTemplate(CItemListTooltip::TEMPLATE_HEADER, std::make_unique<CItemGroupItem>(this, nullptr));
    AddToSet(SET_TOOLTIP, std::move(list));
}

void CSkinIniBuilder::CreateBalloonElement(const wxString& elementName, const wxColour& colour)
{
    // The picture and its mask at the screen's depth; the mask is white wherever the balloon is.
    wxBitmap pictureBitmap(BALLOON_WIDTH, BALLOON_HEIGHT);
    wxBitmap maskBitmap(BALLOON_WIDTH, BALLOON_HEIGHT);
    {
        wxMemoryDC dc(pictureBitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        dc.DrawRoundedRectangle(0, 0, BALLOON_WIDTH, BALLOON_BODY_HEIGHT, BALLOON_RADIUS);
        dc.DrawPolygon(3, BALLOON_TAIL, 0, 0, wxWINDING_RULE);
        // Again a little up and right in the fill colour: hides the body's outline where the tail joins.
        dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
        dc.DrawPolygon(3, BALLOON_TAIL, 1, -2, wxWINDING_RULE);
    }
    {
        wxMemoryDC dc(maskBitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
        dc.DrawRoundedRectangle(0, 0, BALLOON_WIDTH, BALLOON_BODY_HEIGHT, BALLOON_RADIUS);
        dc.DrawPolygon(3, BALLOON_TAIL, 0, 0, wxWINDING_RULE);
    }
    wxImage picture = pictureBitmap.ConvertToImage();
    const wxImage mask = maskBitmap.ConvertToImage();
    if (!picture.HasAlpha()) picture.InitAlpha();
    for (int y = 0; y < BALLOON_HEIGHT; ++y)
        for (int x = 0; x < BALLOON_WIDTH; ++x) picture.SetAlpha(x, y, mask.GetRed(x, y));

    // One frame per corner the tip opens at: the tail always points at the mouse.
    auto balloon = std::make_unique<CElementBitmap>(elementName);
    std::unique_ptr<wxImage> leftRight = CUtil::MirrorImage(true, picture);
    balloon->SetImage(CUtil::MirrorImage(false, *leftRight), 4);
    balloon->SetImage(CUtil::MirrorImage(false, picture), 3);
    balloon->SetImage(std::move(leftRight), 2);
    balloon->SetImage(std::make_unique<wxImage>(picture), 1);
    AddElement(std::move(balloon), false);
}
