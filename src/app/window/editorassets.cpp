/*
 * Stores the runtime, the editing object and the host it is given and moves in the two callbacks;
 * construction calls none of them.
 */
#include "editorassets.h"

EditorAssets::EditorAssets(EditorRuntime &runtime, ControlEditing &editing,
                           AssetOperationsHost &host,
                           std::function<std::optional<SarnControl>(const QString &)> controlForKey,
                           std::function<bool()> hasDocument, QObject *parent)
    : QObject(parent)
    , m_runtime(runtime)
    , m_editing(editing)
    , m_host(host)
    , m_controlForKey(std::move(controlForKey))
    , m_hasDocument(std::move(hasDocument))
{}

EditorAssets::~EditorAssets() = default;
