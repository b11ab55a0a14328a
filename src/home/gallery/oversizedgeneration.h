// A generated document whose embedded assets put it over the cloud library's limit: the user is
// asked whether to keep the cloud item without those assets or to save the full document as a
// file. The cloud library asks its window through this role interface; the window shows its
// own alert and save panel and writes the file.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

enum class SarnOversizedGenerationChoice { KeepWithoutAssets, SaveFullLocally, Cancel };

// How the save of the full document ended: not at all (the panel was cancelled), written, or
// failed with the words to show.
struct SarnFullDocumentSave
{
    bool written = false;
    std::optional<QString> errorMessage;
};

class SarnOversizedGenerationHost
{
public:
    virtual ~SarnOversizedGenerationHost() = default;

    // A warning alert with the message, the informative text and the buttons in order; done
    // learns the index of the chosen button, -1 for any other way the alert closed.
    virtual void askAboutOversizedGeneration(const QString &messageText,
                                             const QString &informativeText,
                                             const QStringList &buttons,
                                             std::function<void(int button)> done) = 0;
    // A save panel for a .sarn in the user's Downloads folder proposing a name made of the
    // title, with the message and the confirm button's title; the text is written whole to the
    // chosen file (".sarn" added when it has no extension), atomically, and the file remembered.
    virtual void saveFullGeneratedDocument(const QString &title, const QString &text,
                                           const QString &message, const QString &prompt,
                                           std::function<void(SarnFullDocumentSave)> done) = 0;
};

namespace sarn::oversizedgeneration {

// The job's title when it has one, else "Untitled".
QString displayTitle(const std::optional<QString> &title);
QString messageText();
QString informativeText(const std::optional<QString> &title);
// "Keep in My Sarns Without Assets", "Save Full .sarn Locally", "Cancel".
QStringList buttons();
// The alert's answer: the first two buttons, else Cancel.
SarnOversizedGenerationChoice choiceOfButton(int button);
QString savePanelMessage();
QString savePanelPrompt();

} // namespace sarn::oversizedgeneration
