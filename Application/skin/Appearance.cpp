// Skin model: the appearance groups, their keys, the merge rule and the lookup of an item's layers.
#include "skin/Appearance.h"

#include "CalendarHandler.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "skin/Skin.h"

#include <wx/translation.h>

#include <algorithm>

namespace
{
// Priority bonus by recurrence: the rarer an item recurs, the more it counts when items meet in a cell.
constexpr int BONUS_DAILY = 10;
constexpr int BONUS_WEEKLY = 20;
constexpr int BONUS_MONTHLY = 30;
constexpr int BONUS_YEARLY = 40;
constexpr int BONUS_OTHER = 50; ///< one-off items and the frequencies below a day

bool Is(const wxString& key, const wxChar* name) { return key.CmpNoCase(name) == 0; }

/// Equal ignoring case (which keeps lengths: the toolkit folds character by character).
bool EqualNoCase(const wxString& a, const wxString& b) { return a.length() == b.length() && a.CmpNoCase(b) == 0; }

/// The text through the program's catalogs; the text itself when they do not translate it or there are none.
const wxString& Translated(const wxTranslations* translations, const wxString& text)
{
    const wxString* translated = translations ? translations->GetTranslatedString(text) : nullptr;
    return translated ? *translated : text;
}

/// The int fields by key.
int* IntField(CAppearance& layer, const wxString& key)
{
    if (Is(key, wxS("target"))) return &layer.target;
    if (Is(key, wxS("layer"))) return &layer.layer;
    if (Is(key, wxS("priority"))) return &layer.priority;
    if (Is(key, wxS("visible"))) return &layer.visible;
    if (Is(key, wxS("showalways"))) return &layer.showAlways;
    if (Is(key, wxS("ignoredefault"))) return &layer.ignoreDefault;
    if (Is(key, wxS("indent"))) return &layer.indent;
    return nullptr;
}

/// The text fields by key.
wxString* TextField(CAppearance& layer, const wxString& key)
{
    if (Is(key, wxS("element"))) return &layer.element;
    if (Is(key, wxS("color"))) return &layer.color;
    if (Is(key, wxS("linkcolor"))) return &layer.linkColor;
    if (Is(key, wxS("effectcolor"))) return &layer.effectColor;
    return nullptr;
}

template <size_t N> void ReadInts(std::array<int, N>& values, const wxString& text)
{
    const wxArrayInt read = CUtil::StringToIntArray(text);
    for (size_t i = 0; i < N; ++i) values[i] = i < read.size() ? read[i] : 0;
}

template <size_t N> wxString WriteInts(const std::array<int, N>& values)
{
    wxArrayInt written;
    for (int value : values) written.Add(value);
    return CUtil::IntArrayToString(written);
}

/// Adds one layer to a merge result by the merge rule (the result is sorted afterwards).
void MergeLayer(CAppearanceCopies& result, const CAppearance& layer, int mask)
{
    if (!(layer.target & mask)) return;
    if (!layer.showAlways)
    {
        for (std::unique_ptr<CAppearance>& competitor : result)
        {
            if (competitor->layer != layer.layer || competitor->showAlways) continue;
            // The earlier layer wins ties.
            if (competitor->priority < layer.priority) competitor = std::make_unique<CAppearance>(layer);
            return;
        }
    }
    result.push_back(std::make_unique<CAppearance>(layer));
}

void SortLayers(CAppearanceCopies& layers)
{
    std::sort(layers.begin(), layers.end(),
              [](const std::unique_ptr<CAppearance>& a, const std::unique_ptr<CAppearance>& b)
              { return a->layer != b->layer ? a->layer < b->layer : a->priority < b->priority; });
}
} // namespace

CAppearanceList::CAppearanceList() = default;
CAppearanceList::~CAppearanceList() = default;

CAppearanceList& CAppearanceList::operator=(const CAppearanceList& other)
{
    if (this == &other) return *this;
    m_Names = other.m_Names;
    m_Groups.clear();
    m_Groups.resize(other.m_Groups.size());
    for (size_t i = 0; i < other.m_Groups.size(); ++i)
        for (const std::unique_ptr<CAppearance>& layer : other.m_Groups[i])
            m_Groups[i].push_back(std::make_unique<CAppearance>(*layer));
    return *this;
}

