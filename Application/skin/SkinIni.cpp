// Skin model: the legacy INI skin reader. Lists the file's sections, hands each to its converter by the
// full or the information table, defines the skin's variables and describes the skin; and the value
// conversions every converter shares (align codes, bitmap and font texts, colours, commands).
// A skin is downloaded data: every bitmap it names goes through CSkinXML::ResolvePath, which keeps it
// inside the skin's folder.
#include "skin/SkinIni.h"
#include "skin/Element.h"
#include "skin/SkinInfo.h"
#include "skin/SkinXML.h"
#include "core/Action.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "platform/FileAccess.h"

#include <wx/fileconf.h>
#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
/// Numbers the elements of time sections over the whole program run (never reset).
int g_TimeElementCounter = 0;

/// The legacy font numbers: weights up to LIGHT_BELOW are light, above BOLD_ABOVE bold (Windows weights).
constexpr int LEGACY_LIGHT_BELOW = 400;
constexpr int LEGACY_BOLD_ABOVE = 500;
/// The font element's numbers (the toolkit's old values, as skin.xml skins write them).
constexpr int FONT_FAMILY_DEFAULT = CElementFont::FAMILY_DEFAULT;
constexpr int FONT_STYLE_NORMAL = CElementFont::STYLE_NORMAL;
constexpr int FONT_STYLE_ITALIC = CElementFont::STYLE_ITALIC;
constexpr int FONT_WEIGHT_NORMAL = CElementFont::WEIGHT_NORMAL;
constexpr int FONT_WEIGHT_LIGHT = CElementFont::WEIGHT_LIGHT;
constexpr int FONT_WEIGHT_BOLD = CElementFont::WEIGHT_BOLD;
/// A strip of ten pieces is the legacy digit font; one of 32 leaves its first piece unused.
constexpr int DIGIT_COMPONENTS = 10;
constexpr int DAY_STRIP_COMPONENTS = 32;

/// The sections the full table names (compared ignoring case); the rest is matched by prefix.
const wxString MAIN_SECTION = wxS("Sorvandine");

bool Is(const wxString& section, const wxString& name) { return section.CmpNoCase(name) == 0; }

/// Comma-separated integers padded with 0 to four values (left, top, right, bottom).
wxArrayInt Margins(const wxString& text)
{
    wxArrayInt values = CUtil::StringToIntArray(text);
    while (values.size() < 4) values.Add(0);
    return values;
}

/// A legacy command and the script action it becomes.
struct Command
{
    const wxChar* word;
    const wxChar* function;
    const wxChar* argument; ///< fixed argument, or null for none
    /// How the command's second word is used.
    enum Second
    {
        IGNORED,    ///< not at all: the fixed argument, if any
        ARGUMENT,   ///< as the argument; none without one
        AFTER_SIGN, ///< after the fixed sign; "1" without one
    } second;
};

const Command COMMANDS[] = {
    {wxS("!SorvandineShowNext"), wxS("Global_ShowMonth"), wxS("+"), Command::AFTER_SIGN},
    {wxS("!SorvandineShowPrev"), wxS("Global_ShowMonth"), wxS("-"), Command::AFTER_SIGN},
    {wxS("!SorvandineShowMonth"), wxS("Global_ShowMonth"), nullptr, Command::ARGUMENT},
    {wxS("!SorvandineShowCurrent"), wxS("Global_ShowMonth"), wxS("0"), Command::IGNORED},
    {wxS("!SorvandineShow"), wxS("Global_ShowWindow"), nullptr, Command::IGNORED},
    {wxS("!SorvandineHide"), wxS("Global_HideWindow"), nullptr, Command::IGNORED},
    {wxS("!SorvandineToggle"), wxS("Global_ToggleWindow"), nullptr, Command::IGNORED},
    {wxS("!SorvandineShowCalendar"), wxS("Global_ShowWindow"), wxS("Calendar"), Command::IGNORED},
    {wxS("!SorvandineHideCalendar"), wxS("Global_HideWindow"), wxS("Calendar"), Command::IGNORED},
    {wxS("!SorvandineToggleCalendar"), wxS("Global_ToggleWindow"), wxS("Calendar"), Command::IGNORED},
    {wxS("!SorvandineShowEventList"), wxS("Global_ShowWindow"), wxS("Event List"), Command::IGNORED},
    {wxS("!SorvandineHideEventList"), wxS("Global_HideWindow"), wxS("Event List"), Command::IGNORED},
    {wxS("!SorvandineToggleEventList"), wxS("Global_ToggleWindow"), wxS("Event List"), Command::IGNORED},
    {wxS("!SorvandineShowTodo"), wxS("Global_ShowWindow"), wxS("Todo List"), Command::IGNORED},
    {wxS("!SorvandineHideTodo"), wxS("Global_HideWindow"), wxS("Todo List"), Command::IGNORED},
    {wxS("!SorvandineToggleTodo"), wxS("Global_ToggleWindow"), wxS("Todo List"), Command::IGNORED},
    {wxS("!SorvandineAbout"), wxS("Global_ShowAboutDialog"), nullptr, Command::IGNORED},
    {wxS("!SorvandineEditTodo"), wxS("Global_ShowTodoDialog"), nullptr, Command::IGNORED},
    {wxS("!SorvandineAddEvent"), wxS("Global_ShowEventDialog"), nullptr, Command::IGNORED},
};

