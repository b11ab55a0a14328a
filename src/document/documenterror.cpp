#include "documenterror.h"

using namespace Qt::Literals::StringLiterals;

SarnDocumentReadError::SarnDocumentReadError(Kind kind, QString detail,
                                             std::optional<int> systemCode)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_systemCode(systemCode)
    , m_what(message().toUtf8())
{}

SarnDocumentReadError SarnDocumentReadError::unreadableFile(int systemCode, QString detail)
{
    return SarnDocumentReadError(Kind::FileUnreadable, std::move(detail), systemCode);
}

QString SarnDocumentReadError::message() const
{
    switch (m_kind) {
    case Kind::FileUnreadable:
        return m_detail.isEmpty() ? u"The file couldn't be opened."_s
                                  : u"The file couldn't be opened: "_s + m_detail;
    case Kind::NotUTF8:
    case Kind::NotJSON:
    case Kind::InvalidRoot:
        return u"This file doesn't look like a Sarn session."_s;
    case Kind::MissingHistoryVersion:
        return u"That version is no longer available."_s;
    case Kind::CannotDeleteLastHistoryVersion:
        return u"Keep at least one version in the history."_s;
    case Kind::MissingEmbeddedAssetData:
        return u"This Sarn references a local asset, but Sarn Viewer does not have the embedded "
               u"asset data needed to save it."_s;
    }
    return QString();
}