CAppearanceList::Group& CAppearanceList::GroupAt(int index)
{
    const size_t slot = static_cast<size_t>(std::max(0, index));
    if (slot >= m_Groups.size()) m_Groups.resize(slot + 1);
    return m_Groups[slot];
}

CAppearanceList::Group& CAppearanceList::GroupNamed(const wxString& name)
{
    // A new name gets the next index: the number of names the list held before it.
    const auto found = m_Names.emplace(name, static_cast<int>(m_Names.size()));
    return GroupAt(found.first->second);
}

void CAppearanceList::AddAt(int index, CAppearance* layer)
{
    std::unique_ptr<CAppearance> owned(layer);
    if (owned) GroupAt(index).push_back(std::move(owned));
}

void CAppearanceList::AddArrayAt(int index, const CAppearanceArray& layers)
{
    Group& group = GroupAt(index);
    for (CAppearance* layer : layers)
        if (layer) group.emplace_back(layer);
}

void CAppearanceList::AddByName(const wxString& name, CAppearance* layer)
{
    std::unique_ptr<CAppearance> owned(layer);
    if (owned) GroupNamed(name).push_back(std::move(owned));
}

void CAppearanceList::AddArrayByName(const wxString& name, const CAppearanceArray& layers)
{
    Group& group = GroupNamed(name);
    for (CAppearance* layer : layers)
        if (layer) group.emplace_back(layer);
}

bool CAppearanceList::HasVisible(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Groups.size()) return false;
    for (const std::unique_ptr<CAppearance>& layer : m_Groups[index])
        if (layer->visible) return true;
    return false;
}

CAppearanceArray CAppearanceList::GetVisible(int index) const
{
    CAppearanceArray visible;
    if (index < 0 || static_cast<size_t>(index) >= m_Groups.size()) return visible;
    for (const std::unique_ptr<CAppearance>& layer : m_Groups[index])
        if (layer->visible) visible.push_back(layer.get());
    return visible;
}

const CAppearanceList::Group* CAppearanceList::FindGroup(const wxString& name, const CSkin* fallback) const
{
    const auto exact = m_Names.find(name);
    if (exact != m_Names.end()) return &m_Groups[exact->second];
    // With a fallback skin, the skin's categories answer and this list's translated names are not tried.
    if (fallback) return fallback->GetCategories().FindGroup(name, nullptr);
    // Skins may name their categories in English while the user's items carry the translated words.
    const wxTranslations* translations = wxTranslations::Get();
    for (const auto& group : m_Names)
        if (EqualNoCase(Translated(translations, group.first), name)) return &m_Groups[group.second];
    return nullptr;
}

CAppearanceArray CAppearanceList::Find(const wxString& name, const CSkin* fallback) const
{
    CAppearanceArray layers;
    if (const Group* group = FindGroup(name, fallback))
        for (const std::unique_ptr<CAppearance>& layer : *group) layers.push_back(layer.get());
    return layers;
}

wxArrayString CAppearanceList::GetNames() const
{
    wxArrayString names;
    for (const auto& group : m_Names) names.Add(group.first);
    return names;
}

CAppearance* CAppearanceList::SingleLayer(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Groups.size()) return nullptr;
    const Group& group = m_Groups[index];
    if (group.size() != 1)
    {
        LogDebug(wxS("Unable to set the appearance value since the array contains more than 1 items."));
        return nullptr;
    }
    return group.front().get();
}

void CAppearanceList::Set(int index, const wxString& key, const wxString& value)
{
    CAppearance* layer = SingleLayer(index);
    if (!layer) return;
    if (int* field = IntField(*layer, key))
        *field = CUtil::StringToInt(value);
    else if (wxString* text = TextField(*layer, key))
        *text = value;
    else if (Is(key, wxS("align")))
        layer->align = CUtil::StringToAlign(value);
    else if (Is(key, wxS("effect")))
        layer->effect = CUtil::StringToEffect(value);
    else if (Is(key, wxS("padding")))
        ReadInts(layer->padding, value);
    else if (Is(key, wxS("offset")))
        ReadInts(layer->offset, value);
}

