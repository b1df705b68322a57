// Tests of what the native skin window does besides showing itself: file drops, the alarm sound, and the
// edit fields that follow the window.
#include "windows/shell/WindowImplWin32.h"
#include "windows/shell/NativeEditControl.h"
#include "windows/shell/SkinContext.h"
#include "core/Commands.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// Records the install commands that reach a stand-in command target of its context.
class InstallRecorder
{
public:
    InstallRecorder() : m_Target(new wxFrame(nullptr, wxID_ANY, wxS("target")))
    {
        // The window under test is handed only this context, so its commands reach the frame, and
        // from there the handler bound below, through the target set here.
        context.SetCommandTarget(m_Target);
        m_Target->Bind(wxEVT_CONTROL_COMMAND,
                       [this](wxCommandEvent& event)
                       {
                           // Commands with another id are ignored. A nonzero int adds a suffix, so
                           // an install sent quietly is recorded as "/tmp/third.ics (quiet)" and
                           // fails a comparison with the plain path.
                           if (event.GetId() == ID_CMD_INSTALL_FILE)
                               files.push_back(event.GetString() + (event.GetInt() ? wxS(" (quiet)") : wxS("")));
                       });
    }
    ~InstallRecorder()
    {
        // The context lets go of the frame first, so it is never left pointing at a dying window.
        // A wxWidgets top-level window is released with Destroy(), which puts off the deletion,
        // and not with delete.
        context.SetCommandTarget(nullptr);
        m_Target->Destroy();
    }
    std::vector<wxString> files;
    CSkinContext context;

private:
    wxFrame* m_Target;
};
} // namespace

TEST(NativeWindowDrop, LocalFilesOfAUriListAreInstalledInOrder)
{
    ::Test::TempDir dir;
    const wxString host = wxGetFullHostName();
    struct Case
    {
        std::string uriList;
        std::vector<wxString> installed;
    };
    const Case cases[] = {
        // Three URIs, one of them not local: the two local paths in order.
        {"file:///tmp/first.zvskin\r\nhttp://example.com/second.ics\r\nfile:///tmp/third.ics\r\n",
         {wxS("/tmp/first.zvskin"), wxS("/tmp/third.ics")}},
        // Escapes decoded; comments and blank lines skipped; the local host named three ways.
        {"# dropped\r\n\r\nfile:///tmp/My%20Calendar.ics\r\nfile://localhost/tmp/b%C3%A4r.zvlang",
         {wxS("/tmp/My Calendar.ics"), wxString::FromUTF8("/tmp/b\xC3\xA4r.zvlang")}},
        // Other hosts, other schemes and relative names are never installed.
        {"file://fileserver.example/share/x.ics\nsmb://server/y.ics\nrelative/z.ics\nftp://a/b\n", {}},
        {"", {}},
    };
    for (const Case& test : cases)
    {
        // A fresh recorder for each case keeps installs of one list out of the comparison for the
        // next.
        InstallRecorder recorder;
        wxEvtHandler owner;
        // Create() is not called: handling a drop needs the context but no native window.
        CWindowImplWin32 window(&owner, &recorder.context);
        // For a case that installs nothing the first wait below ends at once (0 >= 0), so the 20
        // ms wait after it is what gives an unwanted install time to show up.
        window.OnDropFiles(test.uriList);
        ::Test::WaitFor([&] { return recorder.files.size() >= test.installed.size(); }, 2000);
        ::Test::WaitFor([] { return false; }, 20); // nothing more arrives
        EXPECT_EQ(recorder.files, test.installed) << test.uriList;
    }
}

TEST(NativeWindowDrop, UriListParsing)
{
    // The host part decides: empty or this machine's own name gives the bare path, while "other"
    // drops its line, so three URIs leave two paths.
    const std::vector<wxString> paths = Platform::LocalPathsFromUriList(
        "file:///a.ics\nfile://" + std::string(wxGetHostName().utf8_str()) + "/b.ics\nfile://other/c.ics\n");
    EXPECT_EQ(paths, (std::vector<wxString>{wxS("/a.ics"), wxS("/b.ics")}));
}

