// Calendar data: the component store.
#include "data/ComponentStore.h"

CComponentStore::CComponentStore() = default;
CComponentStore::~CComponentStore() = default;
