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
    #
    # Our files are compiled in batches of SARN_UNITY_BATCH_SIZE (one compiler run each): most of
    # a file's time goes to the headers and templates it shares with its neighbours. A batch takes only files
    # without options of their own, so the warnings are the target's, and generated files, which
    # keep options of their own (no debug information, no warnings), are compiled alone. A
    # helper in a file's anonymous namespace reaches the files after it in its batch, so two
    # files of one target never define helpers of the same name (a clash fails the build; an
    # overload of the same name could be picked silently).
    target_compile_options(${target} PRIVATE ${SARN_WARNINGS})
    if(SARN_UNITY_BUILD)
        # In a batch every file is an included one, and a class of a file's own that holds a
        # type of its anonymous namespace is fine: the batch includes each file once.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${SARN_UNITY_BATCH_SIZE})
    endif()
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_CURRENT_SOURCE_DIR}]] CALL sarn_mark_generated_sources [[${target}]])")
    if(TARGET ${target}_qmlcache)
        # QML is compiled to byte code only: the functions the QML compiler would also turn into
        # C++ cost more build time than the window's whole C++ does (a fifth of a clean build),
        # and without them the window's open costs its GUI thread within a few per cent of the same
        # (window_bench).
        set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
        # Qt gives the compiled QML the target's options, our warnings among them; -Wpedantic
        # also changes what the compiler predefines, which its precompiled header must match.
        target_compile_options(${target}_qmlcache PRIVATE -g0 -Wno-pedantic -Wno-error
            -Werror=invalid-pch)
        if(SARN_UNITY_BUILD)
            set_target_properties(${target}_qmlcache PROPERTIES UNITY_BUILD ON
                UNITY_BUILD_BATCH_SIZE 16)
        endif()
        sarn_precompiled_headers(${target}_qmlcache qmlcache)
    endif()
    # A static QML module's plugin: Qt's generated class and the object that imports it, with no
    # debug information, as the other generated code.
    foreach(plugin IN ITEMS ${target}plugin ${target}plugin_init)
        if(TARGET ${plugin})
            target_compile_options(${plugin} PRIVATE -g0 -Werror=invalid-pch)
            sarn_project_definitions(${plugin})
            sarn_precompiled_headers(${plugin} qmlplugin)
        endif()
    endforeach()
    sarn_project_definitions(${target})
endfunction()

# Run when the target's folder is done, after Qt's own finalizers have added the sources they
# generate: those keep out of the batches, with no debug information and no warnings, but for the
# QML byte code and moc's output, which gain from a batch.
function(sarn_mark_generated_sources target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" generated)
        # The QML compiler's byte code joins the batches: each file is an array in a namespace of
        # its own, and compiled one by one they cost as much as the window's C++.
        if(generated AND path MATCHES "\\.cpp$" AND NOT path MATCHES "/\\.rcc/qmlcache/")
            set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                -g0 -w)
        endif()
    endforeach()
    sarn_batch_moc_output(${target})
endfunction()

# moc's output (one file a target, written when the target builds) is compiled at the end of the
# target's last batch, whose files have already read most of the headers it includes: compiled
# alone, it read them again, half of its compile time. Run when the target's folder is done.
function(sarn_batch_moc_output target)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
        return()
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(moc "${binary_dir}/${target}_autogen/mocs_compilation.cpp")
    if(NOT SARN_UNITY_BUILD)
        sarn_lean_generated_source(${target} "${moc}")
        return()
    endif()
    set_property(SOURCE "${moc}" TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
    set(batched "${binary_dir}/${target}_mocs.cpp")
    file(CONFIGURE OUTPUT "${batched}"
        CONTENT "// moc's output, compiled in the target's last batch (cmake/SarnTargets.cmake).\n#include \"${moc}\"\n")
    target_sources(${target} PRIVATE "${batched}")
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