namespace
{
/// A WAV file of a 440 Hz tone (16-bit mono).
void WriteTone(const wxString& path, int milliseconds)
{
    const int rate = 22050;
    // The product is taken before the division to keep the precision: 300 ms gives 22050 * 300 /
    // 1000 = 6615 samples, and 50 ms gives 1102, the half sample being cut.
    const uint32_t samples = static_cast<uint32_t>(rate * milliseconds / 1000);
    std::ofstream out(path.ToStdString(), std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // with its header, 8 for the data header, then two bytes a sample. For 6615 samples that is 36
    // + 13230 = 13266.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, bytes per second (22050 *
    // 2 = 44100), bytes per frame and bits per sample. The rate and size fields must agree with
    // the 16-bit mono samples written below.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    // The step of 0.1254 radians is 2 * pi * 440 / 22050, which makes the pitch 440 Hz. The peak
    // of 12000 stays well inside the 16-bit range.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(i * 0.1254))));
}

/// Sets an environment variable for the scope; the audio device is opened again with it, and again
/// without it afterwards.
class ScopedEnv : public ::Test::ScopedEnv
{
public:
    // The base class, which has the same name, sets the variable before this body runs. Closing
    // the sound then makes the next PlaySound open a device under the new setting.
    ScopedEnv(const char* name, const wxString& value) : ::Test::ScopedEnv(name, value.utf8_str())
    {
        CWindowImplWin32::CloseSound();
    }
    // This body runs before the base destructor, so the device closes while the variable is still
    // in force.
    ~ScopedEnv() { CWindowImplWin32::CloseSound(); }
};
} // namespace

TEST(NativeWindowSound, AWavPlaysAudibleOutput)
{
    ::Test::TempDir dir;
    const wxString wav = dir / wxS("alarm.wav");
    WriteTone(wav, 300);
    const wxString output = dir / wxS("output.raw");
    // These are declared after the directory and so destroyed before it: the device is closed by
    // the time its output file is removed.
    ScopedEnv file("SDL_DISKAUDIOFILE", output);
    ScopedEnv driver("SDL_AUDIODRIVER", wxS("disk"));
    ScopedEnv delay("SDL_DISKAUDIODELAY", wxS("0"));

    const int id = CWindowImplWin32::PlaySound(wxS("file://") + wav);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(::Test::WaitFor([&] { return !CWindowImplWin32::IsSoundPlaying(id); }, 20000));
    CWindowImplWin32::StopSound(id);
    CWindowImplWin32::CloseSound(); // the device writes out what it has

    const std::string written = ::Test::ReadFile(output);
    ASSERT_FALSE(written.empty());
    size_t loud = 0;
    // The bound i + 1 leaves out an odd last byte and cannot wrap around for an empty string.
    for (size_t i = 0; i + 1 < written.size(); i += 2)
    {
        // The low byte goes through uint8_t so that its sign does not spread over the high byte:
        // E0 2E becomes 0x2EE0 = 12000. The high byte keeps its sign, which the cast to 16 bits
        // needs.
        const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(written[i]) | (written[i + 1] << 8));
        loud += std::abs(sample) > 1000;
    }
    EXPECT_GT(loud, 1000u);
    CWindowImplWin32::StopSound(0); // nothing to stop
}

TEST(NativeWindowSound, WithoutAnAudioDeviceTheProgramGoesOnSilently)
{
    ::Test::TempDir dir;
    const wxString wav = dir / wxS("alarm.wav");
    WriteTone(wav, 50);
    // The WAV is a valid one, so the zeros below come from the missing driver and not from the
    // file.
    ScopedEnv driver("SDL_AUDIODRIVER", wxS("no-such-driver"));
    ::Test::LogCapture log;
    EXPECT_EQ(CWindowImplWin32::PlaySound(wav), 0);
    EXPECT_EQ(CWindowImplWin32::PlaySound(wav), 0);
    size_t lines = 0;
    for (const std::string& message : log.Messages()) lines += message.find("No audio device") != std::string::npos;
    // Two failed plays give one line: the missing device is not reported again for each sound.
    EXPECT_EQ(lines, 1u) << log.Text();
}

TEST(NativeWindowSound, OnlyLocalFilesArePlayed)
{
    ::Test::TempDir dir;
    const wxString wav = dir / wxS("alarm.wav");
    WriteTone(wav, 50);
    // Only compared as a string and never played here, so the test does not depend on its content.
    const wxString fallback = wxS("/usr/share/sounds/default.wav");
    struct Case
    {
        wxString named;
        wxString chosen;
    };
    const Case cases[] = {
        {wav, wav},
        {wxS("file://") + wav, wxS("file://") + wav},
        {wxS("file:") + wav, wxS("file:") + wav},
        {wxS(""), fallback},
        {wxS("http://example.com/alarm.wav"), fallback},
        {wxS("https://example.com/alarm.wav"), fallback},
        {wxS("file://fileserver.example") + wav, fallback},
        {wxS("alarm.wav"), fallback},
        {dir.Path(), fallback},
        {dir / wxS("missing.wav"), fallback},
        {wxS("`rm -rf ~`.wav"), fallback},
    };
    for (const Case& test : cases)
    {
        ::Test::LogCapture log;
        EXPECT_EQ(CWindowImplWin32::ChooseSound(test.named, fallback), test.chosen) << test.named;
        // An accepted name comes back unchanged, with its prefix. An empty name means no sound was
        // chosen, so it takes the fallback without a message, while "alarm.wav", being relative,
        // takes it with one.
        const bool refused = test.chosen == fallback && !test.named.empty();
        EXPECT_EQ(log.Has("is not a local file; the default sound plays"), refused) << test.named;
    }

    // The player itself takes nothing else either.
    ::Test::LogCapture log;
    EXPECT_EQ(CWindowImplWin32::PlaySound(wxS("http://example.com/alarm.wav")), 0);
    EXPECT_TRUE(log.Has("Not a local sound file: http://example.com/alarm.wav")) << log.Text();
}

