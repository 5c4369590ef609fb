#include "platform/storage/Files.h"
#include "platform/storage/StorageSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

uint64_t replaced = 0;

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

bool SyncFolderOf(const std::string& path) {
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

/// Writes `text` to `target` through `<target>.tmp` and one rename; false leaves `target` as it was.
bool ReplaceWhole(const std::string& target, std::string_view text) {
    const std::string tmp = target + ".tmp";
    if (!WriteNewFile(tmp, text) || ::rename(tmp.c_str(), target.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    return true;
}

} // namespace

bool Files::Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Files::Read(const std::string& path, std::string* why) {
    return Read(path, why, SIZE_MAX);
}

std::optional<std::string> Files::Read(const std::string& path, std::string* why, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetWhy(why, "cannot open");
        return std::nullopt;
    }
    struct stat st;
    if (maxBytes != SIZE_MAX && ::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        if (why) *why = "larger than " + std::to_string(maxBytes) + " bytes";
        errno = EFBIG;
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
    // Leaves errno as the failed step set it, so callers can tell a full disk from the rest.
    if (!ReplaceWhole(path, text)) {
        SetWhy(why, "cannot write " + path + ".tmp");
        return false;
    }
    ++replaced;
    // The backup holds the same text, so one damaged file never costs the last save. Written
    // after the file: a crash between the two leaves the new file and the previous backup.
    const std::string bak = BackupPath(path);
    if (!ReplaceWhole(bak, text)) {
        SetWhy(why, "cannot write the backup " + bak);
        return false;
    }
    StorageSync::Changed();
    if (!SyncFolderOf(path)) {
        SetWhy(why, "cannot sync the folder of " + path);
        return false; // the new text is in place; only its durability is in doubt
    }
    return true;
}

uint64_t Files::replaceCount() { return replaced; }

bool Files::SyncFolder(const std::string& path) { return SyncFolderOf(path); }

bool Files::Delete(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string Files::MoveAside(const std::string& path) {
    std::string target = path + ".damaged";
    for (int n = 2; ::access(target.c_str(), F_OK) == 0; ++n)
        target = path + ".damaged-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) return {};
    SyncFolderOf(path);
    return target;
}

} // namespace platform
