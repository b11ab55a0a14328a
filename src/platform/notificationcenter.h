// The process-wide notification centre: menus, the open-URL queue and the document flows post
// named requests here, and every main window observes the ones it routes. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    // The one centre of the process, made on first use.
    static NotificationCenter &defaultCenter();

    // Delivers the notification synchronously to every observer, in the order they connected.
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

    // Calls handler(object, userInfo) for every later notification of that name, as long as
    // context lives.
    template<typename Handler>
    QMetaObject::Connection observe(const QString &name, const QObject *context, Handler handler)
    {
        return connect(this, &NotificationCenter::posted, context,
                       [name, handler = std::move(handler)](const QString &posted,
                                                            const QVariant &object,
                                                            const QVariantMap &userInfo) {
                           if (posted == name)
                               handler(object, userInfo);
                       });
    }

Q_SIGNALS:
    void posted(const QString &name, const QVariant &object, const QVariantMap &userInfo);
};