/// The file's text: UTF-8, or Windows-1252 when it is not valid UTF-8. False when it cannot be read.
bool ReadText(const wxString& path, wxString& text)
{
    wxLogNull quiet;
    wxFFile file(path, wxS("rb"));
    if (!file.IsOpened()) return false;
    wxFileOffset length = file.Length();
    if (length < 0) return false;
    if (static_cast<wxFileOffset>(CSkin::MAX_FILE_BYTES) < length)
    {
        LogError(wxS("The file \"%s\" of the skin is larger than %lu MB: it is not read."), path,
                 static_cast<unsigned long>(CSkin::MAX_FILE_BYTES / (1024 * 1024)));
        return false;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && file.Read(&bytes[0], bytes.size()) != bytes.size()) return false;
    text = CUtil::FromUTF8(bytes.c_str());
    // Editors on Windows often start a UTF-8 file with a byte-order mark; it is no part of the first line.
    if (text.StartsWith(wxString(wxUniChar(0xFEFF)))) text.erase(0, 1);
    return true;
}
/// The text as the INI reader takes it without complaint: the lines of every repeated section (names
/// compared ignoring case, as the reader does) moved under the section's first header, and lines of an
/// empty key ("=value") left out. The reader would merge the sections the same way and pass over such
/// lines, but it asserts on both.
wxString MergeSections(const wxString& text)
{
    std::vector<std::pair<wxString, wxString>> sections(1); // the lines before the first header first
    std::unordered_map<wxString, size_t> index;
    size_t current = 0;
    for (const wxString& line : wxStringTokenize(text, wxS("\r\n"), wxTOKEN_STRTOK))
    {
        const wxString trimmed = wxString(line).Trim(false);
        if (trimmed.StartsWith(wxS("[")) && trimmed.Contains(wxS("]")))
        {
            const wxString key = trimmed.BeforeFirst(']').Lower();
            const auto found = index.find(key);
            if (found != index.end())
            {
                current = found->second;
                continue;
            }
            current = sections.size();
            index.emplace(key, current);
            sections.emplace_back(line + wxS("\n"), wxString());
            continue;
        }
        if (trimmed.StartsWith(wxS("="))) continue;
        sections[current].second += line + wxS("\n");
    }
    wxString merged;
    for (const auto& section : sections) merged += section.first + section.second;
    return merged;
}
} // namespace

const wxString CSkinIni::TOOLTIP_FONT = wxS("ini.tooltip.font");
const wxString CSkinIni::EVENT_LIST_ITEM_FONT = wxS("ini.eventlist.item.font");
const wxString CSkinIni::SHOW_EVENT_DIALOG = wxS("Global_ShowEventDialog");
const wxString CSkinIni::SHOW_TODO_DIALOG = wxS("Global_ShowTodoDialog");
const wxString CSkinIni::DISMISS_ALL = wxS("Global_DismissAll");

wxArrayString CSkinIni::GetActionFunctions()
{
    wxArrayString functions;
    const auto add = [&](const wxString& name)
    {
        if (functions.Index(name) == wxNOT_FOUND) functions.Add(name);
    };
    for (const Command& entry : COMMANDS) add(entry.function);
    for (const wxString& name : {SHOW_EVENT_DIALOG, SHOW_TODO_DIALOG, DISMISS_ALL}) add(name);
    return functions;
}

CSkinIni::CSkinIni(const wxString& path, const wxString& name) : CSkin(name), m_Path(path) {}

int CSkinIni::GetTimeElementCounter() { return g_TimeElementCounter; }

