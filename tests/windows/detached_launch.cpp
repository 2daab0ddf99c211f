// detached_launch.cpp -- starts a program as the desktop does: no console and
// no standard handles (DETACHED_PROCESS, nothing inherited), waits for it to
// end and prints "status N". Used by .ci/windows-test to see the lesson's
// --version show in a message box.
//
//     detached_launch PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: detached_launch PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    std::wstring command;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command += L' ';
        command += L'"';
        command += argv[i];
        command += L'"';
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                          &process)) {
        std::fprintf(stderr, "detached_launch: cannot start the program (error %lu)\n", ::GetLastError());
        return 1;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    std::printf("status %lu\n", status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}
