// Application core: the folder kinds of CProgramPaths::Get. They are numbers of the plug-in boundary
// too (Sorvandine_GetPath, which the exports header takes from here), so this header stays free of
// everything else: plug-ins include it.
#pragma once

enum PathKind
{
    PATH_PROGRAM = 0,
    PATH_RESOURCES = 1,
    PATH_SKINS = 2,
    PATH_USER_SKINS = 3,
    PATH_PLUGINS = 4,
    PATH_LOCALE = 5,
    PATH_USER_LOCALE = 6,
    PATH_SCRIPTS = 7,
    PATH_CONFIG = 8,
    PATH_LOG = 9,
    PATH_BACKUPS = 10,
};
