// Skin windows: CAlarmDueTexts, what the alarm window asks of an item whose texts run with the clock (the
// alarm list's due and overdue spans): to bring them up to date in place once a minute, or to say that only
// a new layout of the window can.
#pragma once

class CAlarmDueTexts
{
public:
    /// What RefreshDueTexts did.
    enum class Result
    {
        KEPT,    ///< every text reads as it did
        CHANGED, ///< texts changed in place; the item's layer waits to be drawn
        REBUILD  ///< the texts cannot change in place: the window must be laid out again
    };

    virtual ~CAlarmDueTexts() = default;
    /// Brings the texts to the clock (CUtil::Now) without a new layout where the item can.
    virtual Result RefreshDueTexts() = 0;
};
