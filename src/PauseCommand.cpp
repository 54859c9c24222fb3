#include "PauseCommand.h"

#include <cstdlib>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#endif

namespace {

void handToCommandProcessor() {
    // Whatever the command does or returns, the run goes on.
    // NOLINTNEXTLINE(cert-env33-c): the program hands "pause" to the command processor
    [[maybe_unused]] const int status = std::system("pause");
}

#ifndef _WIN32

bool isExecutableFile(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Whether the shell that std::system starts would find a "pause" command on
// PATH. With no PATH at all nothing is looked for, though a shell would fall
// back to a list of its own.
bool pauseOnPath() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    const std::string dirs(path);
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        if (dir.empty()) {
            dir = ".";  // an empty entry stands for the working directory
        }
        if (isExecutableFile(dir + "/pause")) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

void waitForEnter() {
    if (isatty(STDIN_FILENO) == 0) {
        return;  // no one at a terminal to answer
    }
    std::cout << "Press Enter to continue . . ." << std::flush;
    // Read the descriptor itself: what std::cin has buffered stays unread.
    for (;;) {
        char c = 0;
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got != 1 || c == '\n') {
            return;
        }
    }
}

#endif

}  // namespace

namespace inventory {

void runPauseCommand() {
#ifdef _WIN32
    handToCommandProcessor();
#else
    if (pauseOnPath()) {
        handToCommandProcessor();
    } else {
        waitForEnter();
    }
#endif
}

}  // namespace inventory
