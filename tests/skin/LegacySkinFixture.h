// Skin tests: a legacy INI skin folder that a test writes for itself.
#pragma once

#include "skin/SkinIni.h"
#include "windows/build/SkinIniBuilder.h"
#include "skin/SkinTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SkinTest
{
/// A folder "Legacy" in a temporary place holding "skin.ini" with the content given, and the pictures
/// the test saves beside it.
class LegacySkinFolder
{
public:
    explicit LegacySkinFolder(const std::string& content)
    {
        InstallToolkitHandlers();
        ::Test::WriteFile(Path(), content);
    }
    wxString Path() const { return m_Dir / wxS("Legacy/skin.ini"); }
    wxString Folder() const { return m_Dir / wxS("Legacy/"); }
    void SavePicture(const wxImage& image, const wxString& name) const { SavePng(image, Folder() + name); }
    /// The skin, not read yet, carrying context (null: none) to what it builds.
    std::unique_ptr<CSkinIniBuilder> Make(const CSkinContext* context = nullptr) const
    {
        auto skin = std::make_unique<CSkinIniBuilder>(Path(), wxS("Legacy:skin.ini"));
        skin->SetContext(context);
        return skin;
    }
    /// The skin read in full (the conversion builds with context's settings).
    std::unique_ptr<CSkinIniBuilder> Read(const CSkinContext* context = nullptr) const
    {
        auto skin = Make(context);
        EXPECT_TRUE(skin->Read(false));
        EXPECT_TRUE(skin->ReadElements());
        return skin;
    }

private:
    ::Test::TempDir m_Dir;
};
} // namespace SkinTest
