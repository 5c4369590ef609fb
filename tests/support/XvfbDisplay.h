// A private X server for the window tests: Xvfb on a display number it picks itself
// (-displayfd), so tests running side by side never share or race for a display.
#pragma once
#include "support/DriverLeaks.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testing_support {

class XvfbDisplay {
  public:
    /// Starts the server and waits (up to 10 s) until it accepts connections.
    explicit XvfbDisplay(const char* screen = "1280x720x24") {
        MarkGraphicsDriverUsed();
        // A loaded machine occasionally loses a start; a second try costs little.
        for (int attempt = 0; attempt < 3 && name_.empty(); ++attempt) Start(screen);
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    /// ":N", for DISPLAY.
    const std::string& name() const { return name_; }

  private:
    void Start(const char* screen) {
        int fds[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Once it accepts connections the server writes its display number and then, in a second
        // write, the line's end; closing the pipe before that second write kills the server
        // (it cannot write), so read up to the line's end.
        std::string line;
        while (pid > 0 && line.find('\n') == std::string::npos) {
            pollfd p{fds[0], POLLIN, 0};
            char chunk[16];
            ssize_t got = 0;
            if (poll(&p, 1, 15000) != 1 || (got = read(fds[0], chunk, sizeof chunk)) <= 0) break;
            line.append(chunk, static_cast<size_t>(got));
        }
        if (line.find('\n') != std::string::npos && line[0] >= '0' && line[0] <= '9') {
            name_ = ":" + std::to_string(std::atoi(line.c_str()));
            pid_ = pid;
        } else if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        close(fds[0]);
    }

    pid_t pid_ = -1;
    std::string name_;
};

} // namespace testing_support
