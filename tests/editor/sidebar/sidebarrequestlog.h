// A window that takes every request of the sidebar's roles and writes each down as one line of
// text ("move card a b", "pick field Logo 1 append"), the values and geometry requests as
// values, and the platform's haptic ticks and cursor pushes as words ("alignment", "push hand").
// Tests override a request where the window's answer matters to them.
#pragma once

#include <editor/sidebar/sidebardragdrop.h>
#include <editor/sidebar/sidebarrequests.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace sarn::test {

// One object answers for every role, so a test hands over a single log and reads it back through
// the public lists. Calls to different roles land in the same requestLog in the order they came,
// which lets a test compare a whole gesture at once. Values, widths, sides and feedback go to
// lists of their own, so their order relative to the text lines is not recorded. Nothing here
// clears a list.
class SidebarRequestLog : public SidebarArrangementRequests,
                          public SidebarHeaderRequests,
                          public SidebarRatioTypographyRequests,
                          public SidebarControlRequests,
                          public SidebarMediaRequests,
                          public SidebarGeometryRequests,
                          public PostEffectRequests,
                          public ProjectorCardRequests,
                          public SidebarUpdateRequests,
                          public SidebarFeedback
{
public:
    // Binds every role to this same object, so the log has to outlive whatever keeps the result.
    // The feedback base has no entry here: a test that wants haptics and cursor pushes logged
    // passes the log on as SidebarFeedback itself.
    SidebarRequests requests()
    {
        // Designated initialisers must follow the order in which SidebarRequests declares its
        // members, so a role added there goes in at the same place here.
        return {.arrangement = *this,
                .header = *this,
                .ratioTypography = *this,
                .controls = *this,
                .media = *this,
                .geometry = *this,
                .postEffects = *this,
                .projection = *this,
                .update = *this};
    }

    // Logs the drag by what is dragged, then answers with the payload sidebarDragPayload makes for
    // the entity, not with a made-up text. An item "size" of group "Logo" reads "begin item Logo
    // size", a card "a" reads "begin card a".
    QString beginSidebarDrag(const SarnSidebarDragEntity &entity) override
    {
        const SarnSidebarDragEntity::Item *item = entity.asItem();
        // Both branches are turned into QString because, with Qt's string builder switched on, the
        // two concatenations have different types and the conditional operator would find no
        // common one.
        requestLog.append(item ? QString(QStringLiteral("begin item ") + item->groupName + u' ' +
                                         item->controlKey)
                               : QString(QStringLiteral("begin card ") + entity.asCard()->id));
        return sidebarDragPayload(entity);
    }
    void moveSidebarCard(const QString &draggedID, const QString &targetID) override
    {
        requestLog.append(QStringLiteral("move card ") + draggedID + u' ' + targetID);
    }
    // The group comes first, then the dragged key, then the target: "move item Logo size tint".
    // Names are joined by single spaces without quotes, so keys without spaces keep the line
    // readable in one way only.
    void moveSidebarItem(const QString &groupName, const QString &draggedKey,
                         const QString &targetKey) override
    {
        requestLog.append(QStringLiteral("move item ") + groupName + u' ' + draggedKey + u' ' +
                          targetKey);
    }
    void finishSidebarDrag() override { requestLog.append(QStringLiteral("finish")); }
    void hideSidebarCard(const QString &cardID) override
    {
        requestLog.append(QStringLiteral("hide card ") + cardID);
    }
    void hideControlItem(const QString &controlKey) override
    {
        requestLog.append(QStringLiteral("hide item ") + controlKey);
    }
    // The answer is whatever the test put in hidesDragged; it is not worked out from an earlier
    // beginSidebarDrag. The line is written for both answers.
    bool hideDraggedSidebarEntity() override
    {
        requestLog.append(QStringLiteral("hide dragged"));
        return hidesDragged;
    }
    void promptRenameCard(const QString &cardID) override
    {
        requestLog.append(QStringLiteral("rename card ") + cardID);
    }
    void promptRenameControl(const QString &controlKey) override
    {
        requestLog.append(QStringLiteral("rename item ") + controlKey);
    }
    // The word comes from the state asked for. No state is remembered, so asking twice to expand
    // "a" gives "expand a" twice.
    void setSidebarCardExpanded(const QString &cardID, bool expanded) override
    {
        requestLog.append((expanded ? QStringLiteral("expand ") : QStringLiteral("collapse ")) +
                          cardID);
    }
    void collapseAllSidebarSections() override
    {
        requestLog.append(QStringLiteral("collapse all"));
    }

    void sidebarLogoReturn() override { requestLog.append(QStringLiteral("logo return")); }
    void presentDocumentInfo() override { requestLog.append(QStringLiteral("document info")); }
    // A question rather than a request, so it leaves no line: however often it is asked, the
    // expected log stays the same.
    bool canManageControls() const override { return offersManageControls; }
    void presentManageControls() override { requestLog.append(QStringLiteral("manage controls")); }

    void selectAspectRatio(const QString &ratio) override
    {
        requestLog.append(QStringLiteral("ratio ") + ratio);
    }
    void activateBasicFonts() override { requestLog.append(QStringLiteral("basic fonts")); }
    void loadLocalFonts() override { requestLog.append(QStringLiteral("local fonts")); }
    void selectTypographyFamily(const QString &family) override
    {
        requestLog.append(QStringLiteral("family ") + family);
    }
    void selectTypographyFace(const QString &faceKey) override
    {
        requestLog.append(QStringLiteral("face ") + faceKey);
    }
    // QString::number writes a double with up to six significant digits and no trailing zeros:
    // 400.0 reads "400", 0.5 reads "0.5", and 1234567.0 reads "1.23457e+06". Expected lines have
    // to be written in that form.
    void setTypographyAxisValue(const QString &tag, double value) override
    {
        requestLog.append(QStringLiteral("axis ") + tag + u' ' + QString::number(value));
    }

    // Goes to valueLog alone, as the control's key and the value itself, so a test compares type
    // and content without passing through text.
    void setControlValue(const SarnControl &control, const SarnControlValue &value) override
    {
        valueLog.append({control.key, value});
    }
    void triggerControlAction(const SarnControl &control) override
    {
        requestLog.append(QStringLiteral("action ") + control.key);
    }

    void toggleCamera() override { requestLog.append(QStringLiteral("toggle camera")); }
    void toggleCanvasFeed() override { requestLog.append(QStringLiteral("toggle feed")); }
    void pickAssetFiles(SarnAssetMode mode, bool append) override
    {
        requestLog.append(QStringLiteral("pick ") + assetModeRawValue(mode) +
                          appendOrReplace(append));
    }
    void clearAssets() override { requestLog.append(QStringLiteral("clear assets")); }
    void removeAssetItem(qsizetype index) override
    {
        requestLog.append(QStringLiteral("remove asset ") + QString::number(index));
    }
    void toggleAssetPlayback() override { requestLog.append(QStringLiteral("toggle playback")); }
    // The number is how many assets the passed control holds at the time of the request, not how
    // many are to be picked. "pick field Logo 1 append" is a request to append to a field that has
    // one asset already.
    void pickControlAssetFiles(const SarnControl &control, bool append) override
    {
        requestLog.append(QStringLiteral("pick field ") + control.key + u' ' +
                          QString::number(control.assetItems.size()) + appendOrReplace(append));
    }
    // Writes the files in the order given, joined by commas: a.png and b.png dropped on "Logo" to
    // replace read "load Logo a.png,b.png replace". With no files the name part is empty and two
    // spaces stand before the last word.
    void importDroppedControlAssets(const QList<QUrl> &files, const SarnControl &control,
                                    bool append) override
    {
        QStringList names;
        // Just the last part of each URL is kept, so an expected line does not depend on the
        // folder the files lie in.
        for (const QUrl &file : files)
            names.append(file.fileName());
        requestLog.append(QStringLiteral("load ") + control.key + u' ' + names.join(u',') +
                          appendOrReplace(append));
    }
    void clearAssetField(const QString &controlKey) override
    {
        requestLog.append(QStringLiteral("clear field ") + controlKey);
    }
    void removeAssetFieldItem(const QString &controlKey, qsizetype index) override
    {
        requestLog.append(QStringLiteral("remove field ") + controlKey + u' ' +
                          QString::number(index));
    }
    // The time is added only when one is given. A given 0 still counts as a time and ends the line
    // with " 0", while an empty optional leaves the line ending at the action.
    void sendAssetPlayback(const QString &controlKey, SarnAssetPlaybackUpdate::Action action,
                           std::optional<double> seconds) override
    {
        requestLog.append(QStringLiteral("playback ") + controlKey + u' ' +
                          SarnAssetPlaybackUpdate::actionRawValue(action) +
                          (seconds ? QString(u' ' + QString::number(*seconds)) : QString()));
    }

    // The number takes the same six-digit form as an axis value: 0.25 for the key "bloom" reads
    // "effect value bloom 0.25".
    void setPostEffectValue(const SarnPostEffectDefinition &definition, double value) override
    {
        requestLog.append(QStringLiteral("effect value ") + definition.key + u' ' +
                          QString::number(value));
    }
    void setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled) override
    {
        requestLog.append(QStringLiteral("effect ") + definition.key +
                          (enabled ? QStringLiteral(" on") : QStringLiteral(" off")));
    }
    void setPostEffectVariant(const SarnPostEffectDefinition &definition, qint64 variant) override
    {
        requestLog.append(QStringLiteral("effect variant ") + definition.key + u' ' +
                          QString::number(variant));
    }
    void setPostEffectColor(const SarnPostEffectDefinition &definition,
                            const QString &color) override
    {
        requestLog.append(QStringLiteral("effect colour ") + definition.key + u' ' + color);
    }
    void disableAllPostEffects() override { requestLog.append(QStringLiteral("effects off")); }

    void toggleProjectorHandles() override { requestLog.append(QStringLiteral("handles")); }
    void toggleProjectorWireframe() override { requestLog.append(QStringLiteral("wireframe")); }
    void createProjectorCopy() override { requestLog.append(QStringLiteral("copy")); }
    void createProjectorMask() override { requestLog.append(QStringLiteral("mask")); }
    void selectProjectorSurface(const QString &id) override
    {
        requestLog.append(QStringLiteral("select ") + id);
    }
    void removeProjectorSurface(const QString &id) override
    {
        requestLog.append(QStringLiteral("remove ") + id);
    }
    void updateProjectorMaskColor(const QString &id, const QString &color) override
    {
        requestLog.append(QStringLiteral("color ") + id + u' ' + color);
    }
    // The position is written as received, neither clamped nor compared with a number of surfaces,
    // so the line shows exactly what the caller worked out.
    void reorderProjectorSurface(const QString &id, qsizetype to) override
    {
        requestLog.append(QStringLiteral("reorder ") + id + u' ' + QString::number(to));
    }
    void resetProjectorSurface(const QString &id) override
    {
        requestLog.append(QStringLiteral("reset ") + id);
    }
    void resetProjectorMode() override { requestLog.append(QStringLiteral("reset all")); }
    void setUpdatePrompt(const QString &prompt) override
    {
        requestLog.append(QStringLiteral("prompt ") + prompt);
    }
    void submitToolUpdate() override { requestLog.append(QStringLiteral("submit update")); }

    // Each call adds an entry, repeats included, so the last entry is the latest width and the
    // list before it shows how it got there.
    void setSidebarWidth(double width) override { widthLog.append(width); }
    void setSidebarPlacement(SarnSidebarPlacement side) override { sideLog.append(side); }

    // "level" is the word for whatever is neither Generic nor Alignment, so a pattern added to the
    // enumeration would read "level" until it gets a branch here.
    void haptic(SidebarHaptic pattern) override
    {
        feedbackLog.append(pattern == SidebarHaptic::Generic     ? QStringLiteral("generic")
                           : pattern == SidebarHaptic::Alignment ? QStringLiteral("alignment")
                                                                 : QStringLiteral("level"));
    }
    // Any cursor other than OpenHand reads "push resize". Pushes and pops share feedbackLog with
    // the haptic ticks, so a test can check that each push is followed by its "pop" and where a
    // tick fell between them.
    void pushCursor(SidebarCursor cursor) override
    {
        feedbackLog.append(cursor == SidebarCursor::OpenHand ? QStringLiteral("push hand")
                                                             : QStringLiteral("push resize"));
    }
    void popCursor() override { feedbackLog.append(QStringLiteral("pop")); }

    QStringList requestLog;
    QStringList feedbackLog;
    // A list of pairs and not a map: setting one key three times leaves three entries in call
    // order.
    QList<std::pair<QString, SarnControlValue>> valueLog;
    QList<double> widthLog;
    QList<SarnSidebarPlacement> sideLog;
    bool offersManageControls = true;
    // The window's answer to a hide drop: whether a drag was running.
    bool hidesDragged = true;

private:
    // The leading space belongs to the word, so callers add it straight after their last part
    // without a separator.
    static QString appendOrReplace(bool append)
    {
        return append ? QStringLiteral(" append") : QStringLiteral(" replace");
    }
};

} // namespace sarn::test
