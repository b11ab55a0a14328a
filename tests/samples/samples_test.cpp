// The bundled sample tools are read by the same document model as any user file; these tests hold
// them to what the editor relies on and to what the samples are meant to demonstrate.

#include <document/jsontext.h>
#include <document/numbertext.h>
#include <document/posteffects.h>
#include <document/sarndocument.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SampleCase
{
    const char *name;
    const char *file;
    bool typography; // the Typeface card is shown
    bool camera;     // the camera card is shown
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SampleCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const SampleCase &row, std::ostream *out)
{
    *out << row.name;
}

// A sample added here runs through every EverySample test and also joins the pool that
// togetherUseEveryControlKind draws from.
const SampleCase kSamples[] = {
    {"shader flow", "shader-flow.sarn", false, true},
    {"canvas garden", "canvas-garden.sarn", false, false},
    {"type poster", "type-poster.sarn", true, false},
};

SarnDocument loadSample(const QString &file)
{
    // SARN_SAMPLES_DIR has to expand to a string literal, because QStringLiteral builds its data
    // at compile time and cannot take a variable.
    const QString path = QStringLiteral(SARN_SAMPLES_DIR) + u'/' + file;
    QFile input(path);
    // Throwing keeps the return type plain: GoogleTest reports the exception as a failure of the
    // test that asked for the sample, so callers need no check of their own.
    if (!input.open(QIODevice::ReadOnly))
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::FileUnreadable, path);
    return SarnDocument::fromData(input.readAll(), QUrl::fromLocalFile(path),
                                  SarnDocumentSource::gallery());
}

// Keeps the order and any repeats, so comparing two of these lists also compares the number and
// sequence of the controls.
QStringList controlKeys(const SarnDocument &document)
{
    QStringList keys;
    for (const SarnControl &control : document.session.controls)
        keys.append(control.key);
    return keys;
}

// The width and height of a PNG, read from its header; absent for anything else.
std::optional<std::pair<quint32, quint32>> pngSize(const QByteArray &bytes)
{
    // The size test comes first because word() reads up to byte 23. A PNG starts with an 8-byte
    // signature, then a 4-byte chunk length, the chunk type at 12, the width at 16 and the height
    // at 20, which makes 24 bytes the least that can answer.
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    // Reads four bytes, most significant first: 00 00 00 40 gives 64. The cast to quint8 matters
    // where char is signed, since a byte of 0x80 or more would otherwise be sign-extended and set
    // the upper bits.
    const auto word = [&](qsizetype at) {
        quint32 value = 0;
        for (qsizetype i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<quint8>(bytes.at(i));
        return value;
    };
    return std::pair{word(16), word(20)};
}

// GoogleTest builds a new fixture for each pairing of test and sample, so a test body gets a
// freshly loaded document and cannot disturb the next one.
class EverySample : public ::testing::TestWithParam<SampleCase>
{
protected:
    void SetUp() override { document = loadSample(QString::fromLatin1(GetParam().file)); }

    SarnDocument document;
};

} // namespace

TEST_P(EverySample, declaresEveryControlInTheMetadataOfItsCode)
{
    // The same controls are read along two paths, from the metadata script inside the code and
    // from the loaded session, and the test requires them to agree.
    const auto metadata = SarnSessionMetadata::embeddedMetadata(document.toolCode());
    ASSERT_TRUE(metadata) << "no metadata script in the active code";
    // A missing toolSchema or controls key turns into an empty array here instead of an error,
    // which is why emptiness is asserted next; otherwise two empty lists could compare equal.
    const QJsonArray declared =
        metadata->value(u"toolSchema"_s).toObject().value(u"controls"_s).toArray();
    ASSERT_FALSE(declared.isEmpty());

    // A descriptor the reader drops or renames (unknown type, repeated key) shows up here.
    QStringList declaredKeys;
    for (const QJsonValue &descriptor : declared)
        declaredKeys.append(descriptor.toObject().value(u"key"_s).toString());
    EXPECT_EQ(controlKeys(document), declaredKeys);
}