int CSkinIni::NextTimeElement() { return g_TimeElementCounter++; }

CSkinIni::~CSkinIni() = default;

// ---- Reading -----------------------------------------------------------------------------------

bool CSkinIni::Read(bool infoOnly)
{
    // The section names in file order, repeats included; the text between the brackets is taken as it is.
    wxString text;
    const bool readable = ReadText(m_Path.GetFullPath(), text);
    wxArrayString sections;
    for (const wxString& line : wxStringTokenize(text, wxS("\r\n"), wxTOKEN_STRTOK))
        if (line.StartsWith(wxS("["))) sections.Add(line.Mid(1, line.length() >= 2 ? line.length() - 2 : 0));

    AddVariable(wxS("Calendar"), wxS("Visible_month"), wxS("0"),
                _("Defines the month that the calendar shows. Set to +1 for the next month, -1 for the previous "
                  "month or a value from 0 to 11 for a specific month in the current year."),
                wxEmptyString, false);

    // The reader parses the same text, and each listed section is handed over with the reader in it. The
    // reader would take a backslash for an escape and drop it (legacy bitmap names are written
    // "Folder\Name.bmp"), so every backslash reaches it doubled.
    bool result = false;
    if (!readable)
        LogWarning(wxS("Unable to open file: %s"), m_Path.GetFullPath());
    else
    {
        wxString escaped = MergeSections(text);
        escaped.Replace(wxS("\\"), wxS("\\\\"));
        const wxScopedCharBuffer utf8 = escaped.utf8_str();
        wxMemoryInputStream stream(utf8.data(), utf8.length());
        CToolkitLogScope toolkitLog;
        wxFileConfig ini(stream, wxConvUTF8);
        ini.SetExpandEnvVars(false);
        bool mainSeen = false, daysConverted = false;
        for (const wxString& section : sections)
        {
            ini.SetPath(wxS("/") + section);
            if (infoOnly)
            {
                if (ReadSectionInfo(ini, section, mainSeen)) result = true;
            }
            else
            {
                ConvertSection(ini, section, mainSeen, daysConverted);
                result = true;
            }
            ini.SetPath(wxS("/"));
        }
    }

    // The list widths are the ones the conversion (or the information read) found.
    AddVariable(wxS("Event List"), wxS("Eventlist_width"), wxString::Format(wxS("%i"), m_EventListWidth),
                _("Defines the width of the event list."), wxEmptyString, false);
    AddVariable(wxS("Todo List"), wxS("Todolist_width"), wxString::Format(wxS("%i"), m_TodoWidth),
                _("Defines the width of the todo list."), wxEmptyString, false);
    return result;
}

void CSkinIni::ConvertSection(wxFileConfig& ini, const wxString& section, bool& mainSeen, bool& daysConverted)
{
    if (Is(section, MAIN_SECTION))
    {
        if (mainSeen) return; // a second main section, or one after "Background"
        mainSeen = true;
        // The single-section form holds the keys of every part; the days stay open to a "Days" section.
        ConvertBackground(ini);
        ConvertYear(ini);
        ConvertMonth(ini);
        ConvertDays(ini);
        ConvertToday(ini);
        ConvertWeekdays(ini);
        ConvertEvent(ini);
        ConvertWeekNumbers(ini);
        ConvertTodo(ini);
        ConvertToolTip(ini);
        ConvertMessageBox(ini);
        ConvertEventList(ini);
        return;
    }
    if (Is(section, wxS("Background")))
    {
        mainSeen = true;
        ConvertBackground(ini);
        return;
    }
    if (Is(section, wxS("Days")))
    {
        if (!daysConverted) ConvertDays(ini);
        daysConverted = true;
        return;
    }
    using Converter = void (CSkinIni::*)(wxFileConfig&);
    struct Part
    {
        const wxChar* name;
        Converter convert;
        bool needsDays; ///< the days are converted first (from a later "Days" section) when they were not
    };
    static const Part PARTS[] = {
        {wxS("Today"), &CSkinIni::ConvertToday, true},
        {wxS("Weekdays"), &CSkinIni::ConvertWeekdays, true},
        {wxS("Event"), &CSkinIni::ConvertEvent, true},
        {wxS("WeekNumbers"), &CSkinIni::ConvertWeekNumbers, true},
        {wxS("Month"), &CSkinIni::ConvertMonth, false},
        {wxS("Year"), &CSkinIni::ConvertYear, false},
        {wxS("ToolTip"), &CSkinIni::ConvertToolTip, false},
        {wxS("Todo"), &CSkinIni::ConvertTodo, false},
        {wxS("MessageBox"), &CSkinIni::ConvertMessageBox, false},
        {wxS("EventList"), &CSkinIni::ConvertEventList, false},
    };
    for (const Part& part : PARTS)
    {
        if (!Is(section, part.name)) continue;
        if (part.needsDays && !daysConverted)
        {
            ini.SetPath(wxS("/Days"));
            ConvertDays(ini);
            ini.SetPath(wxS("/") + section);
            daysConverted = true;
        }
        (this->*part.convert)(ini);
        return;
    }
    // Numbered sections, by prefix; the named ones above come first, so "ToolTip" is never a time section.
    if (section.Left(4).CmpNoCase(wxS("Time")) == 0)
        ConvertTime(ini);
    else if (section.Left(6).CmpNoCase(wxS("Button")) == 0)
        ConvertButton(ini);
    else if (section.Left(5).CmpNoCase(wxS("Image")) == 0)
        ConvertImage(ini);
    else if (section.Left(7).CmpNoCase(wxS("Profile")) == 0)
        ConvertProfile(ini);
}

