// Platform layer: outside programs started with an argument vector, and private working folders.
#include "platform/ChildProcess.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

// Runs outside programs without a shell and manages the scratch folders they can work in.
// RunProgram resolves the name through FindProgram, spawns the child with both output streams on
// one pipe, drains that pipe, then reaps the child and splits the text into lines. The folder
// helpers judge paths by lstat, so a link counts as itself and not as its target.
extern char** environ;

namespace Platform
{
int RunProgram(const std::vector<wxString>& argv, const wxString& workingFolder, wxArrayString& output)
{
    output.clear();
    if (argv.empty()) return -1;
    // A name with a slash skips the PATH search. If it is relative, it is resolved after the child
    // has changed to workingFolder.
    const wxString program = argv[0].Contains(wxS("/")) ? argv[0] : FindProgram(argv[0]);
    if (program.empty()) return -1;

    std::vector<std::string> arguments;
    for (const wxString& argument : argv) arguments.emplace_back(argument.fn_str());
    // Pointers are taken only once all strings are in place, since growth of the vector could move
    // their bytes. The list must end in a null pointer.
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(&argument[0]);
    pointers.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copies that dup2 makes
    // on 1 and 2 stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    const std::string folder(workingFolder.fn_str());
    // The program's working folder: relative names in its output and files stay there.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const std::string path(program.fn_str());
    const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, read would never report the end of the output.
    close(pipeFds[1]);
    if (error != 0)
    {
        close(pipeFds[0]);
        return -1;
    }
    std::string text;
    char chunk[4096];
    // Reading comes before waitpid because a child facing a full pipe would block and never exit.
    for (;;)
    {
        const ssize_t got = read(pipeFds[0], chunk, sizeof(chunk));
        if (got > 0)
            text.append(chunk, static_cast<size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // FromUTF8 gives an empty string for invalid UTF-8, so such output is read as Latin-1, where
    // every byte is a character.
    const wxString lines = wxString::FromUTF8(text.data(), text.size()).empty() && !text.empty()
                               ? wxString(text.data(), wxConvISO8859_1, text.size())
                               : wxString::FromUTF8(text.data(), text.size());
    // Empty lines are dropped: "a\n\nb\n" gives two entries.
    output = wxStringTokenize(lines, wxS("\n"), wxTOKEN_STRTOK);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

wxString FindProgram(const wxString& name)
{
    if (name.empty()) return wxString();
    if (name.Contains(wxS("/"))) return access(name.fn_str(), X_OK) == 0 ? name : wxString();
    wxString path;
    if (!wxGetEnv(wxS("PATH"), &path)) path = wxS("/usr/bin:/bin");
    for (const wxString& folder : wxStringTokenize(path, wxS(":"), wxTOKEN_STRTOK))
    {
        // A relative entry would find whatever lies in the working folder.
        if (!folder.StartsWith(wxS("/"))) continue;
        const wxString candidate = folder + wxS("/") + name;
        struct stat info;
        // Folders can pass X_OK too, hence the regular-file test; stat follows links, so a linked
        // program is found.
        if (stat(candidate.fn_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.fn_str(), X_OK) == 0)
            return candidate;
    }
    return wxString();
}

wxString MakePrivateTempFolder(const wxString& prefix)
{
    std::string pattern(wxFileName::GetTempDir().fn_str());
    pattern += "/" + std::string(prefix.fn_str()) + "XXXXXX";
    // mkdtemp makes it with mode 0700.
    if (!mkdtemp(&pattern[0])) return wxString();
    return wxString(pattern.c_str(), *wxConvFileName);
}

namespace
{
int RemoveEntry(const char* path, const struct stat*, int kind, struct FTW*)
{
    // Goes on after a failure: the caller looks at what is left.
    if (kind == FTW_DP || kind == FTW_DNR)
        rmdir(path);
    else
        unlink(path);
    return 0;
}
} // namespace

bool RemoveTree(const wxString& folder)
{
    const std::string path(folder.fn_str());
    // FTW_DEPTH visits contents before their folder, and FTW_PHYS reports links instead of
    // following them.
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    struct stat info;
    // Success means the path is gone, so a folder that never existed also gives true.
    return lstat(path.c_str(), &info) != 0;
}

bool IsPlainFile(const wxString& path)
{
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace Platform
