// Calendar data: the whole-day difference between two dates that the store, the date tags and the
// windows share.
#include "data/ComponentStore.h"
#include "core/Util.h"

#include <cmath>

int CComponentStore::DaysBetween(const wxDateTime& from, const wxDateTime& to) { return CUtil::DaysBetween(from, to); }
