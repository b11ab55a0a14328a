// A read-only device giving the bytes a base64 text encodes, decoded piece by piece as they are
// read: a document of tens of megabytes reaches the page without one long decode (or a second
// copy of it) on the thread that serves it.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <optional>

class Base64DecodingDevice : public QIODevice
{
    Q_OBJECT

public:
    // The number of bytes a padded base64 text encodes; nothing when its length cannot be one.
    static std::optional<qint64> decodedLength(QByteArrayView base64);

    // base64 must have a decoded length (see above); the text is shared, not copied.
    explicit Base64DecodingDevice(const QByteArray &base64, QObject *parent = nullptr);

    qint64 size() const override { return m_size; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_base64;
    qint64 m_size = 0;
    qint64 m_position = 0;
};
