// Each program answers --help and --version on standard output and ends, without a window: the
// programs are started with a window system that does not exist, so one that went on to open its
// window would fail instead of answering.
#include "version/ProgramVersion.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Outcome of one child run; exitCode stays -1 when the child timed out or did not exit normally,
// so a check for 0 fails in both cases.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs the program and waits up to 120000 ms (two minutes). On timeout the child is killed and
// waited for, and the run comes back with exit code -1 and empty output.
ProgramRun runProgram(const QString &program, const QStringList &arguments)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Naming a platform plugin that does not exist, and dropping both display variables, makes any
    // attempt to open a window fail rather than appear.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-window-system"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(env);
    child.start(program, arguments);
    ProgramRun run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.out = child.readAllStandardOutput();
    run.err = child.readAllStandardError();
    return run;
}

}  // namespace

// Each of the three programs is started four times, once per option, and the scoped trace names
// the program and option in any failure.
TEST(ProgramOptions, EachProgramPrintsItsUsageAndItsVersionAndEnds)
{
    struct Program {
        const char *name;
        QString path;
    };
    const Program programs[] = {
        {"korlist", QStringLiteral(KOR_KORLIST)},
        {"catalogsync", QStringLiteral(KOR_CATALOGSYNC)},
        {"beamsizer", QStringLiteral(KOR_BEAMSIZER)},
    };
    for (const Program &p : programs) {
        const QByteArray name(p.name);
        for (const char *option : {"--version", "-v"}) {
            SCOPED_TRACE(std::string(p.name) + " " + option);
            const ProgramRun run = runProgram(p.path, {QString::fromLatin1(option)});
            EXPECT_EQ(run.exitCode, 0) << run.err.constData();
            // The output must match exactly: for korlist it is "korlist ", the version string and
            // one newline, with nothing more.
            EXPECT_EQ(run.out, name + ' ' + kor::kProgramVersion + '\n');
            EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
        }
        for (const char *option : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(p.name) + " " + option);
            const ProgramRun run = runProgram(p.path, {QString::fromLatin1(option)});
            EXPECT_EQ(run.exitCode, 0) << run.err.constData();
            // Help must begin with the usage line naming the program, and must mention --version
            // somewhere in its output.
            EXPECT_TRUE(run.out.startsWith("Usage: " + name + " [--help | --version]\n")) << run.out.constData();
            EXPECT_TRUE(run.out.contains("--version")) << run.out.constData();
            EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
        }
    }
}

