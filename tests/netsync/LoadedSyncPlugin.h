// Tests of the online plug-ins: a plug-in library loaded as the program loads one (immediate binding,
// local symbols) by the test program, which exports the host functions.
#pragma once

#include "CalendarHandler.h"

#include <wx/config.h>
#include <wx/dynlib.h>
#include <wx/log.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace SyncTest
{
/// A plug-in library loaded as the program loads one, initialized; uninitialized and unloaded at the end.
class CLoadedSyncPlugin
{
public:
    explicit CLoadedSyncPlugin(const std::string& path)
    {
        wxLogNull quiet;
        m_Library.Load(wxString::FromUTF8(path), wxDL_NOW | wxDL_VERBATIM | wxDL_QUIET);
        if (auto initialize = Function<InitializeFunc>("Initialize")) initialize(wxString(), nullptr);
    }
    ~CLoadedSyncPlugin()
    {
        if (auto uninitialize = Function<UninitializeFunc>("Uninitialize")) uninitialize();
    }
    bool IsLoaded() const { return m_Library.IsLoaded(); }
    template <typename Func> Func Function(const char* name)
    {
        if (!m_Library.IsLoaded() || !m_Library.HasSymbol(name)) return nullptr;
        return reinterpret_cast<Func>(m_Library.GetSymbol(name));
    }
    std::unique_ptr<CCalendarHandler> Create(wxConfigBase* config, const wchar_t* id)
    {
        auto create = Function<CreateCalendarHandlerFunc>("CreateCalendarHandler");
        return std::unique_ptr<CCalendarHandler>(create ? create(config, id) : nullptr);
    }

private:
    wxDynamicLibrary m_Library;
};

/// What nm lists of the library's dynamic symbols: "TYPE NAME" lines (defined or undefined).
inline std::vector<std::pair<char, std::string>> DynamicSymbolsOf(const std::string& path, const char* option)
{
    std::vector<std::pair<char, std::string>> symbols;
    const std::string command = std::string("nm -D ") + option + " '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return symbols;
    char line[1024];
    while (fgets(line, sizeof line, pipe))
    {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.size() < 2) continue;
        const std::string& type = words[words.size() - 2];
        symbols.emplace_back(type.size() == 1 ? type[0] : '?', words.back().substr(0, words.back().find('@')));
    }
    pclose(pipe);
    return symbols;
}
} // namespace SyncTest
