// The account snapshot of the hosted web API and the records inside it.
#pragma once

#include <QString>

// The signed-in user's account; a value without equality.
struct SarnDesktopAccount
{
    QString id;
};
