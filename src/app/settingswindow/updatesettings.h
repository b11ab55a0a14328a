// The Software Update card: the update controller's state as a badge, a title and a detail, the
// check and install button, and the chips for the installed version, the last check and the
// automatic check. On Linux the app comes from a package manager, so "Install" opens the found
// release's page (https only) in the browser; the app downloads and runs nothing itself.
#pragma once

#include <platform/pageopener.h>

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class SarnSoftwareUpdateController;

class SarnUpdateSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window has it.")
    // clang-format off
    // "noFeed", "ready", "checking", "upToDate" or "failed"; the first that holds, in that order.
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY changed)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    Q_PROPERTY(QString actionSymbol READ actionSymbol NOTIFY changed)
    Q_PROPERTY(QString actionToolTip READ actionToolTip NOTIFY changed)
    Q_PROPERTY(bool isActionEnabled READ isActionEnabled NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString lastCheckText READ lastCheckText NOTIFY changed)
    // The chips under the status: each a map of name, symbol, title and tone ("secondary" or
    // "green").
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // clang-format on

public:
    // The controller and the opener of the release page must outlive the card.
    explicit SarnUpdateSettings(SarnSoftwareUpdateController &updates,
                                SarnPageOpener &pages = SarnPageOpener::desktop(),
                                QObject *parent = nullptr);

    QString state() const;
    QString title() const;
    QString symbol() const;
    QString detail() const;
    bool hasUpdate() const;
    bool isChecking() const;
    QString actionTitle() const;
    QString actionSymbol() const;
    QString actionToolTip() const;
    bool isActionEnabled() const;
    QString versionText() const;
    QString lastCheckText() const;
    QVariantList chips() const;
    // The found release's page, https only; empty when there is none.
    QUrl releasePageURL() const;

    // The card's button: checks, or with an update found opens its page.
    Q_INVOKABLE void performAction();
    // The section was shown: a stale status refreshes itself.
    Q_INVOKABLE void sectionAppeared();

Q_SIGNALS:
    void changed();

private:
    SarnSoftwareUpdateController &m_updates;
    SarnPageOpener &m_pages;
};
