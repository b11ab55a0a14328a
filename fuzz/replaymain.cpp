// A fuzz target as a plain program: its entry point runs once over each input named on the
// command line, or over each file in a named folder, as libFuzzer's reproduce mode does. The test
// suite runs every target over its seeds this way, so a target that no longer builds, or crashes
// or aborts on a seed, fails there rather than at the next fuzzing session.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

QStringList inputsOf(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return {path};
    QStringList files;
    for (QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths.append(QString::fromLocal8Bit(argv[i]));
    LLVMFuzzerInitialize(&argc, &argv);
    int ran = 0;
    for (const QString &path : paths) {
        for (const QString &input : inputsOf(path)) {
            QFile file(input);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(input));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   size_t(bytes.size()));
            ++ran;
        }
    }
    std::printf("%d inputs ran\n", ran);
    // No input at all means the seeds were not found: that is a failure too.
    return ran > 0 ? 0 : 1;
}