int CSkinIni::ReadInt(wxFileConfig& ini, const wxString& key, int fallback)
{
    long value = fallback;
    if (!ini.Read(key, &value)) return fallback;
    return static_cast<int>(value);
}

int CSkinIni::ListWidth(wxFileConfig& ini, const wxString& widthKey, const wxString& marginsKey)
{
    const wxArrayInt margins = Margins(ini.Read(marginsKey, wxEmptyString));
    return std::max(ReadInt(ini, widthKey, -1), margins[0] + margins[2]);
}

bool CSkinIni::ReadSectionInfo(wxFileConfig& ini, const wxString& section, bool& mainSeen)
{
    if (Is(section, MAIN_SECTION) && !mainSeen)
    {
        mainSeen = true;
        m_EventListWidth = ListWidth(ini, wxS("EventListW"), wxS("EventListBitmapMargins"));
        m_TodoWidth = ListWidth(ini, wxS("TodoW"), wxS("TodoBitmapMargins"));
        m_HasMessageBox = ini.HasEntry(wxS("MessageBoxFont")) || ini.HasEntry(wxS("MessageBoxBitmapName"));
        m_HasEventList = ini.HasEntry(wxS("EventListW")) || ini.HasEntry(wxS("EventListBitmapName"));
        m_HasTodoList = ini.HasEntry(wxS("TodoW")) || ini.HasEntry(wxS("TodoBitmapName"));
        return true;
    }
    if (Is(section, wxS("Background")))
    {
        mainSeen = true;
        return true;
    }
    if (Is(section, wxS("MessageBox")))
        m_HasMessageBox = true;
    else if (Is(section, wxS("EventList")))
    {
        m_EventListWidth = ListWidth(ini, wxS("EventListW"), wxS("EventListBitmapMargins"));
        m_HasEventList = true;
    }
    else if (Is(section, wxS("Todo")))
    {
        m_TodoWidth = ListWidth(ini, wxS("TodoW"), wxS("TodoBitmapMargins"));
        m_HasTodoList = true;
    }
    return false;
}

bool CSkinIni::ReadElements()
{
    m_TrayElement = CreateDefaultTrayIcon();
    return true;
}

std::unique_ptr<CSkinInfo> CSkinIni::GetInfo()
{
    auto info = std::make_unique<CSkinInfo>();
    info->Flags = SKIN_INFO_INI | SKIN_INFO_TOOLTIP | SKIN_INFO_TRAYICON;
    if (m_HasMessageBox) info->Flags |= SKIN_INFO_ALARM;
    info->WindowIds.Add(wxS("Calendar"));
    if (m_HasTodoList) info->WindowIds.Add(wxS("Todo List"));
    if (m_HasEventList) info->WindowIds.Add(wxS("Event List"));
    info->DefaultWindows = info->WindowIds;
    CopyVariables(m_Variables, info->Variables);
    return info;
}

// ---- Value conversions -------------------------------------------------------------------------

int CSkinIni::ConvertAlign(int code)
{
    switch (code)
    {
    case 1: return ALIGN_TOP_RIGHT;
    case 2: return ALIGN_TOP_CENTER;
    case 16: return ALIGN_CENTER_LEFT;
    case 17: return ALIGN_CENTER_RIGHT;
    case 18: return ALIGN_CENTER;
    case 32: return ALIGN_BOTTOM_LEFT;
    case 33: return ALIGN_BOTTOM_RIGHT;
    case 34: return ALIGN_BOTTOM_CENTER;
    default: return ALIGN_TOP_LEFT;
    }
}

