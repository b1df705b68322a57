// Calendar plug-ins: CPluginSetting, compiled into the program and into every plug-in library.
#include "PluginSetting.h"

// The handler fills the kind and values in GetSettings; zero values keep a forgotten field harmless.
CPluginSetting::CPluginSetting() : type(SettingType::INTEGER), intValue(0), boolValue(false), showInWizard(false) {}

CPluginSetting::~CPluginSetting() = default;
