// Starting programs on Windows: CreateProcessW takes the command line as it
// is, and the new process gets a moment to settle before we go on.
#include "platform/process.h"

#include <windows.h>

#include <iterator>
#include <vector>

namespace {

// The show commands of show styles 0 to 6; the list is not the identity
// (style 5 is SW_SHOWDEFAULT, style 6 SW_SHOWMINNOACTIVE).
constexpr WORD kShowCommands[] = {
    SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED,
    SW_SHOWNOACTIVATE, SW_SHOWDEFAULT, SW_SHOWMINNOACTIVE,
};

} // namespace

qint64 StartProcess(const QString &commandLine, int showStyle)
{
    STARTUPINFOW startup;
    GetStartupInfoW(&startup);
    // Any other style keeps the flags and show command we were started with.
    if (showStyle >= 0 && showStyle < int(std::size(kShowCommands))) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = kShowCommands[showStyle];
    }

    // CreateProcessW may write into its command line, so it gets a copy.
    std::vector<wchar_t> buffer(size_t(commandLine.size()) + 1, L'\0');
    commandLine.toWCharArray(buffer.data());

    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                        nullptr, &startup, &info))
        return 0;
    // A console program has no input queue and returns at once; the outcome
    // does not matter either way.
    WaitForInputIdle(info.hProcess, 10000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return qint64(info.dwProcessId);
}
