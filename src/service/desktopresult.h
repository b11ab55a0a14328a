// The outcome of one asynchronous operation of the web API client: its record, or the error.
#pragma once

#include "desktopaccounterror.h"

#include <functional>
#include <utility>
#include <variant>

// The record of an operation that answers nothing but success.
struct SarnDesktopDone
{
    bool operator==(const SarnDesktopDone &) const = default;
};

template<class Record>
class SarnDesktopResult
{
public:
    SarnDesktopResult(Record record)
        : m_value(std::move(record))
    {}
    SarnDesktopResult(SarnDesktopAccountError error)
        : m_value(std::move(error))
    {}

    bool ok() const { return std::holds_alternative<Record>(m_value); }
    const Record &value() const { return std::get<Record>(m_value); }
    const SarnDesktopAccountError &error() const
    {
        return std::get<SarnDesktopAccountError>(m_value);
    }

private:
    std::variant<Record, SarnDesktopAccountError> m_value;
};

// Called once on the caller's thread, and never after the context the operation was given is
// gone.
template<class Record>
using SarnDesktopCallback = std::function<void(const SarnDesktopResult<Record> &)>;
