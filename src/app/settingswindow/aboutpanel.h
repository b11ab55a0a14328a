// The About window: the application's name, version and icon, and the credits paragraph with the
// maker's name linked to the maker's site (a setting of the build; without it the name is plain
// text). Shown once per process, raised again when asked for.
#pragma once

#include "singlewindow.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

class SarnAboutPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One per process.")
    Q_PROPERTY(QString applicationName READ applicationName CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // The credits as styled text: only the maker's name is a link.
    Q_PROPERTY(QString creditsText READ creditsText CONSTANT)
    // The credits without styling, as a reader hears them.
    Q_PROPERTY(QString creditsPlainText READ creditsPlainText CONSTANT)

public:
    // versionDescription: "1.2 (45)"; makerSiteURL: the link, empty for none.
    SarnAboutPanel(QString versionDescription, QUrl makerSiteURL, QObject *parent = nullptr);

    // The process's one panel, with this build's version and maker site.
    static SarnAboutPanel &shared();

    QString applicationName() const;
    QString versionText() const;
    QString creditsText() const;
    QString creditsPlainText() const { return plainCredits(); }
    static QString plainCredits();
    static QString makerName();

    // Shows the panel (made with the engine of the first caller) or raises it.
    void present(QQmlEngine &engine);
    SarnSingleWindow &window() { return m_window; }

    // Opens the maker's site in the browser; only an https link is followed.
    Q_INVOKABLE void openLink(const QString &link) const;

private:
    QString m_versionDescription;
    QUrl m_makerSiteURL;
    SarnSingleWindow m_window;
};
