// Application core: the log levels, the bits of the log mask. They are numbers of the plug-in
// boundary too (Sorvandine_Log, Sorvandine_GetLogLevel, which the exports header takes from here), so
// this header stays free of everything else: plug-ins include it.
#pragma once

enum LogLevel
{
    LOG_ERROR = 0x1,
    LOG_WARNING = 0x2,
    LOG_INFO = 0x4,
    LOG_VERBOSE = 0x8,
    LOG_DEBUG = 0x10,
};
