// Recognising .sarn documents among dropped or handed-in URLs, and the window-wide drop target
// that opens the first one dragged onto a main window.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace sarn {

// A local file whose extension, trimmed and lower-cased, is "sarn"; else an existing file whose
// MIME type (by name and content) is or derives from the document type.
bool isSarnFileURL(const QUrl &url);
// The first URL, in the given order, that isSarnFileURL accepts.
std::optional<QUrl> firstSarnFileURL(const QList<QUrl> &urls);
// What a drop hands on: the first URL, in the given order, that names an existing local file
// which isSarnFileURL accepts at its canonical path (links followed, "." and ".." resolved), as
// that path's URL. Web and network addresses, missing files and folders are passed over, and a
// link is judged by what it leads to, not by its own name.
std::optional<QUrl> firstDroppedSarnFileURL(const QList<QUrl> &urls);
// The notice for a .sarn file an open finds nothing at: a link that leads back to itself (at once
// or through other links) says so, anything else could not be found.
QString sarnFileNotFoundMessage(const QUrl &url);
// The program's arguments after its name as URLs, options ("-…") left out: a path becomes an
// absolute file URL, a URL (a scheme of two letters or more) stays as given.
QList<QUrl> commandLineURLs(const QStringList &arguments);

} // namespace sarn

// The logic behind the transparent drop area laid over a main window (the home's panel and its
// backdrop included): it lights up only while a drag carries a .sarn file, and on a drop asks for
// the first such file to be opened, by firstDroppedSarnFileURL.
class SarnWindowFileDropReceiver : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isEnabled
               READ isEnabled
               WRITE setIsEnabled
               NOTIFY isEnabledChanged)
    // True while an acceptable drag hovers over the window.
    Q_PROPERTY(bool isTargeted
               READ isTargeted
               NOTIFY isTargetedChanged)
    // clang-format on

public:
    explicit SarnWindowFileDropReceiver(QObject *parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    // Turning it off also drops the highlight.
    void setIsEnabled(bool enabled);
    bool isTargeted() const { return m_isTargeted; }

    // A drag entered or moved: whether it is acceptable, which also becomes the highlight.
    Q_INVOKABLE bool evaluateDrag(const QList<QUrl> &urls);
    Q_INVOKABLE void dragExited();
    Q_INVOKABLE void dragEnded();
    // Clears the highlight, then asks for the first .sarn file to be opened; false when no file
    // was handed on.
    Q_INVOKABLE bool performDrop(const QList<QUrl> &urls);

Q_SIGNALS:
    void isEnabledChanged();
    void isTargetedChanged();
    // Once per accepted drop.
    void openURLRequested(const QUrl &url);

private:
    void setTargeted(bool targeted);

    bool m_isEnabled = true;
    bool m_isTargeted = false;
};
