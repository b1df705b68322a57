// Skin model: the appearance store. CAppearance is one layer of how a day, event, task or alarm is drawn;
// CAppearanceList holds named or numbered groups of layers, merges groups into one sorted stack and finds
// the layers of one event or task by its calendars' visual categories or its own categories.
#pragma once

#include "core/SkinKeywords.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class CSkin;
struct ComponentEntry;

/// Which kinds of item may use a layer (bits of CAppearance::target; -1 is every kind).
enum AppearanceTarget
{
    APPEARANCE_TARGET_CALENDAR = 1, ///< the day cells of the calendar item
    APPEARANCE_TARGET_EVENT_LIST = 2,
    APPEARANCE_TARGET_TODO_LIST = 4,
    APPEARANCE_TARGET_ALARM_LIST = 8,
    APPEARANCE_TARGET_TOOLTIP = 16,
};

/// One layer. Colours are skin colour names or "r,g,b[,a]" texts, resolved by CSkin::GetColor when drawn.
class CAppearance
{
public:
    int target = -1;       ///< AppearanceTarget bits
    int layer = 0;         ///< stack position: lower layers are drawn first
    int priority = 0;      ///< of two layers with one number, the higher wins a merge
    int visible = 1;       ///< 0: not drawn
    int showAlways = 0;    ///< not 0: never replaced in a merge and never replaces another
    int ignoreDefault = 0; ///< not 0: the calendar item leaves out the day's default layers
    int align = ALIGN_TOP_LEFT;
    wxString element; ///< name of the skin element drawn
    wxString color = wxS("0, 0, 0, 255");
    wxString linkColor = wxS("200, 200, 255, 255");
    int effect = EFFECT_NORMAL;
    wxString effectColor = wxS("0, 0, 0, 255");
    std::array<int, 4> padding{{0, 0, 0, 0}}; ///< left, top, right, bottom
    std::array<int, 2> offset{{0, 0}};        ///< x, y
    int indent = 0;                           ///< used by the list items
};

/// Layers pointing into a list (or into a CAppearanceCopies): the holder owns them.
using CAppearanceArray = std::vector<CAppearance*>;
/// Layers owned by whoever holds the array: what merges return.
using CAppearanceCopies = std::vector<std::unique_ptr<CAppearance>>;

class CAppearanceList
{
public:
    CAppearanceList();
    ~CAppearanceList();
    CAppearanceList(const CAppearanceList&) = delete;
    /// Makes this list a deep copy of other: the same names and indexes, a new copy of every layer.
    CAppearanceList& operator=(const CAppearanceList& other);

    // ---- Building: the list takes ownership of every layer passed ------------------------------------
    /// Appends the layer to group index, first appending empty groups until that index exists.
    void AddAt(int index, CAppearance* layer);
    /// Appends every layer of the array to group index (the pointers move into the list).
    void AddArrayAt(int index, const CAppearanceArray& layers);
    /// Appends the layer to the group of that name, made with the next index when new.
    void AddByName(const wxString& name, CAppearance* layer);
    void AddArrayByName(const wxString& name, const CAppearanceArray& layers);

    // ---- Reading: results point into the list and are valid while it lives ----------------------------
    /// Whether the group exists and has a layer whose visible is not 0.
    bool HasVisible(int index) const;
    /// The group's visible layers in order; empty for a missing group.
    CAppearanceArray GetVisible(int index) const;
    /// The layers of the group called name: the exact name; else, with a fallback skin, the skin's
    /// categories (exact or translated); else the first group whose translated name equals the name
    /// ignoring case. Empty when nothing matches.
    CAppearanceArray Find(const wxString& name, const CSkin* fallback) const;
    /// Every group name, in no particular order.
    wxArrayString GetNames() const;
    /// Number of groups (named and numbered).
    size_t GetCount() const { return m_Groups.size(); }

    /// A value of the single layer of a group by key; a group with no layer or several only logs (debug).
    void Set(int index, const wxString& key, const wxString& value);
    wxString Get(int index, const wxString& key) const;

    // ---- Combining: results are new copies the caller owns ---------------------------------------------
    /// The layers of a, then of b, added one by one by the merge rule (one ordinary layer per layer
    /// number, the higher priority winning, the earlier on a tie; show-always layers all kept), those
    /// whose target has no bit of mask skipped; sorted by layer, then priority.
    static CAppearanceCopies Merge(const CAppearanceArray& a, const CAppearanceArray& b, int mask);
    /// The merged layers of an event or task: from its calendars' visual categories, or, when none of its
    /// calendars has one, from its CATEGORIES; then raised by AddRecurrencePriority.
    CAppearanceCopies GetForComponent(const CSkin* fallback, const ComponentEntry* entry, int mask) const;
    /// Adds the recurrence bonus to every layer's priority: by the FREQ of the first RRULE, DAILY 10,
    /// WEEKLY 20, MONTHLY 30, YEARLY 40; any other frequency, and no RRULE, 50.
    static void AddRecurrencePriority(const ComponentEntry* entry, CAppearanceCopies& layers);
    /// Pointers to the layers of an owned array (to merge it further).
    static CAppearanceArray Pointers(const CAppearanceCopies& layers);

private:
    using Group = std::vector<std::unique_ptr<CAppearance>>;

    Group& GroupAt(int index);
    Group& GroupNamed(const wxString& name);
    const Group* FindGroup(const wxString& name, const CSkin* fallback) const;
    /// The single layer of the group, or null (with the debug line when the group has not one layer).
    CAppearance* SingleLayer(int index) const;

    std::unordered_map<wxString, int> m_Names; ///< group name (exact) -> group index
    std::vector<Group> m_Groups;
};
