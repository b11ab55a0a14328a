#include "texttools.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace sarn {

namespace {

// ICU's character break iterator: Qt 6.4's own boundary finder splits a flag that follows an
// emoji sequence. One iterator per thread, cloned from a shared prototype (creating one from
// the rules is slow).
icu::BreakIterator *characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// UTF-16 position just after the count-th character, and how many characters were seen.
qsizetype positionAfter(const QString &text, qsizetype count, qsizetype *counted)
{
    qsizetype seen = 0;
    qsizetype position = 0;
    icu::BreakIterator *iterator = characterIterator();
    if (!iterator) {
        // Without ICU data, fall back to code points so that nothing is ever lost.
        while (seen < count && position < text.size()) {
            position += QChar::isHighSurrogate(text.at(position).unicode()) ? 2 : 1;
            ++seen;
        }
        if (counted)
            *counted = seen;
        return qMin(position, text.size());
    }
    // Read-only alias of the QString's UTF-16 buffer: no copy.
    const icu::UnicodeString alias(false, reinterpret_cast<const char16_t *>(text.utf16()),
                                   static_cast<int32_t>(text.size()));
    iterator->setText(alias);
    iterator->first();
    while (seen < count) {
        const int32_t next = iterator->next();
        if (next == icu::BreakIterator::DONE)
            break;
        position = next;
        ++seen;
    }
    if (counted)
        *counted = seen;
    return position;
}

} // namespace

qsizetype characterCount(const QString &text, qsizetype limit)
{
    if (text.isEmpty() || limit <= 0)
        return 0;
    qsizetype counted = 0;
    positionAfter(text, limit, &counted);
    return counted;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return QString();
    // Every character is at least one UTF-16 unit, so a short text needs no boundary search.
    if (text.size() <= count)
        return text;
    return text.left(positionAfter(text, count, nullptr));
}

} // namespace sarn
