#include "platform/storage/Files.h"
#include "platform/storage/StorageSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

void SetWhy(std::string* why, const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
}

bool WriteAllAndSync(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool SyncFolder(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

/// Writes `text` to a new file at `path` (replacing a stale one) and syncs it.
bool WriteNewFile(const std::string& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAllAndSync(fd, text);
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

/// Makes BackupPath(path) hold the current file. A hard link costs no copy; filesystems
/// without links get a synced copy. Either way the backup is swapped in by one rename.
bool KeepBackup(const std::string& path) {
    const std::string bak = Files::BackupPath(path);
    const std::string bakTmp = bak + ".tmp";
    ::unlink(bakTmp.c_str()); // left by an interrupted save
    if (::link(path.c_str(), bakTmp.c_str()) != 0) {
        auto text = Files::Read(path);
        if (!text || !WriteNewFile(bakTmp, *text)) return false;
    }
    return ::rename(bakTmp.c_str(), bak.c_str()) == 0;
}

} // namespace

bool Files::Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Files::Read(const std::string& path, std::string* why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetWhy(why, "cannot open");
        return std::nullopt;
    }
    std::string text;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetWhy(why, "cannot read");
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

bool Files::WriteAtomic(const std::string& path, std::string_view text, std::string* why) {
    const std::string tmp = path + ".tmp";
    // Leaves errno as the failed step set it, so callers can tell a full disk from the rest.
    auto fail = [&](const std::string& what) {
        SetWhy(why, what);
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    };
    if (!WriteNewFile(tmp, text)) return fail("cannot write " + tmp);
    if (Exists(path) && !KeepBackup(path)) return fail("cannot keep the backup " + BackupPath(path));
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename " + tmp);
    StorageSync::Changed();
    if (!SyncFolder(path)) {
        SetWhy(why, "cannot sync the folder of " + path);
        return false; // the new text is in place; only its durability is in doubt
    }
    return true;
}

bool Files::Delete(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string Files::MoveAside(const std::string& path) {
    std::string target = path + ".damaged";
    for (int n = 2; ::access(target.c_str(), F_OK) == 0; ++n)
        target = path + ".damaged-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) return {};
    SyncFolder(path);
    return target;
}

} // namespace platform
