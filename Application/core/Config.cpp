// Application core: the settings object.
#include "core/Config.h"

CConfig::CConfig() = default;
CConfig::~CConfig() = default;
