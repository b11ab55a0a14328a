import QtQuick

// A loader whose item is made the first time it is to show and kept from then on: a popover,
// sheet or panel that is hidden at start costs the window's start nothing, and shows as it
// always did once made. A popup inside names its own parent, since its loader has no size.
Loader {
    id: loader

    // Whether the item is to show now; the first true makes it.
    required property bool shows

    active: false
    Binding on active {
        value: true
        when: loader.shows
        restoreMode: Binding.RestoreNone
    }
}
