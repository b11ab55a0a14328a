// An event filter follows its attachment: on one watched object at a time, off when the
// attachment ends, and forgotten with a watched object that ends first.
#include <platform/eventfilterattachment.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace eventfilterattachment_test {

// Counts the events it sees, each watched object apart, and lets every one through.
class CountingFilter : public QObject
{
public:
    // Only the object given to setFirst has a counter of its own; events on all other objects
    // share the second one.
    int seenOn(const QObject *watched) const { return watched == m_first ? m_onFirst : m_onOther; }
    void setFirst(const QObject *first) { m_first = first; }

protected:
    // Returning false passes the event on to the watched object.
    bool eventFilter(QObject *watched, QEvent *) override
    {
        ++(watched == m_first ? m_onFirst : m_onOther);
        return false;
    }

private:
    const QObject *m_first = nullptr;
    int m_onFirst = 0;
    int m_onOther = 0;
};

// sendEvent delivers before it returns, so the counts can be checked straight after, without an
// event loop.
void poke(QObject &watched)
{
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&watched, &event);
}

// attach returns true only when the watched object changes: attaching the same object again, or
// nullptr when nothing is attached, gives false.
TEST(EventFilterAttachment, movesTheFilterToEachObjectAttachedAndOffWithNone)
{
    CountingFilter filter;
    QObject first;
    QObject second;
    filter.setFirst(&first);
    EventFilterAttachment<> attachment(filter);

    EXPECT_TRUE(attachment.attach(&first));
    EXPECT_FALSE(attachment.attach(&first));
    EXPECT_EQ(attachment.watched(), &first);
    poke(first);
    poke(second);
    EXPECT_EQ(filter.seenOn(&first), 1);
    EXPECT_EQ(filter.seenOn(&second), 0);

    // Attaching the second object must also take the filter off the first, whose count therefore
    // stays at 1 after another event.
    EXPECT_TRUE(attachment.attach(&second));
    poke(first);
    poke(second);
    EXPECT_EQ(filter.seenOn(&first), 1);
    EXPECT_EQ(filter.seenOn(&second), 1);

    EXPECT_TRUE(attachment.attach(nullptr));
    EXPECT_FALSE(attachment.attach(nullptr));
    EXPECT_EQ(attachment.watched(), nullptr);
    poke(second);
    EXPECT_EQ(filter.seenOn(&second), 1);
}

TEST(EventFilterAttachment, comesOffWhenItEndsAndForgetsAnObjectThatEndsFirst)
{
    CountingFilter filter;
    QObject kept;
    filter.setFirst(&kept);
    {
        // The inner scope ends the attachment while both the filter and the object live on, so the
        // event after it must go uncounted.
        EventFilterAttachment<QObject> attachment(filter);
        attachment.attach(&kept);
    }
    poke(kept);
    EXPECT_EQ(filter.seenOn(&kept), 0);

    EventFilterAttachment<QObject> attachment(filter);
    auto gone = std::make_unique<QObject>();
    attachment.attach(gone.get());
    // The watched object is destroyed while still attached. The attachment then counts as empty,
    // so attaching nullptr changes nothing, and it can still take a new object.
    gone.reset();
    EXPECT_EQ(attachment.watched(), nullptr);
    EXPECT_FALSE(attachment.attach(nullptr));
    EXPECT_TRUE(attachment.attach(&kept));
    poke(kept);
    EXPECT_EQ(filter.seenOn(&kept), 1);
}

} // namespace eventfilterattachment_test
