// Writes a base64 data URL ("data:", the MIME type, ";base64,", the encoded bytes) while a file
// is read, into one buffer sized for the whole file up front. The file's bytes never stand whole
// in memory and the text is never copied or widened: a 60 MB video becomes its 80 MB data URL
// in one allocation.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class DataUrlWriter
{
public:
    // expectedBytes sizes the buffer; more bytes than that still fit (the buffer grows).
    DataUrlWriter(QByteArrayView mime, qint64 expectedBytes);

    // Pieces may have any length; their bytes are encoded as one stream.
    void append(QByteArrayView piece);
    // The finished data URL; the writer is empty afterwards.
    QByteArray take();

private:
    void encode(QByteArrayView whole);
    char *reserve(qsizetype bytes);

    QByteArray m_text;
    qsizetype m_used = 0;
    // The last one or two bytes of the pieces so far: base64 encodes three bytes at a time.
    char m_carry[2] = {};
    qsizetype m_carried = 0;
};