namespace
{
/// An edit field that records how it follows its window.
class FollowingField : public CNativeEditControl
{
public:
    void Show(bool) override {}
    void SetRect(wxRect) override {}
    void SetText(wxString) override {}
    void SetHintText(wxString) override {}
    wxString GetText() override { return wxString(); }
    void SetColors(wxColour, wxColour, wxColour) override {}
    void SetFont(const wxFont&) override {}
    void FollowMove(const wxPoint& position) override { calls.push_back("move " + Text(position)); }
    void FollowZOrder(int position) override { calls.push_back("z " + std::to_string(position)); }
    void FollowAlpha(int alpha) override { calls.push_back("alpha " + std::to_string(alpha)); }
    void FollowShow(bool shown) override { calls.push_back(shown ? "shown" : "hidden"); }
    void OwnerClosed() override { calls.push_back("closed"); }
    // The calls as text in order of arrival, so one comparison checks their kind, values and
    // sequence.
    std::vector<std::string> calls;

private:
    static std::string Text(const wxPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};
} // namespace

TEST(NativeWindowEditFields, FollowTheWindowUntilRemoved)
{
    wxEvtHandler owner;
    {
        // Without a native window there is no field (said in the log), and the window keeps none.
        CWindowImplWin32 uncreated(&owner);
        ::Test::LogCapture log;
        // A null result must leave no entry behind, or the window would later pass its moves to a
        // field that does not exist.
        EXPECT_EQ(uncreated.CreateEditControl(wxRect(1, 2, 3, 4), nullptr), nullptr);
        EXPECT_TRUE(uncreated.GetEditControls().empty());
        EXPECT_TRUE(log.Has("Unable to create the edit control: SorvandineEditWindow")) << log.Text();
    }
    auto window = std::make_unique<CWindowImplWin32>(&owner);
    ASSERT_TRUE(window->Create());
    // A field the window makes is in its list until it is deleted.
    std::unique_ptr<CNativeEditControl> made(window->CreateEditControl(wxRect(1, 2, 3, 4), nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(window->GetEditControls(), std::vector<CNativeEditControl*>{made.get()});
    made.reset();
    // Deleting the control takes it out of the window's list, although the test and not the window
    // owns it.
    EXPECT_TRUE(window->GetEditControls().empty());

    // The window does not own these stack objects. They would be destroyed before it at the end of
    // the scope, so the test resets the window explicitly while both can still hear of the
    // closing.
    FollowingField first, second;
    window->AddEditControl(&first);
    window->AddEditControl(&second);
    window->AddEditControl(&first); // once only
    EXPECT_EQ(window->GetEditControls().size(), 2u);

    window->Move(wxPoint(100, 500));
    window->SetAlpha(true, 128);
    window->SetAlpha(false, 50); // the fields keep their alpha
    window->SetZOrder(WINDOW_POSITION_ON_BOTTOM);
    window->Show(true);
    window->Show(false);
    // Six calls on the window give five entries, since SetAlpha(false, 50) passes nothing on. The
    // list starts with the move, so adding a field sends it nothing, and adding the first one
    // twice does not double its entries.
    const std::vector<std::string> expected = {"move 100,500", "alpha 128", "z 2", "shown", "hidden"};
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(second.calls, expected);

    window->RemoveEditControl(&first);
    window->Move(wxPoint(110, 520));
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(second.calls.back(), "move 110,520");
    // The fields still in the list close with the window.
    window.reset();
    EXPECT_EQ(second.calls.back(), "closed");
    // A removed field hears nothing more, neither the later move nor the closing.
    EXPECT_EQ(first.calls, expected);
}

TEST(NativeWindowServices, PlatformNamesAndSameWindow)
{
    EXPECT_EQ(CWindowImplWin32::GetLibraryExtension(), wxS(".so"));
    EXPECT_EQ(CWindowImplWin32::GetPathSeparator(), wxS("/"));
    wxEvtHandler owner;
    CWindowImplWin32 one(&owner), two(&owner);
    ASSERT_TRUE(one.Create());
    EXPECT_TRUE(one.IsSameWindow(&one));
    // Here the second window has no native window yet; the last check repeats the comparison, the
    // other way round, once both have their own handle.
    EXPECT_FALSE(one.IsSameWindow(&two));
    EXPECT_FALSE(one.IsSameWindow(nullptr));
    ASSERT_TRUE(two.Create());
    EXPECT_NE(one.GetHandle(), two.GetHandle());
    EXPECT_FALSE(two.IsSameWindow(&one));
}
