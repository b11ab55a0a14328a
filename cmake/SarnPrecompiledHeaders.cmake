# Precompiled headers. Parsing Qt's (and GoogleTest's) headers again is a large part of compiling
# each of our files, so every target reuses one precompiled set of its kind, built once by a small
# host target that has the same compile flags. Only headers of Qt, GoogleTest and the standard
# library belong here: one of ours would rebuild everything whenever it changed.
#
#   core   QtCore and the standard library: the libraries that link QtCore alone
#   quick  core with QtGui, QtQml and QtQuick: the libraries that show or feed views
#   test   core with GoogleTest and our printers of Qt values: the test programs without a GUI
#   guitest  quick with the same: the test programs that run a QGuiApplication or show views
#          (both hosts are made in tests/support, with the test programs' own compile options)
#   qmlcache  what the QML compiler's C++ reads: QtQml's headers (the compiled QML of every module
#          parses them again otherwise, most of its compile time)
#   qmlplugin  what the two files Qt writes for each static QML plugin read (the plugin class and
#          the object that imports it): a few lines each, and seconds of QtCore's and QtQml's
#          headers without it

set(SARN_PCH_CORE_HEADERS
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMap> <QObject> <QPointer>
    <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QUuid> <QVariant>
    <QVariantList> <QVariantMap>
    <algorithm> <cmath> <functional> <limits> <memory> <optional> <utility> <variant> <vector>)

set(SARN_PCH_QMLCACHE_HEADERS
    <QtCore/qdatetime.h> <QtCore/qobject.h> <QtCore/qrandom.h> <QtCore/qstring.h>
    <QtCore/qstringlist.h> <QtCore/qurl.h> <QtCore/qvariant.h> <QtQml/qjsengine.h>
    <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h> <QtQml/qqmlcomponent.h> <QtQml/qqmlcontext.h>
    <QtQml/qqmlengine.h> <QtQml/qqmlprivate.h> <cmath> <limits> <type_traits>)

set(SARN_PCH_QUICK_HEADERS ${SARN_PCH_CORE_HEADERS}
    <QColor> <QGuiApplication> <QImage> <QPointF> <QRectF> <QSizeF>
    <QQmlComponent> <QQmlEngine> <QQuickItem> <QQuickWindow> <QtQml/qqmlregistration.h>)

# A host: an object library of one empty source whose only product is the precompiled header.
# The compiler refuses a precompiled header where a macro defined for it is missing, so the host
# defines no more than every user does: it links QtCore (which every target of ours links) and
# what LINKS names (which every user links too), and takes only the include folders of the other
# modules it reads (INCLUDES: Qt6::Gui …), not the QT_<MODULE>_LIB definitions linking them would
# bring.
# GENERATED: for generated code, which is built without our warnings (-Wpedantic among them).
function(sarn_add_precompiled_header_host kind)
    cmake_parse_arguments(ARG "GENERATED" "" "HEADERS;LINKS;INCLUDES;OPTIONS" ${ARGN})
    set(name sarn_pch_${kind})
    add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/pchhost.cpp")
    # An empty source: nothing for moc.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${name} PRIVATE Qt6::Core ${ARG_LINKS})
    foreach(module IN LISTS ARG_INCLUDES)
        target_include_directories(${name} SYSTEM PRIVATE
            "$<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>")
    endforeach()
    if(ARG_GENERATED)
        target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    else()
        target_compile_options(${name} PRIVATE ${SARN_PEDANTIC} ${ARG_OPTIONS})
    endif()
    sarn_project_definitions(${name})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Makes target's sources use the precompiled headers of the given kind.
function(sarn_precompiled_headers target kind)
    target_precompile_headers(${target} REUSE_FROM sarn_pch_${kind})
endfunction()

sarn_add_precompiled_header_host(core HEADERS ${SARN_PCH_CORE_HEADERS})
sarn_add_precompiled_header_host(quick
    HEADERS ${SARN_PCH_QUICK_HEADERS}
    INCLUDES Qt6::Gui Qt6::Qml Qt6::Quick)
sarn_add_precompiled_header_host(qmlcache GENERATED
    HEADERS ${SARN_PCH_QMLCACHE_HEADERS}
    LINKS Qt6::Qml
    OPTIONS -g0)
# Qt defines QT_PLUGIN and QT_STATICPLUGIN for a static plugin's files, and the plugin headers
# read them.
sarn_add_precompiled_header_host(qmlplugin GENERATED
    HEADERS <QtPlugin> <QtQml/qqmlextensionplugin.h>
    LINKS Qt6::Qml
    OPTIONS -g0 -DQT_PLUGIN -DQT_STATICPLUGIN)