TEST_P(EverySample, storesAUsableValueForEveryValueControl)
{
    // Goes back to the raw text so that a value has to be stored in the file itself; finding one
    // on the loaded control would not prove that.
    const QJsonObject root = sarn::parseJson(document.text).toObject();
    const QJsonObject cfg =
        SarnSessionMetadata::activeVersionObject(root).value(u"cfg"_s).toObject();
    // Six digits are required, so a short form such as #fff fails.
    static const QRegularExpression hexColor(u"^#[0-9a-fA-F]{6}$"_s);

    for (const SarnControl &control : document.session.controls) {
        SCOPED_TRACE(control.key.toStdString());
        // A button is judged by its action and holds no stored value, so it leaves the loop before
        // the cfg check.
        if (control.isButton()) {
            EXPECT_TRUE(control.action && !control.action->isEmpty());
            continue;
        }
        // Asset controls are covered by embedsOnlySmallPicturesThatDecode, which looks at their
        // items.
        if (control.isAsset())
            continue;
        EXPECT_TRUE(cfg.value(control.key).toObject().contains(u"value"_s)) << "no cfg value";
        if (control.type == u"slider" || control.type == u"number") {
            const auto number = control.value.numberValue();
            // The number and both limits are optionals, so their presence is asserted before they
            // are dereferenced. Both limits are inclusive.
            ASSERT_TRUE(number);
            ASSERT_TRUE(control.min && control.max);
            EXPECT_GE(*number, *control.min);
            EXPECT_LE(*number, *control.max);
        } else if (control.type == u"toggle") {
            EXPECT_TRUE(control.value.boolValue());
        } else if (control.type == u"color") {
            EXPECT_TRUE(hexColor.match(control.value.displayText()).hasMatch())
                << control.value.displayText().toStdString();
        } else if (control.type == u"dropdown") {
            EXPECT_TRUE(control.options.contains(control.value.displayText()))
                << control.value.displayText().toStdString();
        } else {
            // Whatever type reaches this branch must be text, so a new kind of control fails here
            // until it is given a branch with its own rule.
            EXPECT_EQ(control.type, u"text"_s);
            EXPECT_FALSE(control.value.displayText().trimmed().isEmpty());
        }
    }
}

TEST_P(EverySample, hasAButtonThatDoesSomething)
{
    const auto &controls = document.session.controls;
    EXPECT_TRUE(std::any_of(controls.cbegin(), controls.cend(),
                            [](const SarnControl &control) { return control.isButton(); }));
}

TEST_P(EverySample, runsOnItsOwnDefaultsAndFollowsItsWindow)
{
    const QString code = document.toolCode();
    // These are plain substring searches. The last needle includes its double quotes, so a sample
    // that writes the event name in single quotes fails.
    for (const QString &needle :
         {u"window.sarn ||"_s, u"requestAnimationFrame"_s, u"devicePixelRatio"_s, u"\"resize\""_s})
        EXPECT_TRUE(code.contains(needle)) << needle.toStdString();
    // The search covers the whole code, so an address in a comment or an XML namespace string
    // fails as well.
    EXPECT_FALSE(code.contains(u"http://"_s) || code.contains(u"https://"_s))
        << "a sample loads nothing from the network";
}

TEST_P(EverySample, asksForTypographyAndTheCameraOnlyWhenItUsesThem)
{
    // Compared in both directions: a card that shows up without being expected fails just like one
    // that is missing.
    const SarnSessionMetadata &session = document.session;
    EXPECT_EQ(session.typography.isInUse(), GetParam().typography);
    EXPECT_EQ(session.webcam.isRequested(), GetParam().camera);
    // The camera is optional: no sample opens with it switched on.
    EXPECT_FALSE(session.webcam.initialEnabled || session.webcam.initialActive);
}

TEST_P(EverySample, embedsOnlySmallPicturesThatDecode)
{
    for (const SarnControl &control : document.session.controls) {
        // Controls without items pass straight through, so a sample without pictures passes this
        // test.
        for (const SarnAssetItem &item : control.assetItems) {
            SCOPED_TRACE(item.name.toStdString());
            EXPECT_TRUE(item.hasSource());
            const auto bytes = item.previewImageData();
            ASSERT_TRUE(bytes);
            const auto size = pngSize(*bytes);
            ASSERT_TRUE(size) << "not a PNG";
            EXPECT_LE(size->first, 64u);
            EXPECT_LE(size->second, 64u);
        }
    }
}

