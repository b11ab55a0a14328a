// The pairing text drawn as a QR code: whole pixels per module, no smoothing, so every module
// edge is hard at any size. Without a code (an empty or overlong text) it draws nothing and says
// so, and the view shows its placeholder.
#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SarnRemoteQRCode : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MobileRemoteQRCode)
    Q_PROPERTY(QString payload READ payload WRITE setPayload NOTIFY payloadChanged)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY payloadChanged)

public:
    explicit SarnRemoteQRCode(QQuickItem *parent = nullptr);

    QString payload() const { return m_payload; }
    void setPayload(const QString &payload);
    bool hasCode() const { return !m_code.isNull(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void payloadChanged();

private:
    QString m_payload;
    // One pixel per module, made once per payload.
    QImage m_code;
};
