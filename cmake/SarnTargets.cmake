# Shared settings of the project's own targets: warnings are errors in our code only, and the
# compile definitions every target of ours (and every precompiled header it uses) agrees on.

# -Wpedantic changes what the compiler predefines: a precompiled header built without it is refused
# by every source built with it, so the headers' hosts are built with it too.
set(SARN_PEDANTIC -Wpedantic)
set(SARN_WARNINGS -Wall -Wextra ${SARN_PEDANTIC} -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Winvalid-pch)
# GCC's warnings are the gate; the fuzz build's Clang warns of other things and only warns.
if(NOT SARN_FUZZ)
    list(APPEND SARN_WARNINGS -Werror)
endif()

function(sarn_project_definitions target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH QT_NO_KEYWORDS
        QT_USE_QSTRINGBUILDER)
endfunction()

function(sarn_strict_warnings target)
    # Only our own sources: code that moc, rcc and the QML compiler generate is not ours to fix.
    # An unusable precompiled header is a warning too, so a flag that drifts from the header's
    # fails the build instead of silently parsing everything again.
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" generated)
        if(NOT path MATCHES "\\.cpp$")
            continue()
        endif()
        if(generated)
            sarn_lean_generated_source(${target} "${source}")
        else()
            set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                ${SARN_WARNINGS})
        endif()
    endforeach()
    # moc's output joins the sources only when the build is generated.
    get_target_property(binary_dir ${target} BINARY_DIR)
    sarn_lean_generated_source(${target} "${binary_dir}/${target}_autogen/mocs_compilation.cpp")
    if(TARGET ${target}_qmlcache)
        target_compile_options(${target}_qmlcache PRIVATE -g0 -Winvalid-pch)
        sarn_precompiled_headers(${target}_qmlcache qmlcache)
    endif()
    sarn_project_definitions(${target})
endfunction()

# Nobody steps through what moc, qmltyperegistrar and the QML compiler write: their objects are
# built without debug information, which is most of their compile time.
function(sarn_lean_generated_source target source)
    set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -g0)
endfunction()

# sarn_add_library(name SOURCES ... LINKS ...): one static library per subsystem folder. Its
# sources share the precompiled Qt headers of its kind: the Quick set when it links Qt's GUI or
# QML modules, the Core set otherwise.
function(sarn_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    sarn_strict_warnings(${name})
    if(ARG_LINKS MATCHES "Qt6::(Gui|Qml|Quick)")
        sarn_precompiled_headers(${name} quick)
    else()
        sarn_precompiled_headers(${name} core)
    endif()
endfunction()
