// Checks the notification rules of observable state objects through their meta-object: a row
// writes two values into one property and says which of the two writes must be announced.
#pragma once

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A stand-in for an object of a class this code only declares (recorders, timers, pending
// captures): a distinct address, kept alive by the owner it aliases and never dereferenced, so
// that holders can be checked for identity and ownership.
template<typename T>
std::shared_ptr<T> opaqueObject()
{
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<T>(owner, reinterpret_cast<T *>(owner.get()));
}

// Every signal the object's own class declares, with the number of emissions since the last take.
class SignalLog
{
public:
    explicit SignalLog(QObject &object)
    {
        const QMetaObject *meta = object.metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                m_spies.emplace_back(QString::fromLatin1(method.name()),
                                     std::make_unique<QSignalSpy>(&object, method));
        }
    }

    // The names of the signals emitted since the last call, once per emission, sorted.
    QStringList take()
    {
        QStringList names;
        for (auto &[name, spy] : m_spies) {
            for (qsizetype i = 0; i < spy->size(); ++i)
                names.append(name);
            spy->clear();
        }
        names.sort();
        return names;
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
};

struct NotificationCase
{
    std::string name;
    const char *property;
    QVariant first;
    bool firstNotifies;
    QVariant second;
    bool secondNotifies;
};

inline void PrintTo(const NotificationCase &row, std::ostream *out)
{
    *out << row.name;
}

// Names each instance of a parameterised test after its row's name.
struct RowName
{
    template<typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &row) const
    {
        return std::string(row.param.name);
    }
};

// Writes the row's two values into a fresh object and checks that exactly the announced writes
// emit the property's own signal, once, and that nothing else is emitted.
inline void expectNotifications(QObject &object, const NotificationCase &row)
{
    const QMetaObject *meta = object.metaObject();
    const int index = meta->indexOfProperty(row.property);
    ASSERT_GE(index, 0) << row.property;
    const QMetaProperty property = meta->property(index);
    ASSERT_EQ(QString::fromLatin1(property.notifySignal().name()),
              QString::fromLatin1(row.property) + u"Changed");
    const QStringList announced{QString::fromLatin1(property.notifySignal().name())};

    SignalLog log(object);
    ASSERT_TRUE(property.write(&object, row.first));
    EXPECT_EQ(log.take(), row.firstNotifies ? announced : QStringList()) << "first write";
    ASSERT_TRUE(property.write(&object, row.second));
    EXPECT_EQ(log.take(), row.secondNotifies ? announced : QStringList()) << "second write";
}

// A value written twice: an equal value is silent.
inline NotificationCase silentWhenEqual(const char *property, const QVariant &value,
                                        const QVariant &equalValue)
{
    return {
        std::string(property) + "_equalWriteIsSilent", property, value, true, equalValue, false};
}

// Two different values: each write notifies once.
inline NotificationCase notifiesWhenDifferent(const char *property, const QVariant &value,
                                              const QVariant &otherValue)
{
    return {
        std::string(property) + "_differentWriteNotifies", property, value, true, otherValue, true};
}

// The same value written twice: a type without equality announces both writes.
inline NotificationCase notifiesOnEveryWrite(const char *property, const QVariant &value)
{
    return {std::string(property) + "_everyWriteNotifies", property, value, true, value, true};
}