wxString CAppearanceList::Get(int index, const wxString& key) const
{
    CAppearance* layer = SingleLayer(index);
    if (!layer) return wxEmptyString;
    if (const int* field = IntField(*layer, key)) return wxString::Format(wxS("%i"), *field);
    if (const wxString* text = TextField(*layer, key)) return *text;
    if (Is(key, wxS("align"))) return CUtil::AlignToString(layer->align);
    if (Is(key, wxS("effect"))) return CUtil::EffectToString(layer->effect);
    if (Is(key, wxS("padding"))) return WriteInts(layer->padding);
    if (Is(key, wxS("offset"))) return WriteInts(layer->offset);
    return wxEmptyString;
}

CAppearanceCopies CAppearanceList::Merge(const CAppearanceArray& a, const CAppearanceArray& b, int mask)
{
    CAppearanceCopies result;
    for (const CAppearanceArray* layers : {&a, &b})
        for (const CAppearance* layer : *layers)
            if (layer) MergeLayer(result, *layer, mask);
    SortLayers(result);
    return result;
}

CAppearanceArray CAppearanceList::Pointers(const CAppearanceCopies& layers)
{
    CAppearanceArray pointers;
    pointers.reserve(layers.size());
    for (const std::unique_ptr<CAppearance>& layer : layers) pointers.push_back(layer.get());
    return pointers;
}

CAppearanceCopies CAppearanceList::GetForComponent(const CSkin* fallback, const ComponentEntry* entry, int mask) const
{
    CAppearanceCopies result;
    if (!entry || !entry->component) return result;
    // Without any category layers here or in the skin no name can match: the item's categories are not read.
    if (m_Names.empty() && (!fallback || fallback->GetCategories().m_Names.empty())) return result;
    // Merging group after group into one result and sorting once keeps the same layers as merging the
    // sorted result with each group in turn: the result never holds two ordinary layers of one number.
    auto mergeGroup = [&](const wxString& name)
    {
        if (const Group* group = FindGroup(name, fallback))
            for (const std::unique_ptr<CAppearance>& layer : *group) MergeLayer(result, *layer, mask);
    };
    // A calendar's visual category stands for the categories of all its items: any calendar that has
    // one (even one that matches nothing) keeps the item's own categories out.
    bool calendarCategory = false;
    for (size_t i = 0; i < entry->calendars.size(); ++i)
    {
        const auto* calendar = static_cast<const CCalendarHandler*>(entry->calendars[i]);
        if (!calendar || calendar->visualCategory.empty()) continue;
        calendarCategory = true;
        mergeGroup(calendar->visualCategory);
    }
    if (!calendarCategory)
    {
        for (const wxString& category : entry->Schedule().categories) mergeGroup(category);
    }
    SortLayers(result);
    AddRecurrencePriority(entry, result);
    return result;
}

void CAppearanceList::AddRecurrencePriority(const ComponentEntry* entry, CAppearanceCopies& layers)
{
    if (!entry || layers.empty()) return;
    int bonus = BONUS_OTHER;
    icalproperty* rule =
        entry->component ? icalcomponent_get_first_property(entry->component, ICAL_RRULE_PROPERTY) : nullptr;
    if (rule)
    {
        switch (icalproperty_get_rrule(rule).freq)
        {
        case ICAL_DAILY_RECURRENCE: bonus = BONUS_DAILY; break;
        case ICAL_WEEKLY_RECURRENCE: bonus = BONUS_WEEKLY; break;
        case ICAL_MONTHLY_RECURRENCE: bonus = BONUS_MONTHLY; break;
        case ICAL_YEARLY_RECURRENCE: bonus = BONUS_YEARLY; break;
        default: break;
        }
    }
    for (std::unique_ptr<CAppearance>& layer : layers) layer->priority += bonus;
}
