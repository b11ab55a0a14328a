/*
 * Puts a decoding failure into words once, at construction, so what() has only to return stored
 * bytes.
 */
#include "desktopdecodingerror.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString kindText(SarnDesktopDecodingError::Kind kind)
{
    switch (kind) {
    case SarnDesktopDecodingError::Kind::NotAnObject:
        return u"the body is not a JSON object"_s;
    case SarnDesktopDecodingError::Kind::MissingValue:
        return u"missing value"_s;
    case SarnDesktopDecodingError::Kind::WrongType:
        return u"value of the wrong type"_s;
    }
    return {};
}

} // namespace

SarnDesktopDecodingError::SarnDesktopDecodingError(Kind kind, QString path)
    : m_kind(kind)
    , m_path(std::move(path))
{
    QString text = kindText(kind);
    // Reads m_path because path has been moved from. MissingValue with "job.id" gives "missing
    // value at job.id"; an empty path adds nothing.
    if (!m_path.isEmpty())
        text += u" at "_s + m_path;
    m_what = text.toUtf8();
}

QString SarnDesktopDecodingError::message() const
{
    return u"The Sarn.Kelm account response was unexpected."_s;
}
