// The failures of captures and recordings, each with the sentence people are shown.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class CaptureError : public std::exception
{
public:
    enum class Kind {
        InvalidSnapshot,
        NoRecording,
        NoFrames,
        CouldNotEncodeImage,
        CouldNotCreatePixelBuffer,
        CouldNotEncodeFrame,
        ScreenRecordingDenied,
        ScreenRecordingNeedsRestart,
        CaptureWindowUnavailable,
    };

    explicit CaptureError(Kind kind);

    Kind kind() const { return m_kind; }
    // What people are shown.
    QString message() const;
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const CaptureError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
    QByteArray m_what;
};

// A capture file that could not be written: the system's own reason, with the path.
class CaptureWriteError : public std::exception
{
public:
    explicit CaptureWriteError(const QString &message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
