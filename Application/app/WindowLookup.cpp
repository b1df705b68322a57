// Composition root: finding the skin windows of the current set by the names scripts use, their link
// targets, and placing one window on the screen.
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/Util.h"
#include "platform/DisplayInfo.h"
#include "windows/WindowSet.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

namespace
{
/// Separates the skin name from the window id in a window name ("skin::id").
const wxString SKIN_SEPARATOR = wxS("::");

/// LinkedScreenEdge: bits 0-15 the edges, bits 16 and up the display's index.
constexpr int EDGE_LEFT = 1;
constexpr int EDGE_TOP = 2;
constexpr int EDGE_RIGHT = 4;
constexpr int EDGE_BOTTOM = 8;
// The low 16 bits hold the edge flags, so a stored value of 131076 (2 * 65536 + 4) means the right
// edge of display 2.
constexpr int EDGE_DISPLAY_SHIFT = 16;

/// Windows never placed are stacked from this height down.
constexpr int FIRST_STACK_Y = 100;
} // namespace

// Turns a script's window name into the matching windows of the current set, in the set's order.
// The result is empty without a set or a match. The pointers still belong to the set.
std::vector<CWindowBase*> CSorvandine::FindWindows(const wxString& name) const
{
    std::vector<CWindowBase*> found;
    if (!m_WindowSet) return found;
    wxString skin, window = name;
    const int separator = name.Find(SKIN_SEPARATOR);
    // The separator counts only when something follows it: "a::b" gives skin "a" and window "b",
    // while "a::" is looked up whole as a window name. "::b" leaves the skin empty, which matches
    // windows of every skin.
    if (separator != wxNOT_FOUND && static_cast<size_t>(separator) + SKIN_SEPARATOR.length() < name.length())
    {
        skin = name.Left(static_cast<size_t>(separator));
        window = name.Mid(static_cast<size_t>(separator) + SKIN_SEPARATOR.length());
    }
    wxString base;
    int instance = 0;
    CUtil::SplitNameNumber(window, base, &instance);
    for (CWindowContainer* candidate : m_WindowSet->GetWindows())
    {
        if (!candidate) continue;
        if (!skin.empty() && candidate->GetSkinName().CmpNoCase(skin) != 0) continue;
        // Without an instance number of 1 or more the name stands for a whole group, so ids are
        // compared with their numbers left out. With one, the full id has to match, ignoring case.
        const bool matches = instance < 1 ? CUtil::CompareNamesWithoutNumber(candidate->Id, base) == 0
                                          : candidate->Id.CmpNoCase(window) == 0;
        if (matches) found.push_back(candidate);
    }
    return found;
}

std::vector<CWindowBase*> CSorvandine::GetSkinWindows() const
{
    std::vector<CWindowBase*> windows;
    if (!m_WindowSet) return windows;
    for (CWindowContainer* window : m_WindowSet->GetWindows())
        if (window) windows.push_back(window);
    return windows;
}

CWindowTooltip* CSorvandine::GetTooltipWindow() const { return m_WindowSet ? m_WindowSet->Tooltip.get() : nullptr; }

// The link is stored as "skin::id" and compared with case, unlike the names in FindWindows. The
// first match wins; no link, or a link to a window not in the list, gives null.
CWindowBase* CSorvandine::GetLinkedWindow(const std::vector<CWindowBase*>& windows, CWindowBase* window) const
{
    if (!window || !m_Config) return nullptr;
    const wxString link = m_Config->LinkedWindow.Get(window->GetSkinName(), window->Id);
    if (link.empty()) return nullptr;
    for (CWindowBase* candidate : windows)
        if (candidate && candidate->GetSkinName() + SKIN_SEPARATOR + candidate->Id == link) return candidate;
    return nullptr;
}

