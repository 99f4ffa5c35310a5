#pragma once
// What the programs check before they read a file that a user or another program can name, and
// how they stay alive when a write meets a file-size limit.
#include <QString>

namespace kor {

// Empty when `path` names a regular file (or a link to one); otherwise why it cannot be read as
// one, in plain words: "there is no such file", "it is a folder, not a file", "it is not an
// ordinary file (a pipe, a device or a socket)", or the system's words. Only the file's status is
// asked, never an open, so a named pipe with nobody writing to it cannot hold the program up.
QString regularFileProblem(const QString &path);
inline bool isRegularFile(const QString &path) { return regularFileProblem(path).isEmpty(); }

// A write past the process's file-size limit (ulimit -f) ends the process with SIGXFSZ unless the
// signal is ignored; ignored, the write fails with EFBIG and the writer reports it like a full
// disk. Each program calls this first thing in main().
void ignoreFileSizeLimitSignal();

}  // namespace kor
