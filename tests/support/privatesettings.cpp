// Linked into every test program: its settings and data live in folders of its own, made when
// the program starts and removed when it ends. CTest runs many test programs at once, and
// settings shared through the user's folders would let one test's writes reach another's reads.
// A test may still point these variables elsewhere before its first use of QSettings.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct PrivateFolders
{
    QTemporaryDir folder;

    PrivateFolders()
    {
        const QDir root(folder.path());
        root.mkpath(QStringLiteral("config"));
        root.mkpath(QStringLiteral("data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    }
};

const PrivateFolders privateFolders;

} // namespace
