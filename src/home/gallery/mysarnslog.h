// The cloud library's log category, shared by the store's files.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMySarns)
