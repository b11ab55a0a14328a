/*
 * Supplies the words for the oversized-document alert and its save panel, and turns the index of
 * the pressed button back into a choice.
 */
#include "oversizedgeneration.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace sarn::oversizedgeneration {

QString displayTitle(const std::optional<QString> &title)
{
    // A title that is present but empty counts as missing.
    return title && !title->isEmpty() ? *title : u"Untitled"_s;
}

QString messageText()
{
    return u"This generated Sarn is too large for My Sarns"_s;
}

QString informativeText(const std::optional<QString> &title)
{
    return displayTitle(title) +
           u" finished generating, but the embedded local assets put the .sarn over the My Sarns "
           u"limit. You can keep the cloud item without those assets, or save the full .sarn "
           u"locally on this computer."_s;
}

QStringList buttons()
{
    // The order is a contract with choiceOfButton, which knows a button only by its index.
    return {u"Keep in My Sarns Without Assets"_s, u"Save Full .sarn Locally"_s, u"Cancel"_s};
}

SarnOversizedGenerationChoice choiceOfButton(int button)
{
    switch (button) {
    case 0:
        return SarnOversizedGenerationChoice::KeepWithoutAssets;
    case 1:
        return SarnOversizedGenerationChoice::SaveFullLocally;
    // Takes in index 2, the Cancel button, and the -1 of an alert closed any other way.
    default:
        return SarnOversizedGenerationChoice::Cancel;
    }
}

QString savePanelMessage()
{
    return u"Save the full generated .sarn with embedded assets on this computer."_s;
}

QString savePanelPrompt()
{
    return u"Save"_s;
}

} // namespace sarn::oversizedgeneration
