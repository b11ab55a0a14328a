// Which standalone setup the running application has: its configuration, its embedded document
// and its icon, looked up in the application's resources. The player sets three overrides from
// the package it opened, which win over its own resources.
#pragma once

#include "standaloneconfiguration.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class SarnStandaloneRuntime
{
public:
    SarnStandaloneRuntime() = delete;

    // The configuration in the resources; absent when there is none or it cannot be read, which
    // means the full editor. Read anew on every call.
    static std::optional<SarnStandaloneAppConfiguration> bundledConfiguration();
    // The package's document when one is open, else "Embedded.sarn" in the resources. The file
    // is not opened here.
    static std::optional<QUrl> embeddedDocumentURL();
    // The icon to show for the configuration: absent without a configuration or icon name.
    static std::optional<QUrl>
    bundledIconURL(const std::optional<SarnStandaloneAppConfiguration> &configuration);
    // The package's icon when one is open, else the named file in the resources.
    static std::optional<QUrl> resolvedIconURL(const SarnStandaloneAppConfiguration &configuration);

    // Set by the player when it makes a package current, cleared when it closes it.
    static const std::optional<SarnStandaloneAppConfiguration> &configurationOverride();
    static void
    setConfigurationOverride(const std::optional<SarnStandaloneAppConfiguration> &value);
    static const std::optional<QUrl> &documentURLOverride();
    static void setDocumentURLOverride(const std::optional<QUrl> &value);
    static const std::optional<QUrl> &iconURLOverride();
    static void setIconURLOverride(const std::optional<QUrl> &value);
    static void clearOverrides();

    // The folders searched for resources, in order: "../share/sarn-kelm" from the executable's
    // folder, then "resources" beside it; only the given one while a test has set it.
    static QStringList resourceDirectories();
    static void setResourceDirectoryForTesting(const std::optional<QString> &directory);
};