int CSkinIni::OriginFromSigns(int x, int y)
{
    if (x >= 0) return y >= 0 ? ALIGN_TOP_LEFT : ALIGN_BOTTOM_LEFT;
    return y >= 0 ? ALIGN_TOP_RIGHT : ALIGN_BOTTOM_RIGHT;
}

wxString CSkinIni::GetBitmapLocation(const wxString& bitmapName) const
{
    wxString resolved;
    if (!CSkinXML::ResolvePath(bitmapName, resolved) || resolved.empty())
    {
        LogWarning(wxS("CSkinIni::CreateBitmapElement(): The file \"%s\" lies outside the skin and is not opened."),
                   bitmapName);
        return wxEmptyString;
    }
    const wxString folder = m_Path.GetPath(wxPATH_GET_VOLUME);
    // A link inside the skin's folder may lead anywhere: what it leads to must lie in the folder as well.
    if (!Platform::LiesInside(folder + wxS("/") + resolved, folder))
    {
        LogWarning(wxS("CSkinIni::CreateBitmapElement(): The file \"%s\" leads outside the skin through a link and "
                       "is not opened."),
                   bitmapName);
        return wxEmptyString;
    }
    return wxS("file:") + CUtil::EscapeFileName(folder + wxS("/") + resolved);
}

bool CSkinIni::CreateBitmapElement(const wxString& bitmapName, int components, int separation,
                                   const wxString& elementName)
{
    wxString name = bitmapName;
    name.Trim(true);
    if (name.empty()) return false;
    const wxString location = GetBitmapLocation(name);
    if (location.empty()) return false;
    std::unique_ptr<CElementBitmap> bitmap;
    if (components == DIGIT_COMPONENTS)
    {
        // The strip stays one picture: the font cuts its cells from it by the alphabet.
        auto font = std::make_unique<CElementBitmapFont>(elementName);
        font->SetAlphabet(wxS("0123456789"));
        font->SetSeparation(separation);
        bitmap = std::move(font);
    }
    else
    {
        bitmap = std::make_unique<CElementBitmap>(elementName);
        bitmap->SetFrameCount(components);
        if (components == DAY_STRIP_COMPONENTS) bitmap->SetSkipFirst(true);
    }
    bitmap->SetFile(location);
    AddElement(std::move(bitmap), false);
    return true;
}

bool CSkinIni::CreateFontElement(const wxString& fontText, const wxString& elementName)
{
    if (!fontText.Contains(wxS("/"))) return false;
    // Height, width, escapement, orientation, weight, italic, underline, strike-out, character set,
    // output precision, clip precision, quality, pitch and family; a field that does not parse is 0.
    int fields[13] = {0};
    const wxArrayString parts = wxSplit(fontText, '/', '\0');
    for (size_t i = 0; i < 13 && i < parts.size(); ++i)
    {
        long value = 0;
        if (parts[i].ToLong(&value)) fields[i] = static_cast<int>(value);
    }
    int size = fields[0];
    if (size < 0) size = -size * 72 / 96; // pixels at 96 dots per inch into points
    const CConfig* config = CConfig::Get();
    const int fontScale = config ? config->FontScale.Get(GetName(), wxEmptyString) : 100;
    size = static_cast<int>(fontScale * 0.01 * size);
    const int weight = fields[4];
    auto font = std::make_unique<CElementFont>(elementName);
    font->SetSize(size);
    font->SetFamily(FONT_FAMILY_DEFAULT);
    font->SetStyle(fields[5] == 1 ? FONT_STYLE_ITALIC : FONT_STYLE_NORMAL);
    font->SetWeight(weight < LEGACY_LIGHT_BELOW  ? FONT_WEIGHT_LIGHT
                    : weight > LEGACY_BOLD_ABOVE ? FONT_WEIGHT_BOLD
                                                 : FONT_WEIGHT_NORMAL);
    font->SetUnderlined(fields[6] == 1);
    font->SetFaceName(fontText.AfterLast('/'));
    AddElement(std::move(font), false);
    return true;
}

