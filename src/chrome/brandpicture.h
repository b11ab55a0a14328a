// The brand's pictures among the app's resources (":/sarn/brand/<name>.<extension>": the word
// mark, the square mark, the create methods' icons, the sidebar's all-tools icon), found by
// base name and extension and decoded each time they are drawn. A view shows its drawn
// fallback only when the picture is missing or cannot be decoded (isLoaded false).
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sarn {

// The resource path of the picture; empty when there is none of that name and extension.
QString brandPicturePath(const QString &name, const QString &extension);
// The picture fitted into `size` device pixels, its aspect ratio kept and centred; drawn as a
// template (only its alpha counts, filled with `templateColor`) when that colour is valid.
// A null image when the picture is missing, cannot be decoded, or the size is empty.
QImage renderBrandPicture(const QString &name, const QString &extension, QSize size,
                          const QColor &templateColor = QColor());

} // namespace sarn

class BrandPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // clang-format off
    Q_PROPERTY(QString resourceName READ resourceName WRITE setResourceName NOTIFY pictureChanged)
    Q_PROPERTY(QString extension READ extension WRITE setExtension NOTIFY pictureChanged)
    // Template pictures take this colour; an ordinary one keeps its own colours.
    Q_PROPERTY(bool isTemplate READ isTemplate WRITE setIsTemplate NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    // The picture exists and decodes: the view draws it, not its fallback.
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY pictureChanged)
    // clang-format on

public:
    explicit BrandPicture(QQuickItem *parent = nullptr);

    QString resourceName() const { return m_resourceName; }
    void setResourceName(const QString &name);
    QString extension() const { return m_extension; }
    void setExtension(const QString &extension);
    bool isTemplate() const { return m_isTemplate; }
    void setIsTemplate(bool isTemplate);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool isLoaded() const { return m_isLoaded; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void pictureChanged();
    void lookChanged();

private:
    void reload();

    QString m_resourceName;
    QString m_extension = QStringLiteral("svg");
    bool m_isTemplate = false;
    QColor m_color = Qt::white;
    bool m_isLoaded = false;
};
