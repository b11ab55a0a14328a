/*
 * Pins down the editor's initial state and which property writes are announced. Each row gives a
 * property name and two values, and the parameterized test hands the row to expectNotifications
 * together with a fresh editor, so no row sees another's writes.
 */
#include "notificationcases.h"

#include <runtime/documentinfoeditor.h>

#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Wraps the URL in std::optional before it goes into the variant, because a variant holding a
// plain QUrl has a different metatype from one holding std::optional<QUrl>.
QVariant folder(const QString &path)
{
    return QVariant::fromValue(std::optional<QUrl>(QUrl::fromLocalFile(path)));
}

TEST(DocumentInfoEditor, startsHiddenWithCommitOnCloseAndEmptyDrafts)
{
    const DocumentInfoEditor editor;
    EXPECT_FALSE(editor.isDocumentInfoPopoverPresented());
    EXPECT_TRUE(editor.shouldApplyDocumentInfoOnClose());
    EXPECT_TRUE(editor.documentTitleDraft().isEmpty());
    EXPECT_TRUE(editor.documentTagsDraft().isEmpty());
    EXPECT_TRUE(editor.originalDocumentTagsDraft().isEmpty());
    EXPECT_EQ(editor.documentInfoDirectoryURL(), std::nullopt);
}

class DocumentInfoEditorNotifications : public testing::TestWithParam<NotificationCase>
{};

TEST_P(DocumentInfoEditorNotifications, announceOnlyWritesThatChangeTheValue)
{
    DocumentInfoEditor editor;
    expectNotifications(editor, GetParam());
}

// Equality here is exact and by content: the equal title is joined from two pieces at run time,
// while a change of case or one missing space in the tags counts as a different value.
INSTANTIATE_TEST_SUITE_P(
    Properties, DocumentInfoEditorNotifications,
    testing::Values(
        silentWhenEqual("isDocumentInfoPopoverPresented", true, true),
        // The one property that starts true.
        silentWhenEqual("shouldApplyDocumentInfoOnClose", false, false),
        silentWhenEqual("documentTitleDraft", u"Poster"_s, QString(u"Post"_s + u"er"_s)),
        notifiesWhenDifferent("documentTitleDraft", u"Poster"_s, u"poster"_s),
        silentWhenEqual("documentTagsDraft", u"red, blue"_s, u"red, blue"_s),
        notifiesWhenDifferent("documentTagsDraft", u"red, blue"_s, u"red,blue"_s),
        silentWhenEqual("originalDocumentTagsDraft", u"red"_s, u"red"_s),
        silentWhenEqual("documentInfoDirectoryURL", folder(u"/home/u/Tools"_s),
                        QVariant::fromValue(std::optional<QUrl>(QUrl(u"file:///home/u/Tools"_s)))),
        notifiesWhenDifferent("documentInfoDirectoryURL", folder(u"/home/u/Tools"_s),
                              QVariant::fromValue(std::optional<QUrl>()))),
    RowName());

} // namespace
