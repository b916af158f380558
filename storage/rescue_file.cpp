#include "storage/rescue_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/text_format.h"
#include "storage/file_bytes.h"
#include "storage/user_folder.h"

namespace {

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller's message.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new file "domrek-YYYYMMDD-HHMMSS[-N].tab" in folder, never over another.
std::string writeIn(const std::string& folder, const std::vector<uint8_t>& bytes, const FileRest* rest,
                    std::string* problem) {
    char stamp[32] = "unknown-time";  // not a text: part of a file name
    std::time_t now = std::time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 100; ++n) {
        std::string path =
            folder + (n == 1 ? textFormat("/domrek-%s.tab", stamp) : textFormat("/domrek-%s-%d.tab", stamp, n));
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            *problem = folder + ": " + std::strerror(errno);
            return "";
        }
        bool ok = writeAll(fd, bytes) && (rest == nullptr || copyFileRest(*rest, fd, bytes.size())) &&
                  (fsync(fd) == 0 || errno == EINVAL);
        int failure = errno;
        if (close(fd) != 0 && ok) {
            ok = false;
            failure = errno;
        }
        if (ok) return path;
        unlink(path.c_str());
        *problem = folder + ": " + std::strerror(failure);
        errno = failure;
        return "";
    }
    *problem = folder + ": too many rescue files of this second";
    return "";
}

// The ladder was too large for the soft file-size limit: the rescue may go
// up to the hard one, which any process may set itself, so the session's
// edits are not lost to a limit the user could lift.
std::string writeInUpToHardLimit(const std::string& folder, const std::vector<uint8_t>& bytes, const FileRest* rest,
                                 std::string* problem) {
    std::string kept = writeIn(folder, bytes, rest, problem);
    struct rlimit limit;
    if (!kept.empty() || errno != EFBIG || getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return kept;
    struct rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_FSIZE, &raised) != 0) return kept;
    kept = writeIn(folder, bytes, rest, problem);
    setrlimit(RLIMIT_FSIZE, &limit);
    return kept;
}

}  // namespace

std::string keepRescueCopy(const std::vector<uint8_t>& bytes, std::string* problem, const FileRest* rest) {
    ignoreFileSizeSignal();
    std::string folder = userDataFolder();
    std::string firstProblem;
    // A data folder that is not the user's own takes nothing, a rescue
    // neither: the temporary folder does, under a new private name.
    std::string foreign = folder.empty() ? "" : dataFolderProblem();
    if (!foreign.empty()) {
        firstProblem = foreign;
    } else if (!folder.empty()) {
        if (makePrivateFolders(folder) && (foreign = dataFolderProblem()).empty()) {
            std::string kept = writeInUpToHardLimit(folder, bytes, rest, &firstProblem);
            if (!kept.empty()) return kept;
        } else {
            firstProblem = !foreign.empty() ? foreign : folder + ": " + std::strerror(errno);
        }
    }
    const char* tmpdir = std::getenv("TMPDIR");
    std::string temp = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
    std::string kept = writeInUpToHardLimit(temp, bytes, rest, problem);
    if (kept.empty() && !firstProblem.empty()) *problem = firstProblem + "; " + *problem;
    return kept;
}
