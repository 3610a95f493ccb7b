// Runs a piece of a test in a forked child process and brings back the text
// it returns. Root writes through file permissions, so a read-only folder
// only holds against another user: RunAsUnprivilegedUser drops the child to
// "nobody" when the tests run as root. RunWithReadOnlyMount gives the child
// a private mount namespace in which one folder is mounted read-only, as a
// read-only file system would be. Nothing the child does reaches the test's
// own process state; it leaves with _exit, skipping exit handlers.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace fp::test {

struct ChildOutcome {
    bool ran = false;  // false: the child could not be set up, `text` says why
    std::string text;  // what the body returned
};

namespace child_detail {

constexpr char kSetupFailed = '\x01';  // first byte of a report from a child that could not set up

inline void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

inline std::string Reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

}  // namespace child_detail

// `setup` runs first in the child and returns an empty text, or why it
// failed; then `body` runs and its text is the outcome.
inline ChildOutcome RunInChild(const std::function<std::string()>& setup,
                               const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {false, child_detail::Reason("pipe")};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {false, child_detail::Reason("fork")};
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        try {
            const std::string why = setup();
            report = why.empty() ? body() : std::string(1, child_detail::kSetupFailed) + why;
        } catch (const std::exception& e) {
            report = std::string("the child failed: ") + e.what();
        }
        child_detail::WriteAll(fds[1], report);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            report.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return {true, "the child died with signal " + std::to_string(WTERMSIG(status))};
    if (!report.empty() && report[0] == child_detail::kSetupFailed) return {false, report.substr(1)};
    return {true, report};
}

// The user the unprivileged child runs as: "nobody" under root, the
// current user otherwise.
inline bool UnprivilegedIds(uid_t& uid, gid_t& gid) {
    if (::geteuid() != 0) {
        uid = ::geteuid();
        gid = ::getegid();
        return true;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return false;
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    return true;
}

// Hands `path` and everything under it to that user, so that only the
// permissions the test sets decide what the child may do.
inline bool GiveToUnprivilegedUser(const std::filesystem::path& path) {
    uid_t uid = 0;
    gid_t gid = 0;
    if (!UnprivilegedIds(uid, gid)) return false;
    if (::geteuid() != 0) return true;
    if (::lchown(path.c_str(), uid, gid) != 0) return false;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(path, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (::lchown(it->path().c_str(), uid, gid) != 0) return false;
    }
    return !ec;
}

inline ChildOutcome RunAsUnprivilegedUser(const std::function<std::string()>& body) {
    return RunInChild(
        [] {
            if (::geteuid() != 0) return std::string();
            uid_t uid = 0;
            gid_t gid = 0;
            if (!UnprivilegedIds(uid, gid)) return std::string("no user \"nobody\" to drop to");
            if (::setgroups(0, nullptr) != 0) return child_detail::Reason("setgroups");
            if (::setgid(gid) != 0) return child_detail::Reason("setgid");
            if (::setuid(uid) != 0) return child_detail::Reason("setuid");
            return std::string();
        },
        body);
}

inline ChildOutcome RunWithReadOnlyMount(const std::filesystem::path& folder,
                                         const std::function<std::string()>& body) {
    return RunInChild(
        [folder] {
            if (::unshare(CLONE_NEWNS) != 0) return child_detail::Reason("unshare(CLONE_NEWNS)");
            // Private, so the read-only mount stays inside the child.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                return child_detail::Reason("mount --make-rprivate /");
            }
            if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                return child_detail::Reason("mount --bind");
            }
            if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                return child_detail::Reason("mount -o remount,bind,ro");
            }
            return std::string();
        },
        body);
}

}  // namespace fp::test
