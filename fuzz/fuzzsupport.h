// What every fuzz target shares: the Qt application some readers need, and the input as bytes.
#pragma once

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace sarn::fuzz {

// One application for the whole run, made before the first input and never destroyed: Qt keeps
// argc by reference, and libFuzzer leaves through exit() with its main's frame gone.
template<typename Application = QCoreApplication>
void startApplication(int *argc, char ***argv)
{
    static const Application *application = new Application(*argc, *argv);
    (void)application;
}

// A copy of the input, so a read past its end is a read past a heap block ASan watches.
inline QByteArray inputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace sarn::fuzz
