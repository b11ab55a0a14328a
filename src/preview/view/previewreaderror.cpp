/*
 * Makes the two kinds of read error, each holding its sentence twice: as the exception's what()
 * and as the text for the user.
 */
#include "previewreaderror.h"

using namespace Qt::Literals::StringLiterals;

// The base class is built first, so it reads description before the move empties it.
SarnPreviewReadError::SarnPreviewReadError(Kind kind, QString description)
    : std::runtime_error(description.toStdString())
    , m_kind(kind)
    , m_description(std::move(description))
{}

SarnPreviewReadError SarnPreviewReadError::unreadable(const QString &description)
{
    return {Kind::Unreadable, description};
}

SarnPreviewReadError SarnPreviewReadError::notUTF8()
{
    return {Kind::NotUTF8, u"This file doesn't look like a Sarn session."_s};
}
