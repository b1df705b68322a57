// Test support for translated texts: a GNU message catalog made in memory and installed for a scope.
#pragma once

#include "support/TestSupport.h"

#include <wx/translation.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CatalogTest
{
/// A message catalog file (GNU .mo) with a UTF-8 header and plural rule; a translation with several
/// forms is given as its forms joined by '\0' (its original then names the plural original too).
inline std::string MessageCatalog(const std::string& pluralForms,
                                  std::vector<std::pair<std::string, std::string>> entries)
{
    entries.insert(entries.begin(),
                   {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + pluralForms + "\n"});
    const uint32_t count = static_cast<uint32_t>(entries.size());
    const uint32_t originals = 28, translations = originals + 8 * count;
    uint32_t offset = translations + 8 * count;
    std::string strings, originalTable, translationTable;
    auto put = [](std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); };
    for (const auto& entry : entries)
        for (const std::string* text : {&entry.first, &entry.second})
        {
            std::string& table = text == &entry.first ? originalTable : translationTable;
            put(table, static_cast<uint32_t>(text->size()));
            put(table, offset);
            strings += *text + '\0';
            offset += static_cast<uint32_t>(text->size() + 1);
        }
    std::string file;
    for (uint32_t value : {0x950412deu, 0u, count, originals, translations, 0u, offset}) put(file, value);
    return file + originalTable + translationTable + strings;
}

/// Translations from a catalog of the language "pl" for the scope (the program has none meanwhile).
class ScopedCatalog
{
public:
    explicit ScopedCatalog(const std::string& catalog)
    {
        ::Test::WriteFile(m_Dir / wxS("pl/LC_MESSAGES/sorvandine2.mo"), catalog);
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(m_Dir.Path());
        auto* translations = new wxTranslations;
        translations->SetLanguage(wxS("pl"));
        m_Loaded = translations->AddCatalog(wxS("sorvandine2"));
        wxTranslations::Set(translations);
    }
    ~ScopedCatalog() { wxTranslations::Set(nullptr); }
    bool Loaded() const { return m_Loaded; }

private:
    ::Test::TempDir m_Dir;
    bool m_Loaded = false;
};

/// The bytes of a literal that holds '\0' separators.
template <size_t N> inline std::string Bytes(const char (&text)[N]) { return std::string(text, N - 1); }

} // namespace CatalogTest