TEST_P(EverySample, switchesOnOnlyKnownPostEffectsWithinTheirRange)
{
    const SarnOverlayState &overlays = document.session.overlays;
    const QJsonObject effects = overlays.postEffectObjects();
    // Without an effect the loop below would have nothing to check and would pass unnoticed.
    EXPECT_GT(overlays.enabledPostEffectCount(), 0);
    for (auto it = effects.constBegin(); it != effects.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Asserted before use, because the default, the limits and the variant count below are all
        // read from this definition.
        const auto definition = SarnPostEffectDefinition::fromKey(it.key());
        ASSERT_TRUE(definition) << "not in the catalogue";
        const double value = overlays.postEffectValue(it.key(), definition->defaultValue);
        EXPECT_GE(value, definition->min);
        EXPECT_LE(value, definition->max);
        // Effects without variants skip this. With a count of 3, variant 3 passes and 4 fails.
        if (definition->variantCount) {
            EXPECT_LE(overlays.postEffectVariant(it.key(), 1), *definition->variantCount);
        }
    }
}

TEST_P(EverySample, handsTheRendererTheActiveCode)
{
    // Undoes the two layers of the payload, Base64 outside and JSON inside. Comparing the whole
    // code string then reveals any character lost to escaping or encoding.
    const QJsonValue payload = sarn::parseJson(QByteArray::fromBase64(document.rendererPayload()));
    ASSERT_TRUE(payload.isObject());
    EXPECT_EQ(payload[u"code"_s].toString(), document.toolCode());
}