wxString CSkinIni::HexToColour(const wxString& text)
{
    // Like scanning "%X": the longest hexadecimal prefix (after white space), 0 when there is none.
    const unsigned long value = std::wcstoul(text.wc_str(), nullptr, 16);
    return CUtil::ColourToString(wxColour(value & 255, (value >> 8) & 255, (value >> 16) & 255, 255));
}

std::unique_ptr<CAction> CSkinIni::ConvertCommand(const wxString& command)
{
    const wxArrayString words = wxStringTokenize(command + wxS(" "), wxS(" "), wxTOKEN_STRTOK);
    if (words.empty()) return std::make_unique<CAction>();
    for (const Command& entry : COMMANDS)
    {
        if (words[0].CmpNoCase(entry.word) != 0) continue;
        auto action = std::make_unique<CAction>();
        action->Name = entry.function;
        const wxString second = words.size() > 1 ? words[1] : wxString();
        if (entry.second == Command::AFTER_SIGN)
            action->Arguments.Add(entry.argument + (second.empty() ? wxString(wxS("1")) : second));
        else if (entry.second == Command::ARGUMENT)
        {
            if (!second.empty()) action->Arguments.Add(second);
        }
        else if (entry.argument)
            action->Arguments.Add(entry.argument);
        action->Values = action->Arguments;
        return action;
    }
    LogWarning(wxS("Unable to parse command \"%s\"."), command);
    return nullptr;
}

// ---- Profiles ----------------------------------------------------------------------------------

void CSkinIni::ConvertProfile(wxFileConfig& ini)
{
    const wxString name = ini.Read(wxS("Name"), wxEmptyString);
    const wxString tooltipColor = ini.Read(wxS("ToolTipFontColor"), wxEmptyString);
    const wxString eventBitmap = ini.Read(wxS("EventBitmapName"), wxEmptyString);
    const wxString eventIcon = ini.Read(wxS("EventIconName"), wxEmptyString);
    const int drawAlways = ReadInt(ini, wxS("EventDrawAlways"), 0);
    const wxString listColor = ini.Read(wxS("EventListFontColor"), wxEmptyString);
    const int priority = ReadInt(ini, wxS("Priority"), 0);

    CreateBitmapElement(eventBitmap, m_EventComponents, m_EventSeparation, eventBitmap);
    CreateBitmapElement(eventIcon, 1, 0, eventIcon);
    if (!eventIcon.empty())
    {
        // Every icon lies in a layer of its own, drawn in addition to everything else.
        auto* layer = new CAppearance;
        layer->target = -1;
        layer->priority = priority;
        layer->showAlways = 1;
        layer->element = eventIcon;
        layer->layer = m_IconLayer++;
        GetCategories().AddByName(name, layer);
    }
    if (!tooltipColor.empty())
    {
        // Colours the profile's lines in the tooltip, in the tooltip list's own font.
        auto* layer = new CAppearance;
        layer->target = APPEARANCE_TARGET_TOOLTIP;
        layer->priority = priority;
        layer->align = ALIGN_TOP_LEFT;
        layer->color = HexToColour(tooltipColor);
        layer->element = TOOLTIP_FONT;
        GetCategories().AddByName(name, layer);
    }
    if (!eventBitmap.empty())
    {
        auto* layer = new CAppearance;
        layer->target = APPEARANCE_TARGET_CALENDAR;
        layer->priority = priority;
        layer->element = eventBitmap;
        layer->align = ConvertAlign(m_EventAlign);
        // Layer 5 is the ordinary event look: a profile replaces it by priority, or draws above it always.
        layer->layer = drawAlways != 0 ? 6 : (m_DaysIgnoreEvent != 0 ? 0 : 5);
        GetCategories().AddByName(name, layer);
    }
    if (!listColor.empty())
    {
        // Both list kinds use the event list's item font.
        const struct
        {
            int target;
            const wxArrayInt& padding;
        } lists[] = {{APPEARANCE_TARGET_EVENT_LIST, m_EventListItemPadding},
                     {APPEARANCE_TARGET_TODO_LIST, m_TodoItemPadding}};
        for (const auto& list : lists)
        {
            auto* layer = new CAppearance;
            layer->target = list.target;
            layer->priority = priority;
            layer->element = EVENT_LIST_ITEM_FONT;
            layer->color = HexToColour(listColor);
            layer->align = m_ListLayerAlign;
            for (size_t i = 0; i < layer->padding.size() && i < list.padding.size(); ++i)
                layer->padding[i] = list.padding[i];
            GetCategories().AddByName(name, layer);
        }
    }
}
