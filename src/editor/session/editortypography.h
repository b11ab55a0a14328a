// The typeface choices of one document: the basic fonts or this machine's (read in the background,
// never written into the document), a family, a face and a variation axis, each committed through
// the session's commands as one undo step. The family the user chose before switching between the
// basic and the machine's fonts is remembered for the way back.
#pragma once

#include <editor/canvas/typographyselection.h>

#include <QObject>
#include <QString>

#include <optional>

class EditorRuntime;
class EditorSession;

class EditorTypography : public QObject
{
    Q_OBJECT

public:
    // Made by the session.
    EditorTypography(EditorSession &session, EditorRuntime &runtime, QObject *parent = nullptr);

    void activateBasicFonts();
    // Reads the system's fonts in the background; a later load supersedes one still running.
    void loadLocalFonts();
    void selectFamily(const QString &family);
    void selectFace(const QString &faceKey);
    void setAxisValue(const QString &tag, double value);

private:
    // Reads the installed fonts; when done, applies the pending family choice, else the result of
    // the Local switch.
    void startFontLoad();

    EditorSession &m_session;
    EditorRuntime &m_runtime;
    int m_fontLoadGeneration = 0;
    SarnTypographyFamilyMemory m_familyMemory;
    // A family chosen while the installed fonts were being read for it.
    std::optional<QString> m_pendingFamily;
};
