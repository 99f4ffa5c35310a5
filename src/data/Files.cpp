#include "data/Files.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/stat.h>

namespace kor {

QString regularFileProblem(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("no file was named");
    struct stat st {};
    // stat, not open: opening a named pipe for reading waits for a writer that may never come.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("there is no such file");
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    return QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)");
}

void ignoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace kor
