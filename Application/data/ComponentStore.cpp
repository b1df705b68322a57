// Calendar data: the component store.
#include "data/ComponentStore.h"
#include "core/Log.h"

CComponentStore::CComponentStore() = default;
CComponentStore::~CComponentStore() { LogVerbose(wxS("Component store deleted")); }
