// Skin windows: the legacy INI skin's section converters that make items (clocks, pictures, buttons and
// the fixed calendar, list, alarm and tooltip parts, in SkinIniBuilderCalendar.cpp and
// SkinIniBuilderLists.cpp), and its item sets (CSkinIniBuilder).
#include "windows/build/SkinIniBuilder.h"
#include "skin/Element.h"
#include "core/Action.h"
#include "core/Log.h"
#include "core/Util.h"
#include "windows/items/ItemButton.h"
#include "windows/items/ItemImage.h"
#include "windows/items/ItemTime.h"

#include <wx/fileconf.h>

#include <memory>

namespace
{
/// The values of a numbered section's "Window" key.
constexpr int WINDOW_TODO_LIST = 1;
constexpr int WINDOW_ALARM = 2;
constexpr int WINDOW_EVENT_LIST = 3;
constexpr int WINDOW_NONE = 5; ///< clocks only: the clock is dropped (pictures and buttons go to the calendar)

CSkinIni::ItemSet SetOfWindow(int window, bool isTime)
{
    switch (window)
    {
    case WINDOW_TODO_LIST: return CSkinIni::SET_TODO_LIST;
    case WINDOW_ALARM: return CSkinIni::SET_ALARM;
    case WINDOW_EVENT_LIST: return CSkinIni::SET_EVENT_LIST;
    case WINDOW_NONE: return isTime ? CSkinIni::SET_NONE : CSkinIni::SET_CALENDAR;
    default: return CSkinIni::SET_CALENDAR;
    }
}

/// Places the item at (x, y) counted from the corner that the signs of the section's keys choose.
void SetPosition(CItem* item, int x, int y, int origin)
{
    item->Set(wxS("x1"), wxString::Format(wxS("%i"), x));
    item->Set(wxS("y1"), wxString::Format(wxS("%i"), y));
    item->Set(wxS("origin1"), CUtil::AlignToString(origin));
}
} // namespace

CSkinIniBuilder::~CSkinIniBuilder()
{
    for (int set = 0; set < SET_COUNT; ++set) ClearSet(static_cast<ItemSet>(set));
}

void CSkinIniBuilder::AddToSet(ItemSet set, std::unique_ptr<CItem> item)
{
    if (set != SET_NONE) m_Sets[set].push_back(std::move(item));
}

void CSkinIniBuilder::ClearSet(ItemSet set) { m_Sets[set].clear(); }

std::vector<CItem*> CSkinIniBuilder::GetItems(ItemSet set) const
{
    std::vector<CItem*> items;
    items.reserve(m_Sets[set].size());
    for (const auto& item : m_Sets[set]) items.push_back(item.get());
    return items;
}

// ---- Numbered sections -------------------------------------------------------------------------

void CSkinIniBuilder::ConvertTime(wxFileConfig& ini)
{
    if (ReadInt(ini, wxS("Enable"), 1) != 1) return;
    const int window = ReadInt(ini, wxS("Window"), 0);
    const int x = ReadInt(ini, wxS("X"), 0);
    const int y = ReadInt(ini, wxS("Y"), 0);
    auto time = std::make_unique<CItemTime>(this, nullptr);
    time->Id = ini.GetPath();
    SetPosition(time.get(), x, y, OriginFromSigns(x, y));

    const wxString element = wxString::Format(wxS("ini.time.%i"), NextTimeElement());
    if (ini.Read(wxS("Rasterizer"), wxEmptyString) == wxS("BITMAP"))
        CreateBitmapElement(ini.Read(wxS("BitmapName"), wxEmptyString), ReadInt(ini, wxS("NumOfComponents"), 10), 0,
                            element);
    else
        CreateFontElement(ini.Read(wxS("Font"), wxEmptyString), element);
    time->Set(wxS("element"), element);
    time->Set(wxS("color"), HexToColour(ini.Read(wxS("FontColor"), wxEmptyString)));
    time->Set(wxS("align"), CUtil::AlignToString(ConvertAlign(ReadInt(ini, wxS("Align"), 0))));
    time->SetFormat(ini.Read(wxS("Format"), wxEmptyString));
    AddToSet(SetOfWindow(window, true), std::move(time));
}

void CSkinIniBuilder::ConvertImage(wxFileConfig& ini)
{
    if (ReadInt(ini, wxS("Enable"), 1) != 1) return;
    const int window = ReadInt(ini, wxS("Window"), 0);
    int x = ReadInt(ini, wxS("X"), 0);
    int y = ReadInt(ini, wxS("Y"), 0);
    const wxString bitmapName = ini.Read(wxS("BitmapName"), wxEmptyString);
    auto image = std::make_unique<CItemImage>(this, nullptr);
    // The corner is chosen by the signs as written; the keys then give the picture's centre. (Choosing
    // it after centring would move a picture near the top-left corner to the opposite one.)
    const int origin = OriginFromSigns(x, y);
    if (CreateBitmapElement(bitmapName, 1, 0, bitmapName))
    {
        auto* bitmap = dynamic_cast<CElementBitmap*>(GetElement(bitmapName));
        if (const wxImage* picture = bitmap ? bitmap->GetImage(0) : nullptr)
        {
            x -= picture->GetWidth() / 2;
            y -= picture->GetHeight() / 2;
        }
    }
    image->Set(wxS("element"), bitmapName);
    SetPosition(image.get(), x, y, origin);
    AddToSet(SetOfWindow(window, false), std::move(image));
}

void CSkinIniBuilder::ConvertButton(wxFileConfig& ini)
{
    if (ReadInt(ini, wxS("Enable"), 1) != 1) return;
    const int window = ReadInt(ini, wxS("Window"), 0);
    const int x = ReadInt(ini, wxS("X"), 0);
    const int y = ReadInt(ini, wxS("Y"), 0);
    const wxString bitmapName = ini.Read(wxS("BitmapName"), wxEmptyString);
    auto button = std::make_unique<CItemButton>(this, nullptr);
    button->Id = ini.GetPath();
    button->SetAction(CItemButton::LEFT_CLICK, ConvertCommand(ini.Read(wxS("Command"), wxEmptyString)));
    SetPosition(button.get(), x, y, OriginFromSigns(x, y));
    // Normal, pressed and mouse-over pictures side by side.
    CreateBitmapElement(bitmapName, 3, 0, bitmapName);
    button->Set(wxS("element"), bitmapName);
    AddToSet(SetOfWindow(window, false), std::move(button));
}
