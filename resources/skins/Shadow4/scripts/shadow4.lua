-- Shadow4: the actions of the default skin's buttons.

-- Shows the month delta months away from the one shown now.
local function ShowMonthFromDisplayed(delta)
    local _, month, year = Sorvandine_GetDisplayDate()
    month = month + delta
    while month < 0 do
        month = month + 12
        year = year - 1
    end
    while month > 11 do
        month = month - 12
        year = year + 1
    end
    Sorvandine_SetDisplayDate(1, month, year)
    Sorvandine_Redraw(0)
end

function Shadow4_PreviousMonth()
    ShowMonthFromDisplayed(-1)
end

function Shadow4_NextMonth()
    ShowMonthFromDisplayed(1)
end

function Shadow4_ThisMonth()
    local now = os.date("*t")
    Sorvandine_SetDisplayDate(1, now.month - 1, now.year)
    Sorvandine_Redraw(0)
end

function Shadow4_NewEvent()
    Sorvandine_OpenDialog("event")
end

function Shadow4_QuickAdd(text)
    Sorvandine_QuickAdd(text)
end

function Shadow4_NewTask()
    Sorvandine_OpenDialog("todo")
end

-- Snoozes every due alarm for the default snooze time (a time below 1 asks for it).
function Shadow4_SnoozeAll()
    for _, uid in pairs(Sorvandine_GetAlarmItems()) do
        Sorvandine_SnoozeAlarm(uid, 0)
    end
end

function Shadow4_DismissAll()
    for _, uid in pairs(Sorvandine_GetAlarmItems()) do
        Sorvandine_DismissAlarm(uid)
    end
end
