// Calendar data: the whole-day difference between two dates that the store, the date tags and the
// windows share.
#include "data/ComponentStore.h"

#include <cmath>

int CComponentStore::DaysBetween(const wxDateTime& from, const wxDateTime& to)
{
    wxDateTime fromDay(from), toDay(to);
    fromDay.ResetTime();
    toDay.ResetTime();
    // Thousandths of a day, then rounded to the nearest day: the 23- and 25-hour days of the
    // daylight-saving changes land on a whole day either way.
    const int64_t milliDays = (toDay - fromDay).GetMilliseconds().GetValue() / 86400;
    return int(std::floor(double(milliDays) * 0.001 + 0.5));
}
