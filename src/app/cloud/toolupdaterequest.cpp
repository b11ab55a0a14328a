/*
 * Turns the open tool into the request for an update. makeToolUpdateRequest trims the instruction
 * once and uses that text throughout: as the prompt, to choose the capability paragraphs and to
 * decide whether the control values go along. The paragraphs are instructions to the generator, so
 * their wording affects what comes back.
 */
#include "toolupdaterequest.h"

#include <document/documenterror.h>
#include <document/versionhistory.h>

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString updateCapabilitiesContext(const SarnDocument &current, const SarnAssetState &assets,
                                  const QString &instruction)
{
    QStringList paragraphs;
    if (!assets.isEmpty()) {
        paragraphs.append(
            u"LOCAL ASSET RUNTIME IS STILL AVAILABLE FOR THIS UPDATE.\n"_s
            u"ASSET MODE: "_s +
            assets.mode +
            u".\n"
            u"Preserve compatibility with window.__SARN_ASSET_RUNTIME and keep graceful behavior "
            u"if the local asset is replaced or removed.\n"
            u"Use runtime read methods such as getPrimaryImage(), getImages(), getVideoElement(), "
            u"getVideo(), getSvg(), and getAudioData(); do not build upload UI or fetch remote "
            u"replacements."_s);
        // Adds to the general asset paragraph above. Modes other than video and audio get the
        // general one alone.
        if (assets.assetMode() == SarnAssetMode::Video)
            paragraphs.append(
                u"Keep the video asset as a read-only frame source. Do not call play(), pause(), "
                u"togglePlayback(), setCurrentTime(), setMuted(), or setLoop() from subscribe "
                u"callbacks, asset-change handlers, or animation loops."_s);
        else if (assets.assetMode() == SarnAssetMode::Audio)
            paragraphs.append(
                u"Keep the audio asset as a real-time driver of the scene and continue sampling "
                u"getAudioData() during animation. Do not autoplay audio or create separate audio "
                u"elements."_s);
    }
    // The instruction can bring this in for a tool that has no typography yet. It is a plain
    // search that ignores case, so "Add TEXT" matches, and so does "texture".
    if (current.session.typography.isInUse() ||
        instruction.contains(u"text"_s, Qt::CaseInsensitive))
        paragraphs.append(u"TYPOGRAPHY CAPABILITY IS AVAILABLE FOR THIS UPDATE.\n"
                          u"If the visual renders user-visible text, keep compatibility with "
                          u"window.__SARN_TYPOGRAPHY_RUNTIME."_s);
    if (current.session.webcam.required)
        paragraphs.append(u"WEBCAM MODE IS ACTIVE FOR THIS SARN.\n"
                          u"Keep using the parent-managed webcam runtime and do not add "
                          u"getUserMedia or camera permission UI inside the iframe."_s);
    // The separator stands only between paragraphs, so a single one has no blank lines around it
    // and an empty list gives an empty string.
    return paragraphs.join(u"\n\n"_s);
}

SarnDesktopUpdateSarnRequest makeToolUpdateRequest(const SarnDocument &current,
                                                   const SarnAssetState &assets,
                                                   const QString &instruction)
{
    SarnDesktopUpdateSarnRequest request;
    request.prompt = instruction.trimmed();
    request.currentCode = current.toolCode().trimmed();
    // Checked after trimming, so code of white space alone is refused as well. The caller has to
    // catch this.
    if (request.currentCode.isEmpty())
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot,
                                    u"the tool has no code to update"_s);
    // A document outside the library has no item ID and is named by its title instead.
    request.sarnId = current.mySarnsItemID().value_or(current.displayTitle());
    request.capabilitiesContext = updateCapabilitiesContext(current, assets, request.prompt);
    // When the instruction does not keep the values, cfgContext stays as the request was created,
    // and the present settings are not sent.
    if (instructionKeepsControlValues(request.prompt))
        request.cfgContext = current.controlValuesSnapshotJSON();
    return request;
}

} // namespace sarn
