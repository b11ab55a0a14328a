# Shared settings of the project's own targets: warnings are errors in our code only.
function(sarn_strict_warnings target)
    # Only our own sources: code that moc, rcc and the QML compiler generate is not ours to fix.
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" generated)
        if(path MATCHES "\\.cpp$" AND NOT generated)
            set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
                -Wimplicit-fallthrough -Werror)
        endif()
    endforeach()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH QT_NO_KEYWORDS
        QT_USE_QSTRINGBUILDER)
endfunction()

# sarn_add_library(name SOURCES ... LINKS ...): one static library per subsystem folder.
function(sarn_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    sarn_strict_warnings(${name})
endfunction()
