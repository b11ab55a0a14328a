# Test programs. Their own code is compiled without optimisation and with the build's debug
# information (the libraries they test keep the build's flags): nobody steps through a test's
# variables in CI, and a failure's backtrace keeps its lines where the build keeps them.
# SARN_TEST_COMPILE_OPTIONS is shared with the hosts of their precompiled headers (tests/support),
# whose flags must match theirs.
set(SARN_TEST_COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-O0;${SARN_DEBUG_INFO_OPTION}>")

# A test program's files are compiled in batches of SARN_TEST_UNITY_BATCH_SIZE, one compiler run
# each: most of a test file's time goes to Qt's, GoogleTest's and the tested headers' templates,
# which a batch instantiates once (the window's GUI tests read seven seconds of headers a batch).
# Thirty-two, twice the libraries' batch: nearly every test program is then one compiler run, not
# a full batch and a short one that reads the same headers again. Their own warnings apply to the
# whole program (a file with options of its own could not join a batch), and moc's output ends
# the last batch. An anonymous namespace reaches the files after it in the batch, so a file whose
# helpers could clash keeps them in a namespace named after the file; a file that cannot is
# listed here and compiled alone.
set(SARN_TEST_FILES_COMPILED_ALONE)
set(SARN_TEST_UNITY_BATCH_SIZE 32 CACHE STRING "How many files of a test program one compiler run takes")

function(sarn_test_batches name)
    # A fixture in a file's anonymous namespace is fine: a batch includes each file once.
    target_compile_options(${name} PRIVATE ${SARN_WARNINGS} -Wno-subobject-linkage)
    sarn_project_definitions(${name})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${SARN_TEST_UNITY_BATCH_SIZE})
    get_target_property(sources ${name} SOURCES)
    get_target_property(source_dir ${name} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/tests")
        if(path IN_LIST SARN_TEST_FILES_COMPILED_ALONE)
            set_property(SOURCE "${source}" TARGET_DIRECTORY ${name}
                PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
    # Whether the program runs moc is known when its folder is done.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_CURRENT_SOURCE_DIR}]] CALL sarn_batch_moc_output [[${name}]])")
endfunction()

# sarn_test_program(name [AUTOMOC] [GUI]): what every test program shares, including those made
# with add_executable and a main of their own. moc runs only for programs that ask; GUI programs
# take the precompiled headers with QtGui, QtQml and QtQuick, the others the smaller Core set.
function(sarn_test_program name)
    cmake_parse_arguments(ARG "AUTOMOC;GUI" "" "" ${ARGN})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name} PRIVATE GTest::gtest)
    target_compile_options(${name} PRIVATE ${SARN_TEST_COMPILE_OPTIONS})
    set_target_properties(${name} PROPERTIES AUTOMOC ${ARG_AUTOMOC})
    sarn_test_batches(${name})
    if(ARG_GUI)
        sarn_precompiled_headers(${name} guitest)
    else()
        sarn_precompiled_headers(${name} test)
    endif()
endfunction()

# sarn_add_gtest(name SOURCES ... LINKS ...): one GoogleTest program and one CTest test that runs
# all its cases in one process (a process per case cost more than the cases: 0.04 s each, over
# 1,600 of them); the output of a failing run names its cases. The program keeps its settings in
# folders of its own (tests/support/privatesettings.cpp). With
# GUI_APPLICATION the program runs inside an off-screen QGuiApplication (windows, queued calls,
# sockets); otherwise GoogleTest's own main.
function(sarn_add_gtest name)
    cmake_parse_arguments(ARG "GUI_APPLICATION" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE sarn_test_settings)
    if(ARG_GUI_APPLICATION)
        sarn_test_program(${name} GUI)
        target_link_libraries(${name} PRIVATE sarn_test_guimain Qt6::Gui)
    else()
        sarn_test_program(${name})
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE Qt6::Core ${ARG_LINKS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "SARN_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()

# GUI and web tests each get their own X server through xvfb-run -a. Every test starts its
# search for a free display at its own number, so tests that run in parallel do not race for one.
# The server never resets: by default it does when its last client leaves, and a client that
# connects meanwhile (the viewer started right after a probe of the display) is refused.
set_property(GLOBAL PROPERTY SARN_NEXT_DISPLAY 100)
# SCREEN: the X screen's size and depth, 1920x1200x24 unless given.
function(sarn_add_gui_test name)
    cmake_parse_arguments(ARG "" "SCREEN" "COMMAND" ${ARGN})
    if(NOT ARG_SCREEN)
        set(ARG_SCREEN 1920x1200x24)
    endif()
    get_property(display GLOBAL PROPERTY SARN_NEXT_DISPLAY)
    math(EXPR next "${display} + 10")
    set_property(GLOBAL PROPERTY SARN_NEXT_DISPLAY ${next})
    add_test(NAME ${name}
        COMMAND xvfb-run -a -n ${display} -s "-screen 0 ${ARG_SCREEN} -nolisten tcp -noreset" ${ARG_COMMAND})
    # A GUI test takes seconds where a unit test takes milliseconds; CTest starts the costliest
    # first when it has no times of its own yet (a fresh checkout, as in CI), so the long ones do
    # not end the run alone on one core. The longest give their usual seconds as COST.
    # The home's moving backdrop would draw 30 pictures a second in every window test that
    # shows the home, on CI's two cores: a still picture unless the test watches it move.
    set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT 120 COST 10
        ENVIRONMENT "SARN_HOME_TEXTURE=still")
endfunction()