INSTANTIATE_TEST_SUITE_P(Samples, EverySample, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<SampleCase> &row) {
                             // GoogleTest allows letters, digits and underscores in a parameter
                             // name, so "shader flow" becomes "shader_flow". The resulting names
                             // must also differ from one another.
                             std::string name = row.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(Samples, togetherUseEveryControlKind)
{
    QSet<QString> used;
    for (const SampleCase &sample : kSamples) {
        // The loop binds to a data member of the returned temporary, which keeps the whole
        // document alive until the loop ends. A function returning a reference in that chain would
        // lose this before C++23. An asset without a kind is recorded as a bare "asset:", which
        // matches no expected entry.
        for (const SarnControl &control :
             loadSample(QString::fromLatin1(sample.file)).session.controls)
            used.insert(control.isAsset() ? u"asset:"_s + control.assetKind.value_or(QString())
                                          : control.type);
    }
    for (const QString &kind : {u"slider"_s, u"number"_s, u"color"_s, u"text"_s, u"dropdown"_s,
                                u"toggle"_s, u"button"_s, u"asset:image"_s, u"asset:image-set"_s})
        EXPECT_TRUE(used.contains(kind))
            << "no sample has a control of kind " << kind.toStdString();
}

TEST(ShaderFlowSample, keepsThreeVersionsWithTheNewestActive)
{
    const SarnDocument document = loadSample(u"shader-flow.sarn"_s);
    const auto &versions = document.session.historyVersions;
    ASSERT_EQ(versions.size(), 3);
    QStringList ids;
    for (const SarnHistoryVersion &version : versions) {
        ids.append(version.id);
        // The equality covers both sides: aurora has to be marked active and the other versions
        // must not be.
        EXPECT_EQ(version.isActive, version.id == u"aurora") << version.id.toStdString();
        EXPECT_TRUE(version.thumbnail && version.thumbnail->startsWith(u"data:image/"_s));
    }
    EXPECT_EQ(ids, (QStringList{u"aurora"_s, u"marble"_s, u"silk"_s}));
    EXPECT_EQ(document.session.activeHistoryVersionID, u"aurora"_s);
}

TEST(ShaderFlowSample, offersEveryVersionAsARealVariantOfTheSameTool)
{
    // Stays const, and each round selects from it, so no selection builds on the one before.
    const SarnDocument original = loadSample(u"shader-flow.sarn"_s);
    QSet<QString> codes;
    QSet<QString> palettes;
    for (const QString &id : {u"silk"_s, u"marble"_s, u"aurora"_s}) {
        SCOPED_TRACE(id.toStdString());
        const SarnDocument selected = original.selectingHistoryVersion(id);
        EXPECT_EQ(selected.session.activeHistoryVersionID, id);
        // Switching versions must keep the same controls in the same order; what may differ is the
        // code and the values.
        EXPECT_EQ(controlKeys(selected), controlKeys(original));
        EXPECT_TRUE(selected.session.webcam.isRequested());
        codes.insert(selected.toolCode());
        for (const SarnControl &control : selected.session.controls) {
            // If a version had no control with this key, its palette would be missing from the set
            // and the count of 3 below would fail.
            if (control.key == u"glow")
                palettes.insert(control.value.displayText());
        }
    }
    // Sets drop duplicates, so a size of 3 means that all three versions differ.
    EXPECT_EQ(codes.size(), 3);
    EXPECT_EQ(palettes.size(), 3);
}

TEST(TypePosterSample, setsItsHeadlineWithWeightWidthAndSlantAxes)
{
    const SarnTypographyState typography = loadSample(u"type-poster.sarn"_s).session.typography;
    EXPECT_TRUE(typography.canSelectFont());
    EXPECT_FALSE(typography.family.isEmpty());

    QStringList tags;
    for (const SarnTypographyAxis &axis : typography.axes) {
        tags.append(axis.tag);
        // A stored value that its own axis would alter, for instance by clamping it to a limit,
        // fails here.
        EXPECT_EQ(axis.constrainedValue(axis.value), axis.value) << axis.tag.toStdString();
    }
    // The order counts too: the checks below read axis 0 as the weight and axis 1 as the width.
    EXPECT_EQ(tags, (QStringList{u"wght"_s, u"wdth"_s, u"slnt"_s}));

    // The stored CSS must be what the axes give, or the first frame shows another face.
    EXPECT_EQ(typography.fontVariationSettingsText,
              SarnTypographyState::fontVariationSettings(typography.axes));
    EXPECT_EQ(typography.fontWeight, sarn::formatControlNumber(typography.axes.at(0).value));
    // The CSS font-stretch property takes a percentage, so the sign is appended to the bare axis
    // number.
    EXPECT_EQ(typography.fontStretch,
              sarn::formatControlNumber(typography.axes.at(1).value) + u'%');
}

TEST(TypePosterSample, rendersAtAFixedPosterSize)
{
    const SarnRenderResolution resolution = loadSample(u"type-poster.sarn"_s).session.resolution;
    // The mode is checked along with the numbers, 1080 by 1350, which make a 4:5 portrait.
    EXPECT_EQ(resolution.mode, SarnRenderResolution::Mode::Custom);
    EXPECT_EQ(resolution.width, 1080);
    EXPECT_EQ(resolution.height, 1350);
}

TEST(Samples, stackTheirOverlaysAboveTheTool)
{
    struct Case
    {
        const char *file;
        qsizetype images;
        qsizetype texts;
    };
    for (const Case &row : {Case{"type-poster.sarn", 1, 1}, Case{"canvas-garden.sarn", 0, 1}}) {
        SCOPED_TRACE(row.file);
        const SarnOverlayState overlays =
            loadSample(QString::fromLatin1(row.file)).session.overlays;
        const QJsonArray images = overlays.imageOverlayObjects();
        const QJsonArray texts = overlays.textOverlayObjects();
        EXPECT_EQ(images.size(), row.images);
        EXPECT_EQ(texts.size(), row.texts);

        // An overlay the reader does not count as present is dropped from the order.
        QStringList expected{SarnOverlayState::postEffectsLayerID(),
                             SarnOverlayState::sarnLayerID()};
        // Images come before texts. For type-poster.sarn this gives four entries: the effects
        // layer, the tool, one image and one text. For canvas-garden.sarn it gives three.
        for (const QJsonArray &list : {images, texts}) {
            for (const QJsonValue &item : list)
                expected.append(item[u"id"_s].toString());
        }
        EXPECT_EQ(overlays.overlayLayerOrder(), expected);
    }
}
