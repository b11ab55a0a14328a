// Symbol images by name: one table maps the symbol names the views use onto the SVG icons
// shipped in the module's resources, and SymbolIcon paints one of them in a single colour.
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace sarn {

// The resource path of the icon that stands for `name`; empty for a name the table lacks.
QString symbolResourcePath(const QString &name);
// Every name the table knows, sorted.
QStringList knownSymbolNames();
// The icon drawn at `size` device pixels in `color`, keeping the icon's own alpha; a null image
// for an unknown name or an empty size.
QImage renderSymbol(const QString &name, const QColor &color, QSize size);

} // namespace sarn

// One symbol in one colour, scaled to the item; an unknown name paints nothing.
class SymbolIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool isKnown READ isKnown NOTIFY nameChanged)

public:
    explicit SymbolIcon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool isKnown() const { return !sarn::symbolResourcePath(m_name).isEmpty(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void nameChanged();
    void colorChanged();

private:
    QString m_name;
    QColor m_color = Qt::black;
};
