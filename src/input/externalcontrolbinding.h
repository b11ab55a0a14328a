// An input bound to a target for the session of one open document, and a bind in progress.
#pragma once

#include "externalcontrolbindingtarget.h"
#include "externalcontrolinputdescriptor.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

struct SarnExternalControlBinding
{
    // New for every binding.
    QUuid id;
    SarnExternalControlBindingTarget target;
    // As the binding's first input described it.
    SarnExternalControlInputDescriptor descriptor;
    QDateTime createdAt;

    // A fresh identifier and the current time.
    static SarnExternalControlBinding make(const SarnExternalControlBindingTarget &target,
                                           const SarnExternalControlInputDescriptor &descriptor);

    // The badge's text: the device's name, " - " and the compact label; the full label when the
    // device has no name.
    QString inputDescription() const;

    // Exact descriptor equality, not matches().
    bool operator==(const SarnExternalControlBinding &) const = default;
};

// The store is listening for the next usable input, to bind it to the target.
struct SarnExternalControlBindRequest
{
    SarnExternalControlBindingTarget target;
    // The listening banner's caption.
    QString title;

    bool operator==(const SarnExternalControlBindRequest &) const = default;
};