// Works out the position in steps that may each override the one before: saved position, screen
// edges, link to another window. The result says whether the settings want the window visible, not
// whether it is on screen.
bool CSorvandine::PlaceWindow(CWindowBase* window, bool refreshBackground, wxPoint* nextPosition)
{
    if (!window) return false;
    const wxString skin = window->GetSkinName();
    const wxString& id = window->Id;
    // The layout has to run before the size is read, because every calculation below uses that
    // size.
    if (auto* container = dynamic_cast<CWindowContainer*>(window)) container->Layout();
    const wxSize size = window->GetSize();
    const CDisplayInfo& displays = CDisplayInfo::Get();

    wxPoint position(0, 0);
    // A set X alone marks the window as placed before.
    if (m_Config && m_Config->WindowPositionX.IsSet(skin, id))
    {
        position = m_Config->GetWindowPosition(skin, id);
        // For these windows the saved y is the bottom edge: 500 saved with a height of 120 gives a
        // top of 380.
        if (m_Config->GrowUpwards.Get(skin, id)) position.y -= size.y;
        const int edges = m_Config->LinkedScreenEdge.Get(skin, id);
        if (m_Config->KeepOnScreen && edges != 0)
        {
            const int display = displays.GetFromPoint(position);
            // The edges apply only while the saved position still lies on the display they were
            // recorded for; otherwise the saved coordinates stand.
            if (display != wxNOT_FOUND && display == (edges >> EDGE_DISPLAY_SHIFT))
            {
                const wxRect area = displays.GetClientArea(static_cast<unsigned>(display));
                // Left wins over right and top over bottom when both bits are set. On an area from
                // x 0 with width 1920, a window 300 wide at the right edge gets x 1619.
                if (edges & EDGE_LEFT)
                    position.x = area.x;
                else if (edges & EDGE_RIGHT)
                    position.x = area.x + area.width - size.x - 1;
                if (edges & EDGE_TOP)
                    position.y = area.y;
                else if (edges & EDGE_BOTTOM)
                    position.y = area.y + area.height - size.y - 1;
            }
        }
    }
    else if (nextPosition)
    {
        // Never placed: centred horizontally, stacked below the ones placed before.
        const int display = displays.GetFromPoint(wxPoint(0, 0));
        if (display != wxNOT_FOUND)
        {
            nextPosition->x = (displays.GetGeometry(static_cast<unsigned>(display)).width - size.x) / 2;
            // A y of 0 marks the first window of the stack. With a height of 80 it is placed at
            // 100 and the next one at 180.
            if (nextPosition->y == 0) nextPosition->y = FIRST_STACK_Y;
            position = *nextPosition;
            nextPosition->y += size.y;
        }
    }

    // A link replaces only y, putting the window directly below its target. It uses the target's
    // present position and size, so the target has to be placed first.
    if (m_WindowSet)
    {
        const std::vector<CWindowContainer*> containers = m_WindowSet->GetWindows();
        const std::vector<CWindowBase*> all(containers.begin(), containers.end());
        if (CWindowBase* target = GetLinkedWindow(all, window))
            position.y = target->GetPosition().y + target->GetSize().y;
    }
    // Comes after the edges and the link, so that it works on the final position.
    position = CUtil::KeepOnScreen(wxRect(position, size), size.x, size.y, false);
    window->Move(position.x, position.y, false);
    window->Redraw(true, refreshBackground);

    const bool visible = !m_Config || m_Config->WindowVisible.Get(skin, id);
    CWindowImplWin32* impl = window->GetImpl();
    const bool shown = impl && impl->IsVisible();
    // A window in the empty state is not shown, though the method still returns true for it.
    if (visible && !shown && window->GetState() != WINDOW_STATE_EMPTY)
        window->Show();
    else if (!visible && shown)
        window->Hide(false);
    if (impl)
    {
        if (m_Config) impl->SetZOrder(m_Config->WindowPosition.Get(skin, id));
        impl->Refresh(true, nullptr);
    }
    return visible;
}
