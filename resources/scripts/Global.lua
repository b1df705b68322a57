-- The program's global script functions: the actions that older INI skins' buttons and lists run once
-- their legacy commands are converted (the month shown, showing and hiding windows, the editors, the
-- about box, dismissing alarms). Loaded at every refresh before the skins' own scripts.
--
-- Actions hand their arguments over as texts; a missing one arrives as nil.

-- The windows a name stands for: the name itself, or every window of the current set when it is empty.
local function WindowsNamed(name)
    if name ~= nil and name ~= "" then
        return { name }
    end
    local windows = {}
    -- The set's list counts from 0.
    for _, window in pairs(Sorvandine_GetWindows()) do
        windows[#windows + 1] = window
    end
    return windows
end

-- Moves the month every calendar shows. A signed number ("+1", "-3") moves by that many months from
-- the month shown now; "0", or nothing, goes back to the current month; a plain number from 1 to 12
-- shows that month (1 is January) of the year shown now. Anything else leaves the month as it is.
function Global_ShowMonth(month)
    local text = month ~= nil and tostring(month):gsub("^%s+", ""):gsub("%s+$", "") or ""
    local _, shownMonth, shownYear = Sorvandine_GetDisplayDate()
    if shownMonth == nil then
        return
    end
    local target
    if text == "" or text == "0" or text == "+0" or text == "-0" then
        local now = os.date("*t")
        target = now.year * 12 + now.month - 1
    elseif text:match("^[+-]%d+$") then
        target = shownYear * 12 + shownMonth + tonumber(text)
    elseif text:match("^%d+$") and tonumber(text) >= 1 and tonumber(text) <= 12 then
        target = shownYear * 12 + tonumber(text) - 1
    else
        Sorvandine_Log("Global_ShowMonth(): \"" .. text .. "\" names no month.")
        return
    end
    Sorvandine_SetDisplayDate(1, target % 12, math.floor(target / 12))
    -- The windows show the new month once they are drawn again.
    Sorvandine_Redraw(0)
end

-- Shows the named window (every instance of it), or every window of the current set without a name.
function Global_ShowWindow(name)
    for _, window in ipairs(WindowsNamed(name)) do
        Sorvandine_ShowWindow(window)
    end
end

-- Hides the named window (every instance of it), or every window of the current set without a name.
function Global_HideWindow(name)
    for _, window in ipairs(WindowsNamed(name)) do
        Sorvandine_HideWindow(window)
    end
end

-- Hides the named windows when one of them is shown, else shows them all; without a name the same for
-- every window of the current set, so that a second press undoes the first.
function Global_ToggleWindow(name)
    local windows = WindowsNamed(name)
    local anyShown = false
    for _, window in ipairs(windows) do
        if Sorvandine_IsWindowVisible(window) then
            anyShown = true
            break
        end
    end
    for _, window in ipairs(windows) do
        if anyShown then
            Sorvandine_HideWindow(window)
        else
            Sorvandine_ShowWindow(window)
        end
    end
end

-- Opens the editor for a new event (for now: no day preset).
function Global_ShowEventDialog()
    Sorvandine_OpenDialog("event")
end

-- Opens the editor for a new task.
function Global_ShowTodoDialog()
    Sorvandine_OpenDialog("todo")
end

-- Opens the about box.
function Global_ShowAboutDialog()
    Sorvandine_OpenDialog("about")
end

-- Dismisses every alarm that is due now.
function Global_DismissAll()
    -- Taken whole first: each dismissal changes the alarm window's list.
    local uids = {}
    for _, uid in pairs(Sorvandine_GetAlarmItems()) do
        uids[#uids + 1] = uid
    end
    for _, uid in ipairs(uids) do
        Sorvandine_DismissAlarm(uid)
    end
end
