# sarn_add_gtest(name SOURCES ... LINKS ...): one GoogleTest program, each test case its own CTest test.
# With GUI_APPLICATION the program runs inside an off-screen QGuiApplication (windows, queued
# calls, sockets); otherwise GoogleTest's own main.
function(sarn_add_gtest name)
    cmake_parse_arguments(ARG "GUI_APPLICATION" "" "SOURCES;LINKS" ${ARGN})
    set(private_settings "${PROJECT_SOURCE_DIR}/tests/support/privatesettings.cpp")
    if(ARG_GUI_APPLICATION)
        add_executable(${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/guiapplicationmain.cpp"
            "${private_settings}")
        target_link_libraries(${name} PRIVATE GTest::gtest Qt6::Gui ${ARG_LINKS})
    else()
        add_executable(${name} ${ARG_SOURCES} "${private_settings}")
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main Qt6::Core ${ARG_LINKS})
    endif()
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_options(${name} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/support/qtprinting.h")
    sarn_strict_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "SARN_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()

# GUI and web tests each get their own X server through xvfb-run -a. Every test starts its
# search for a free display at its own number, so tests that run in parallel do not race for one.
set_property(GLOBAL PROPERTY SARN_NEXT_DISPLAY 100)
function(sarn_add_gui_test name)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    get_property(display GLOBAL PROPERTY SARN_NEXT_DISPLAY)
    math(EXPR next "${display} + 10")
    set_property(GLOBAL PROPERTY SARN_NEXT_DISPLAY ${next})
    add_test(NAME ${name}
        COMMAND xvfb-run -a -n ${display} -s "-screen 0 1920x1200x24 -nolisten tcp" ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT 120)
endfunction()
